// What the tool-page models share: the row of a security named from the store's code table,
// the "y-m-d" date text and the model whose feed is the whole Shanghai and Shenzhen A-share
// boards.
#pragma once

#include <cstdint>
#include <string>

#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/grid_quote_feed.h"

namespace grid_models {

// A row of the security with the name the code table gives (empty when it does not know it).
HQGridRow MakeNamedRow(int16_t market, const std::string& code);

// A yyyymmdd number as "y-m-d" without leading zeros (20240105 -> "2024-1-5").
std::wstring PlainDateText(int32_t yyyymmdd);

// A model fed by the full-market quotes of the A-share boards (types 0 and 2) while shown;
// every answer refreshes through the base. `name` is the model's class name in its log lines.
class AShareFedModel : public GridModelHQBase {
 public:
  explicit AShareFedModel(const wchar_t* name);
  ~AShareFedModel() override;

  void StartGetData() override;
  void StopGetData() override;
  const FullMarketFeed& feed() const { return feed_; }

 private:
  const wchar_t* name_;
  FullMarketFeed feed_;
};

}  // namespace grid_models

// MarketCeluePanel: the strategy and decision web pages of the Shanghai-Shenzhen market menu,
// one class for twenty-one page types (StrategyPageTable: each type's address and usage
// codes). Besides the web page it
//   - answers the page's get_data requests (user.info) from the stored quotes
//     (get_data_answer.h);
//   - opens a stock for an open.stock of type "Rydmor智选" with only the main-force, retail and
//     top-trader money indicators on; other open.stock calls take the default road;
//   - holds the full-market quote types 6 and 30 through the subscription kit while it is on
//     screen, so that the stored quotes those answers read stay live (the kit asks again after
//     a reconnect and releases when the page hides, its window is minimised or it goes);
//   - reports how long the six types with usage codes were visible.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "panels/market/overview/webpages/web_page_base.h"

namespace webpages {

struct StrategyPageRow {
  uint16_t type;
  const wchar_t* url_key;
  uint8_t params;       // UrlParam bits
  const char* module;   // usage codes; null for none
  const char* event;
};

const std::vector<StrategyPageRow>& StrategyPageTable();
const StrategyPageRow* FindStrategyRow(uint16_t type);

// The full-market quote types the page holds while on screen.
inline const std::vector<int32_t> kStrategyQuoteTypes = {6, 30};
// The open.stock type the page opens itself.
inline constexpr char kRydmorPick[] = "Rydmor智选";

class MarketCeluePanel : public WebPageOf<> {
 public:
  explicit MarketCeluePanel(const PageCreateContext& context);
  ~MarketCeluePanel() override;

  void SetPageType(uint16_t type) override;
  // Whether the page holds its quote types now.
  bool subscribed() const;

 private:
  struct Showing;

  bool OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) override;
  bool InitPage() override;
  bool OpenRydmorStock(const cefrel::JsonInfo& info);
  void OnMainWndStateChanged(int state, HWND window);

  std::shared_ptr<Showing> showing_;
};

}  // namespace webpages

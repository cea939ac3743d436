// The sample market page: the members of one block in a quote grid on the full-market feed,
// the block's own price above them and a web page below. The pattern a market page copies: a layout, its roles, and
// what OnCreated wires; the kit does the binding and the visibility. A page that the controller
// steers lists its faces here, KitPageWith<IMarketBlockBoardPanel>, and implements them.
#pragma once

#include <cstdint>
#include <vector>

#include "panels/market/kit/kit_page.h"

class CGridCtrlUI;

namespace sample_page {

class SampleBlockPage : public page_kit::KitPageWith<> {
 public:
  // The row it takes in the tests: the block-index tool page, not built yet.
  static constexpr uint16_t kType = 55;
  static constexpr int16_t kBlockMarket = 8;
  static constexpr const char* kBlock = "880301";

  explicit SampleBlockPage(const PageCreateContext& context, const wchar_t* layout = nullptr);

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;

  DuiLib::CLabelUI* title_ = nullptr;
  DuiLib::CLabelUI* price_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CContainerUI* web_area_ = nullptr;
};

// The page's layout, for the tests that break it.
extern const wchar_t kSampleLayout[];

}  // namespace sample_page

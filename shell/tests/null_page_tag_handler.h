// A page-tag handler that does nothing, for tests that record only the operations they need:
// derive from it and override those.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/page_tag_handler.h"

namespace shell_test {

class NullPageTagHandler : public global::IPageTagHandler {
 public:
  virtual ~NullPageTagHandler() = default;
  void ShowSingleStock(int16_t, const std::wstring&, const std::wstring&, int32_t, int, uint16_t,
                       global::ZBConfigs) override {}
  void ShowBlockStock(const std::wstring&, const std::wstring&, int32_t, int, int, global::ZBConfigs) override {}
  void ShowIndexStock(int16_t, const std::wstring&, const std::wstring&, int32_t, int, int,
                      global::ZBConfigs) override {}
  void ShowWebTagPanel(uint16_t, uint16_t, const std::wstring&, const std::wstring&) override {}
  void ShowPageTypeTag(uint32_t) override {}
  void OpenStockByCategory(int32_t, const std::wstring&, const std::wstring&, int32_t) override {}
  void OpenStockIfSingle(int32_t, const std::wstring&, const std::wstring&, int32_t) override {}
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(const global::HushenHangqingBaojiaType&) override {}
  void ShowAgrdPanel(const global::GlobalJijinType&) override {}
  void ShowBlockPanel(const int32_t&) override {}
  void ShowSingleStockForMiniFrame(int16_t, const std::wstring&, const std::wstring&, int32_t) override {}
  void ShowBlockStockForMiniFrame(const std::wstring&, const std::wstring&, int32_t) override {}
  void ShowIndexStockForMiniFrame(int16_t, const std::wstring&, const std::wstring&, int32_t) override {}
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase>) override { return 0; }
  void CloseAllPageTags() override {}
  PopWebFrame* GetPopWebFrame() override { return nullptr; }
  MarketMineWarningFrame* GetMineWarningFrame(bool) override { return nullptr; }
  MarketTrendPopWebFrame* GetMarketTrendPopWebFrame(bool) override { return nullptr; }
  CommonPopWebFrmMgr* GetCommonPopWebFrmMgr(bool) override { return nullptr; }
  SuperHandicapStockFrame* GetSuperHandicapStockFrame(bool) override { return nullptr; }
  void ShowStockWatchingPage() override {}
  void HideStockWatching() override {}
  void ShowFundTrackPanel() override {}
  void ShowGeneResult(uint16_t, const std::wstring&, const std::wstring&, int64_t, int64_t) override {}
  void ShowOptionalStockPanel() override {}
  void ShowOptionalStockPanel(const std::vector<data_center::structs::StkInfo>&, const std::string&) override {}
  void ShowShareholdersMonitoringPanel() override {}
  void ShowExecLikedList() override {}
  void ShowSmHeroList(int32_t) override {}
  void ShowForeignFollowed() override {}
  void SaveDetailIndicatorLists() override {}
  void SaveSingleStockIndicatorList() override {}
};

}  // namespace shell_test

// A page-tag handler that does nothing, for tests that record only the operations they need:
// derive from it and override those. Its Open hands each request to the named operation of its
// kind, so a fake overrides the one it records in the words the callers use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/page_tag_handler.h"

namespace shell_test {

// Turns each page request into a call of one virtual method chosen by its kind, and gives those
// methods and the rest of the interface empty bodies. A test derives from it, overrides the
// methods it wants to record, and passes requests to Open as callers do. Open unpacks the request
// fields into arguments, so an override sees plain values, not the request. The methods return
// nothing useful by default: getters give null and the update gives 0.
class NullPageTagHandler : public global::IPageTagHandler {
 public:
  virtual ~NullPageTagHandler() = default;

  void Open(const global::PageRequest& r) override {
    using global::PageKind;
    // Narrowed to 16 bits for the stock openings that take it so; 70000 would arrive as 4464. The
    // category and if-single openings get the full value instead.
    const auto setcode = static_cast<int16_t>(r.setcode);
    // There is no default, so a kind without a case calls nothing, and a compiler that warns about
    // unhandled enumerators can point to a newly added one.
    switch (r.kind) {
      case PageKind::kSingleStock:
        // Only this opening narrows the option to 16 bits; the block and index ones pass it as it
        // is.
        return ShowSingleStock(setcode, r.code, r.name, r.enterCommandId, r.reserved,
                               static_cast<uint16_t>(r.option), r.configs);
      case PageKind::kBlockStock:
        return ShowBlockStock(r.code, r.name, r.enterCommandId, r.reserved, r.option, r.configs);
      case PageKind::kIndexStock:
        return ShowIndexStock(setcode, r.code, r.name, r.enterCommandId, r.reserved, r.option, r.configs);
      case PageKind::kSingleStockForMini:
        // The mini-frame openings receive neither the reserved value, the option nor the configs,
        // so a fake cannot check those through them.
        return ShowSingleStockForMiniFrame(setcode, r.code, r.name, r.enterCommandId);
      case PageKind::kBlockStockForMini:
        return ShowBlockStockForMiniFrame(r.code, r.name, r.enterCommandId);
      case PageKind::kIndexStockForMini:
        return ShowIndexStockForMiniFrame(setcode, r.code, r.name, r.enterCommandId);
      case PageKind::kStockByCategory:
        return OpenStockByCategory(r.setcode, r.code, r.name, r.enterCommandId);
      case PageKind::kStockIfSingle:
        return OpenStockIfSingle(r.setcode, r.code, r.name, r.enterCommandId);
      case PageKind::kWebTag:
        return ShowWebTagPanel(r.webLayoutKind, r.webPageKind, r.title, r.url);
      case PageKind::kPageType:
        return ShowPageTypeTag(static_cast<uint32_t>(r.value));
      case PageKind::kZixuan:
        return ShowZixuanPanel();
      case PageKind::kHushenQuote:
        // The type built here selects the overload: this kind and the next one both call
        // ShowAgrdPanel, and only the argument type keeps them apart.
        return ShowAgrdPanel(global::HushenHangqingBaojiaType{r.value});
      case PageKind::kGlobalFund:
        return ShowAgrdPanel(static_cast<global::GlobalJijinType>(r.value));
      case PageKind::kBlockBoard:
        return ShowBlockPanel(r.value);
      case PageKind::kStockWatching:
        return ShowStockWatchingPage();
      case PageKind::kFundTrack:
        return ShowFundTrackPanel();
      case PageKind::kGeneResult:
        // The name goes before the code here, the reverse of the stock openings. Both are wide
        // strings, so the compiler would not notice a swap.
        return ShowGeneResult(static_cast<uint16_t>(r.value), r.name, r.code, r.start, r.end);
      case PageKind::kWatchList:
        return ShowOptionalStockPanel();
      case PageKind::kVisualPick:
        // Without a stock list nothing is called, so a recording fake sees no trace of such a
        // request. With one, the overload taking the list runs, not the plain one used for
        // kWatchList.
        if (r.stocks) ShowOptionalStockPanel(*r.stocks, r.text);
        return;
      case PageKind::kShareholders:
        return ShowShareholdersMonitoringPanel();
      case PageKind::kExecLiked:
        return ShowExecLikedList();
      case PageKind::kSmHeroList:
        return ShowSmHeroList(r.value);
      case PageKind::kForeignFollowed:
        return ShowForeignFollowed();
    }
  }

  // The openings by name, reached through Open.
  virtual void ShowSingleStock(int16_t, const std::wstring&, const std::wstring&, int32_t, int, uint16_t,
                               global::ZBConfigs) {}
  // Parameters are unnamed because the bodies ignore them; the calls in Open show which field each
  // one receives.
  virtual void ShowBlockStock(const std::wstring&, const std::wstring&, int32_t, int, int, global::ZBConfigs) {}
  virtual void ShowIndexStock(int16_t, const std::wstring&, const std::wstring&, int32_t, int, int,
                              global::ZBConfigs) {}
  virtual void ShowWebTagPanel(uint16_t, uint16_t, const std::wstring&, const std::wstring&) {}
  virtual void ShowPageTypeTag(uint32_t) {}
  virtual void OpenStockByCategory(int32_t, const std::wstring&, const std::wstring&, int32_t) {}
  virtual void OpenStockIfSingle(int32_t, const std::wstring&, const std::wstring&, int32_t) {}
  virtual void ShowZixuanPanel() {}
  // Overriding one overload in a derived class hides the other from calls by name on that class.
  // Open is not affected, since it looks the names up in this class.
  virtual void ShowAgrdPanel(const global::HushenHangqingBaojiaType&) {}
  virtual void ShowAgrdPanel(const global::GlobalJijinType&) {}
  // Takes a reference to const, and an override has to match that: with a plain int32_t it would
  // be a new method that Open does not call.
  virtual void ShowBlockPanel(const int32_t&) {}
  virtual void ShowSingleStockForMiniFrame(int16_t, const std::wstring&, const std::wstring&, int32_t) {}
  virtual void ShowBlockStockForMiniFrame(const std::wstring&, const std::wstring&, int32_t) {}
  virtual void ShowIndexStockForMiniFrame(int16_t, const std::wstring&, const std::wstring&, int32_t) {}
  virtual void ShowStockWatchingPage() {}
  virtual void ShowFundTrackPanel() {}
  virtual void ShowGeneResult(uint16_t, const std::wstring&, const std::wstring&, int64_t, int64_t) {}
  virtual void ShowOptionalStockPanel() {}
  virtual void ShowOptionalStockPanel(const std::vector<data_center::structs::StkInfo>&, const std::string&) {}
  virtual void ShowShareholdersMonitoringPanel() {}
  virtual void ShowExecLikedList() {}
  virtual void ShowSmHeroList(int32_t) {}
  virtual void ShowForeignFollowed() {}

  // The info arrives by value as a unique_ptr, so it is destroyed with the parameter unless an
  // override moves it elsewhere.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase>) override { return 0; }
  void CloseAllPageTags() override {}
  // Null whatever the flag says, so code under test that uses one of these frames needs an
  // override that supplies it.
  PopWebFrame* GetPopWebFrame() override { return nullptr; }
  MarketMineWarningFrame* GetMineWarningFrame(bool) override { return nullptr; }
  MarketTrendPopWebFrame* GetMarketTrendPopWebFrame(bool) override { return nullptr; }
  CommonPopWebFrmMgr* GetCommonPopWebFrmMgr(bool) override { return nullptr; }
  SuperHandicapStockFrame* GetSuperHandicapStockFrame(bool) override { return nullptr; }
  void HideStockWatching() override {}
  void SaveDetailIndicatorLists() override {}
  void SaveSingleStockIndicatorList() override {}
};

}  // namespace shell_test

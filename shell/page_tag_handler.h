// global::IPageTagHandler: how pages, grids, charts and the web bridge open things in their
// own top-level window (a stock detail, a page, a web page, one of the window's popups) without
// knowing the panel that hosts them. The root panel of a window implements it; callers find it
// with FindPageTagHandler (ui_signals.h) by their window, or take the default handler (the
// main window's panel) when they have no window of their own.
//
// Every opening goes through Open with a PageRequest (page_request.h); the named operations
// below build the request and call it, so callers keep the names they know and a handler or a
// fake implements one operation.
//
// Thread safety: UI thread only, as the panels that implement it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/page_request.h"

// Frames and paging commands that the handler's operations hand out or take; their owners
// (web pages, watch-list, detail panels) define them.
class PopWebFrame;
class MarketMineWarningFrame;
class MarketTrendPopWebFrame;
class CommonPopWebFrmMgr;
class SuperHandicapStockFrame;
class SingleDetailPanelEnterBase;

namespace global {

class IPageTagHandler {
 public:
  // Opens what the request asks for in this handler's window; a kind the window does not offer
  // is logged and dropped.
  virtual void Open(const PageRequest& request) = 0;

  // --- Stock details. Setcodes are markets; the paging-command id comes from
  // UpdateShowSingleDetailEnterInfo (0 for none). The reserved integers are ignored.
  void ShowSingleStock(int16_t setcode, const std::wstring& code, const std::wstring& name, int32_t enterCommandId,
                       int reserved, uint16_t option, ZBConfigs configs) {
    Open(PageRequest::Stock(PageKind::kSingleStock, setcode, code, name, enterCommandId, reserved, option,
                            std::move(configs)));
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int32_t enterCommandId, int reserved1,
                      int reserved2, ZBConfigs configs) {
    Open(PageRequest::Stock(PageKind::kBlockStock, 0, code, name, enterCommandId, reserved1, reserved2,
                            std::move(configs)));
  }
  void ShowIndexStock(int16_t setcode, const std::wstring& code, const std::wstring& name, int32_t enterCommandId,
                      int reserved1, int reserved2, ZBConfigs configs) {
    Open(PageRequest::Stock(PageKind::kIndexStock, setcode, code, name, enterCommandId, reserved1, reserved2,
                            std::move(configs)));
  }
  void ShowWebTagPanel(uint16_t mainWebLayoutKind, uint16_t webPageKind, const std::wstring& title,
                       const std::wstring& url) {
    PageRequest request = PageRequest::Of(PageKind::kWebTag);
    request.webLayoutKind = mainWebLayoutKind;
    request.webPageKind = webPageKind;
    request.title = title;
    request.url = url;
    Open(request);
  }
  void ShowPageTypeTag(uint32_t pageType) {
    Open(PageRequest::Of(PageKind::kPageType, static_cast<int32_t>(pageType)));
  }
  // An index opens its index page, a Shanghai or Shenzhen single stock its stock page (F10).
  void OpenStockByCategory(int32_t setcode, const std::wstring& code, const std::wstring& name,
                           int32_t enterCommandId) {
    Open(PageRequest::Stock(PageKind::kStockByCategory, setcode, code, name, enterCommandId));
  }
  // Only single stocks open (F1).
  void OpenStockIfSingle(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t enterCommandId) {
    Open(PageRequest::Stock(PageKind::kStockIfSingle, setcode, code, name, enterCommandId));
  }

  // --- Market pages.
  void ShowZixuanPanel() { Open(PageRequest::Of(PageKind::kZixuan)); }
  void ShowAgrdPanel(const HushenHangqingBaojiaType& category) {
    Open(PageRequest::Of(PageKind::kHushenQuote, category));
  }
  void ShowAgrdPanel(const GlobalJijinType& category) {
    Open(PageRequest::Of(PageKind::kGlobalFund, static_cast<int32_t>(category)));
  }
  void ShowBlockPanel(const int32_t& blockKind) { Open(PageRequest::Of(PageKind::kBlockBoard, blockKind)); }

  // --- From the mini window: the main window is shown first.
  void ShowSingleStockForMiniFrame(int16_t setcode, const std::wstring& code, const std::wstring& name,
                                   int32_t enterCommandId) {
    Open(PageRequest::Stock(PageKind::kSingleStockForMini, setcode, code, name, enterCommandId));
  }
  void ShowBlockStockForMiniFrame(const std::wstring& code, const std::wstring& name, int32_t enterCommandId) {
    Open(PageRequest::Stock(PageKind::kBlockStockForMini, 0, code, name, enterCommandId));
  }
  void ShowIndexStockForMiniFrame(int16_t setcode, const std::wstring& code, const std::wstring& name,
                                  int32_t enterCommandId) {
    Open(PageRequest::Stock(PageKind::kIndexStockForMini, setcode, code, name, enterCommandId));
  }

  // Takes the paging command into the detail area and returns its id; 0 (and the command
  // dropped) when the window has no detail area yet.
  virtual int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) = 0;
  virtual void CloseAllPageTags() = 0;

  // --- The window's popups, owned by the panel. With peek set, the current one or null;
  // otherwise created on first call while the panel is in a window.
  virtual PopWebFrame* GetPopWebFrame() = 0;
  virtual MarketMineWarningFrame* GetMineWarningFrame(bool peek) = 0;
  virtual MarketTrendPopWebFrame* GetMarketTrendPopWebFrame(bool peek) = 0;
  virtual CommonPopWebFrmMgr* GetCommonPopWebFrmMgr(bool peek) = 0;
  virtual SuperHandicapStockFrame* GetSuperHandicapStockFrame(bool peek) = 0;

  // --- Tool pages.
  void ShowStockWatchingPage() { Open(PageRequest::Of(PageKind::kStockWatching)); }
  virtual void HideStockWatching() = 0;
  void ShowFundTrackPanel() { Open(PageRequest::Of(PageKind::kFundTrack)); }
  void ShowGeneResult(uint16_t kind, const std::wstring& name, const std::wstring& code, int64_t start, int64_t end) {
    PageRequest request = PageRequest::Stock(PageKind::kGeneResult, 0, code, name, 0);
    request.value = kind;
    request.start = start;
    request.end = end;
    Open(request);
  }
  void ShowOptionalStockPanel() { Open(PageRequest::Of(PageKind::kWatchList)); }
  // The visual stock pick's import: the picked securities and its narrow text.
  void ShowOptionalStockPanel(const std::vector<data_center::structs::StkInfo>& stocks, const std::string& text) {
    PageRequest request = PageRequest::Of(PageKind::kVisualPick);
    request.stocks = &stocks;
    request.text = text;
    Open(request);
  }
  void ShowShareholdersMonitoringPanel() { Open(PageRequest::Of(PageKind::kShareholders)); }
  void ShowExecLikedList() { Open(PageRequest::Of(PageKind::kExecLiked)); }
  void ShowSmHeroList(int32_t option) { Open(PageRequest::Of(PageKind::kSmHeroList, option)); }
  void ShowForeignFollowed() { Open(PageRequest::Of(PageKind::kForeignFollowed)); }

  // --- The detail panels' indicator lists, saved as the user's defaults.
  virtual void SaveDetailIndicatorLists() = 0;
  virtual void SaveSingleStockIndicatorList() = 0;

 protected:
  // Not deleted through this interface: the panel owns itself.
  ~IPageTagHandler() = default;
};

}  // namespace global

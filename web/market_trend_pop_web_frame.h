// MarketTrendPopWebFrame: the market-trend pop-up of a main or secondary window, made on first
// use by the window's page-tag handler (IPageTagHandler::GetMarketTrendPopWebFrame) with the
// window as parent. A fixed-size page window that never takes the activation: typing outside
// the page's edit fields goes to the owner window (its keyboard search), Escape hides it, a
// caption double-click does not maximise it, and a tool tip follows the mouse over its
// "market_trend_tooltip" control. It follows its owner's hide and show.
//
// The frame is its web control's key handler: its typing rules need the page's keys before the
// page sees them. The page it shows is its layout's to name (the web control's WebUrl).
//
// Thread safety: UI thread only.
#pragma once

#include "shell/frame_base.h"
#include "platform/sigslot/sigslot.h"
#include "web/cef_web_ui.h"

class MarketTrendPopWebFrame : public duilib_base::FrameBase,
                               public cefrel::IPreKeyEventHandler,
                               public sigslot::has_slots<> {
 public:
  static constexpr int kClientWidth = 1338;
  static constexpr int kClientHeight = 722;
  // The tool tip sits this far right of and below the control's bottom-right corner.
  static constexpr int kTipOffset = 5;

  // Creates the window (hidden, owned by `parent`, never activated).
  explicit MarketTrendPopWebFrame(HWND parent);
  ~MarketTrendPopWebFrame() override;

  // Keys outside editable fields never reach the page: Escape hides the window and typed
  // characters go to the owner.
  void OnPreKeyEvent(cefrel::KeyRecord* record, CCefWebUI* control) override;

  CCefWebUI* web() const { return web_; }
  bool hidden_with_owner() const { return hidden_with_owner_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  void OnMinClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"frame_layout/market_trend_frame/market_trend_web_pop_frame.xml";
  }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void RemoveThickFrame();
  void OnMouseMove(POINT client);
  void OnOwnerState(int state, HWND window);

  HWND owner_ = nullptr;
  CCefWebUI* web_ = nullptr;
  DuiLib::CControlUI* tooltip_ = nullptr;
  bool hidden_with_owner_ = false;
};

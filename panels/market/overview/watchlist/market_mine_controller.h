// MarketMineController: the listener of the watch-list board's shared analysis web control.
// "open.zx-info-list" from the news, notice or report page opens the listed item in the
// pop-up web window of the control's window, captioned by the page that holds the control;
// only an http(s) address opens, any other scheme is logged and dropped. Page titles are not
// shown. It holds no state.
//
// Thread safety: UI thread only (page calls arrive there).
#pragma once

#include <string>

#include "web/cef_web_ui.h"

class MarketMineController final : public cefrel::IOnjsDialogHandler, public cefrel::IOnTitleChangeHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* web) override;
  bool OnTitleChange(const std::wstring& title, CCefWebUI* web) override;

  // The caption key of the pop-up for a list opened from the tab page |page|; empty for
  // another page.
  static const wchar_t* CaptionKeyOf(const std::wstring& page);
};

// The mini window's watch-list page, as the panel sees it. The page belongs to a library above
// this one, so the panel makes it through a creator installed at start-up; until one is
// installed the page stays empty.
//
// Thread safety: install and call on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "UIlib.h"

// What the page tells the panel: the row the user selected (the panel's current stock), a
// stock to follow without a new display, and the group header to stick over the list.
class ICurminiStockChangedHandler {
 public:
  virtual ~ICurminiStockChangedHandler() = default;
  virtual void OnCurrStockChanged(int32_t group_id, int16_t market, const std::wstring& code) = 0;
  virtual void RetargetStock(int32_t group_id, int16_t market, const std::wstring& code) = 0;
  virtual void SetFixedGroupOption(bool show, const std::wstring& text) = 0;
};

// The page's side: the panel reaches it through the page control's interface kMiniWatchPage.
class IMiniWatchPage {
 public:
  static constexpr const wchar_t* kInterface = L"MiniMineZXPanel";
  virtual ~IMiniWatchPage() = default;
  // Folds the group whose header is scrolled under the top of the list.
  virtual void CollapseStraddlingGroup() = 0;
};

namespace mini_wnd {

// Makes the page on |manager| inside |page| (which then owns it), with |handler| told of the
// user's choices, registered on |pump|. False when nothing could be made.
using WatchPageCreator = std::function<bool(DuiLib::CPaintManagerUI* manager, DuiLib::CContainerUI* page,
                                            ICurminiStockChangedHandler* handler, DuiLib::CNotifyPump* pump)>;

// Installs |creator| (empty uninstalls); returns the one it replaces.
WatchPageCreator SetWatchPageCreator(WatchPageCreator creator);
const WatchPageCreator& GetWatchPageCreator();

}  // namespace mini_wnd

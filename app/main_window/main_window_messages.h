// The messages other windows, the tray and the stop signals send the main window.
#pragma once

#include "win32/types.h"

// The main window's own messages.
enum MainFrameMessage : UINT {
  kMsgDataStart = 1124,
  kMsgTrayCallback = 1125,
  kMsgShowKeyboardSearch = 1126,
  kMsgRelogin = 1127,
  kMsgHideNotices = 1128,
  kMsgShowMainWnd = 1129,
  kMsgClearMessageDot = 1130,
  kMsgTrayHoverStart = 1254,
  kMsgTrayHover = 1255,
  kMsgTrayHoverEnd = 1256,
  kMsgOnlineService = 1554,
  kMsgBottomRightNotice = 1555,
  kMsgClickReport = 1626,
  kMsgHttpStatusError = 6032,
  kMsgWebLoadError = 6033,
  kMsgBrowserFocusBack = 6034,
};
// lParam of WM_CLOSE that exits without hiding to the tray or asking.
constexpr LPARAM kCloseWithoutQuestion = 11;

// shortcut_rel::IShortCutHandler: what pages, grids and the main window implement to hear a
// keyboard shortcut, and the key combination it is told about. Handlers are registered with
// ShortcutMgr by shortcut id and are not owned by it: a handler unregisters itself before it
// is destroyed.
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "win32/types.h"

namespace shortcut_rel {

// One key combination of a shortcut: modifiers (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4,
// MOD_WIN 8) with a virtual-key code.
struct KeyCombination {
  int modifiers = 0;
  int key = 0;
  int systemWide = 0;   // 1: a hot key registered with the system for the main window
  int hotKeyId = 0;     // the id it was registered under; 0 until then and for in-window keys
  std::wstring rawName;  // base of the atom names tried when the plain registration fails
};

class IShortCutHandler {
 public:
  virtual ~IShortCutHandler() = default;

  // `released` is false for a key press, true for a release and for a system-wide hot key.
  // True lets the next handler of the same shortcut run; false stops that shortcut's list.
  virtual bool OnShortCut(uint16_t id, bool released, const KeyCombination& combination) {
    (void)id;
    (void)released;
    (void)combination;
    return true;
  }

  // The window given at registration (null when none): a window-bound shortcut calls this
  // handler only for key messages addressed to it.
  HWND GetShortcutWnd() const { return shortcut_wnd_; }
  void SetShortcutWnd(HWND window) { shortcut_wnd_ = window; }

 private:
  HWND shortcut_wnd_ = nullptr;
};

}  // namespace shortcut_rel

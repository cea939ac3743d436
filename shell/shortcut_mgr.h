// ShortcutMgr: the process-wide table of keyboard shortcuts. Each shortcut has a small id, one
// or more key combinations and the handlers registered for it. The UI loop's observer shows
// every message to HandleKeyMessage before it is dispatched; key presses, releases and
// system-wide hot-key messages that match a combination call that shortcut's handlers. The
// manager never consumes a message: its window still receives it.
//
// Two shortcuts are system-wide hot keys of the main window: the boss key Alt+Z (id 1) and
// Ctrl+F12 (id 30). When the plain registration fails they are tried under ids derived from
// global atoms; a combination another program holds is given up (and logged).
//
// Order of use: LoadShortcut (application start), SetMainWnd and RegisterShortcut (once the
// main window exists), handlers come and go, UnRegisterShortcut (main window destroyed).
//
// Thread safety: UI thread only (the thread that first uses the manager); calls from another
// thread fail a debug check. There is no lock.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <windows.h>

#include "shell/shortcut_handler.h"
#include "platform/threading/thread_checker.h"

class ShortcutMgr {
 public:
  static ShortcutMgr* GetInstance();

  // The ids the start loads: 0 to 30 (0 has no shortcut).
  static std::vector<uint16_t> MakeShortcutIdList();
  // Builds the table entries of the listed ids; ids without a shortcut are skipped.
  void LoadShortcut(const std::vector<uint16_t>& ids);

  // The main window: system-wide hot keys belong to it, and while it is null or no longer a
  // window no message is handled.
  void SetMainWnd(HWND window);
  HWND GetMainWnd() const;
  // Registers every system-wide combination with the system for the main window.
  void RegisterShortcut();
  // Frees the hot keys and atoms RegisterShortcut took, then empties the table.
  void UnRegisterShortcut();

  // Appends `handler` to shortcut `id`; a non-null window is stored in the handler. False (and
  // a warning) for a null handler, an unknown id or a handler already there.
  bool RegisterShortcutHandler(uint16_t id, shortcut_rel::IShortCutHandler* handler, HWND window);
  // Removes the first occurrence of `handler`. False (and a warning) for a null handler, an
  // unknown id or a handler that is not registered. A handler may unregister another one (or
  // itself) from inside OnShortCut: the removed one is not called for the current key event.
  bool UnRegisterShortcutHandler(uint16_t id, shortcut_rel::IShortCutHandler* handler);

  // How many handlers shortcut `id` has (0 for an unknown id).
  size_t HandlerCount(uint16_t id) const;

  // Calls the handlers of every shortcut that `msg` matches. True when some shortcut matched.
  bool HandleKeyMessage(const MSG& msg);

  // Tries "<rawName><i>" atoms for i = 0..99 as hot-key ids (atom - 0xC000) until one
  // registers. 0 for an empty name, a combination another program holds, or 100 failures.
  int RegisterHotKeyByAtom(const std::wstring& rawName, int modifiers, int key);

 private:
  struct Entry {
    uint16_t windowBound = 0;
    std::vector<shortcut_rel::KeyCombination> combinations;
    std::vector<shortcut_rel::IShortCutHandler*> handlers;
  };

  ShortcutMgr() = default;
  bool IsRegistered(uint16_t id, shortcut_rel::IShortCutHandler* handler) const;
  // The handler list of `id`, or null (with a warning naming `operation`) for a null handler
  // or an unknown id.
  std::vector<shortcut_rel::IShortCutHandler*>* HandlersFor(const wchar_t* operation, uint16_t id,
                                                            shortcut_rel::IShortCutHandler* handler);

  std::map<uint16_t, Entry> table_;
  HWND window_ = nullptr;
  bool ctrl_held_ = false;
  std::optional<uint64_t> ctrl_released_at_;  // tick of the last Ctrl release
  platform::ThreadChecker thread_checker_;
};

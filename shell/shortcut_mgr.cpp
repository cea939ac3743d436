/*
 * Matches key and hot-key messages against a table of shortcuts and calls the handlers registered
 * for each match. LoadShortcut fills the table from fixed rows, RegisterShortcut claims the
 * system-wide combinations for the main window, and HandleKeyMessage turns a message into a key
 * combination and looks it up. Handler lists live inside the table entries, so an id must be
 * loaded before a handler can register for it, and UnRegisterShortcut drops the handlers with the
 * entries. Handlers may change the table while they are being called, so dispatch works on copies
 * and ids.
 */
#include "shell/shortcut_mgr.h"

#include <algorithm>

#include "src/logmgr/fw_log.h"

using shortcut_rel::IShortCutHandler;
using shortcut_rel::KeyCombination;

namespace {

// Global string atoms start here, so subtracting it gives a small hot-key id and adding it back
// gives the atom: 0xC005 and id 5 belong together.
constexpr int kFirstStringAtom = 0xC000;
constexpr int kAtomTries = 100;
// A release of Insert this soon after Ctrl was let go is the tail of Ctrl+Insert (copy).
constexpr uint64_t kInsertAfterCtrlMs = 500;
constexpr wchar_t kBossKeyName[] = L"velk_bosskey";

struct Row {
  uint16_t id;
  uint16_t windowBound;
  std::vector<KeyCombination> combinations;
};

KeyCombination InWindow(int modifiers, int key) { return KeyCombination{modifiers, key, 0, 0, L""}; }
KeyCombination SystemWide(int modifiers, int key) { return KeyCombination{modifiers, key, 1, 0, kBossKeyName}; }

std::vector<Row> ShortcutRows() {
  std::vector<Row> rows = {
      {1, 0, {SystemWide(MOD_ALT, 'Z')}},
      {2, 1, {InWindow(0, VK_ESCAPE)}},
      {3, 1, {InWindow(MOD_CONTROL, VK_TAB)}},
      {4, 1, {InWindow(0, VK_F1)}},
      {5, 1, {InWindow(0, VK_F3)}},
      {6, 1, {InWindow(0, VK_F4)}},
      {7, 1, {InWindow(0, VK_F5), InWindow(0, VK_RETURN)}},
      {8, 0, {InWindow(0, VK_F6)}},
      {9, 1, {InWindow(0, VK_F8)}},
      {10, 1, {InWindow(0, VK_F10)}},
      {11, 1, {InWindow(0, VK_INSERT)}},
      {12, 1, {InWindow(0, VK_DELETE)}},
      {13, 1, {InWindow(0, VK_UP)}},
      {14, 1, {InWindow(0, VK_DOWN)}},
      {15, 1, {InWindow(0, VK_F7)}},
      {16, 1, {InWindow(0, VK_PRIOR)}},
      {17, 1, {InWindow(0, VK_NEXT)}},
      {18, 1, {InWindow(0, VK_MBUTTON)}},  // key messages never carry it
      {19, 1, {InWindow(0, VK_ESCAPE)}},
      {20, 1, {InWindow(MOD_CONTROL, 'A')}},
  };
  // Digit 1 gives id 21 with Ctrl+1 and digit 9 gives id 29 with Ctrl+9; the virtual-key code of a
  // digit equals its character.
  for (int digit = 1; digit <= 9; ++digit) {
    rows.push_back({static_cast<uint16_t>(20 + digit), 0, {InWindow(MOD_CONTROL, '0' + digit)}});
  }
  rows.push_back({30, 0, {SystemWide(MOD_CONTROL, VK_F12)}});
  return rows;
}

// The high bit says that the key is down at this moment; the other bits are masked out.
bool Down(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

bool IsCtrl(WPARAM vk) { return vk == VK_CONTROL || vk == VK_LCONTROL || vk == VK_RCONTROL; }

}  // namespace

ShortcutMgr* ShortcutMgr::GetInstance() {
  static ShortcutMgr* instance = new ShortcutMgr();
  return instance;
}

std::vector<uint16_t> ShortcutMgr::MakeShortcutIdList() {
  std::vector<uint16_t> ids;
  for (uint16_t id = 0; id <= 30; ++id) ids.push_back(id);
  return ids;
}

void ShortcutMgr::LoadShortcut(const std::vector<uint16_t>& ids) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const std::vector<Row> rows = ShortcutRows();
  for (uint16_t id : ids) {
    auto row = std::find_if(rows.begin(), rows.end(), [id](const Row& r) { return r.id == id; });
    if (row == rows.end()) continue;
    // Finds the entry or creates it. Loading an id again replaces its combinations, hotKeyId
    // included, but keeps its handlers, so loading belongs before RegisterShortcut.
    Entry& entry = table_[id];
    entry.windowBound = row->windowBound;
    entry.combinations = row->combinations;
  }
}

void ShortcutMgr::SetMainWnd(HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  window_ = window;
}

HWND ShortcutMgr::GetMainWnd() const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  return window_;
}

void ShortcutMgr::RegisterShortcut() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (auto& [id, entry] : table_) {
    for (KeyCombination& combo : entry.combinations) {
      if (combo.systemWide != 1) continue;
      // The first try uses the id as loaded, 0. When it succeeds the id stays 0, which tells
      // UnRegisterShortcut that no atom belongs to this combination.
      if (::RegisterHotKey(window_, combo.hotKeyId, combo.modifiers, combo.key)) continue;
      combo.hotKeyId = RegisterHotKeyByAtom(combo.rawName, combo.modifiers, combo.key);
      if (combo.hotKeyId == 0) {
        fw::log::LogDebug(L"[ShortcutMgr][RegisterShortcut]RegisterHotKey failed, rawstring:%s, modifiers:%d, vkkey:%d",
                          combo.rawName, combo.modifiers, combo.key);
      }
    }
  }
}

int ShortcutMgr::RegisterHotKeyByAtom(const std::wstring& rawName, int modifiers, int key) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (rawName.empty()) return 0;
  for (int i = 0; i < kAtomTries; ++i) {
    const ATOM atom = ::GlobalAddAtomW((rawName + std::to_wstring(i)).c_str());
    if (atom < kFirstStringAtom) return 0;  // no atom to derive an id from
    const int id = atom - kFirstStringAtom;
    // On success the atom is kept, because the id is derived from it; UnRegisterShortcut deletes
    // it.
    if (::RegisterHotKey(window_, id, modifiers, key)) return id;
    // Read before GlobalDeleteAtom, which could change the last error.
    const DWORD error = ::GetLastError();
    ::GlobalDeleteAtom(atom);
    if (error == ERROR_HOTKEY_ALREADY_REGISTERED) return 0;  // another program holds it
  }
  return 0;
}

void ShortcutMgr::UnRegisterShortcut() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (auto& [id, entry] : table_) {
    for (const KeyCombination& combo : entry.combinations) {
      // A hot key is identified by window and id together, so window_ must still be the window
      // RegisterShortcut used; clear it only after this call.
      if (combo.systemWide != 1) continue;
      // The hot keys also end with the main window; freeing them here keeps a manager that
      // outlives it from holding grabs.
      ::UnregisterHotKey(window_, combo.hotKeyId);
      if (combo.hotKeyId != 0) ::GlobalDeleteAtom(static_cast<ATOM>(combo.hotKeyId + kFirstStringAtom));
    }
  }
  table_.clear();
}

bool ShortcutMgr::IsRegistered(uint16_t id, IShortCutHandler* handler) const {
  auto it = table_.find(id);
  if (it == table_.end()) return false;
  const auto& list = it->second.handlers;
  return std::find(list.begin(), list.end(), handler) != list.end();
}

std::vector<IShortCutHandler*>* ShortcutMgr::HandlersFor(const wchar_t* operation, uint16_t id,
                                                          IShortCutHandler* handler) {
  const std::wstring prefix = std::wstring(L"[ShortcutMgr][") + operation + L"]";
  if (!handler) {
    fw::log::LogWarning((prefix + L"handler empty, id:%d").c_str(), id);
    return nullptr;
  }
  auto it = table_.find(id);
  if (it == table_.end()) {
    fw::log::LogWarning((prefix + L"Can't find shortcut, id:%d").c_str(), id);
    return nullptr;
  }
  // Map entries keep their address when others are added, so the pointer holds until this entry
  // itself is erased.
  return &it->second.handlers;
}

bool ShortcutMgr::RegisterShortcutHandler(uint16_t id, IShortCutHandler* handler, HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  std::vector<IShortCutHandler*>* list = HandlersFor(L"RegisterShortcutHandler", id, handler);
  if (!list) return false;
  if (std::find(list->begin(), list->end(), handler) != list->end()) {
    fw::log::LogWarning(L"[ShortcutMgr][RegisterShortcutHandler]handler already registered, id:%d", id);
    return false;
  }
  // A handler stores a single window for all its shortcuts: a later registration with another
  // window replaces it, while a null one leaves it as it is.
  if (window) handler->SetShortcutWnd(window);
  list->push_back(handler);
  return true;
}

bool ShortcutMgr::UnRegisterShortcutHandler(uint16_t id, IShortCutHandler* handler) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  std::vector<IShortCutHandler*>* list = HandlersFor(L"UnRegisterShortcutHandler", id, handler);
  if (!list) return false;
  auto pos = std::find(list->begin(), list->end(), handler);
  if (pos == list->end()) {
    fw::log::LogWarning(L"[ShortcutMgr][UnRegisterShortcutHandler]handler hasn't registered, id:%d", id);
    return false;
  }
  list->erase(pos);
  return true;
}

size_t ShortcutMgr::HandlerCount(uint16_t id) const {
  auto it = table_.find(id);
  return it == table_.end() ? 0 : it->second.handlers.size();
}

bool ShortcutMgr::HandleKeyMessage(const MSG& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!window_ || !::IsWindow(window_)) return false;
  const UINT type = msg.message;
  // F10 and Alt combinations arrive as the WM_SYSKEY messages; without those, F10 (id 10) would be
  // missed.
  if (type != WM_KEYDOWN && type != WM_SYSKEYDOWN && type != WM_KEYUP && type != WM_SYSKEYUP && type != WM_HOTKEY)
    return false;

  if (IsCtrl(msg.wParam)) {
    if (type == WM_KEYUP) {
      ctrl_held_ = false;
      ctrl_released_at_ = ::GetTickCount64();
    } else if (type == WM_KEYDOWN) {
      ctrl_held_ = true;
    }
  }

  KeyCombination event;
  bool released = true;
  if (type == WM_HOTKEY) {
    // The low word holds the modifiers and the high word the key: Alt+Z arrives as 1 and 0x5A.
    event.modifiers = LOWORD(msg.lParam);
    event.key = HIWORD(msg.lParam);
    event.systemWide = 1;
  } else {
    // Key messages carry no modifier state, so it is read from the keyboard here. The match below
    // is exact: Ctrl+Shift+A gives 6 and does not match id 20, which wants 2.
    event.modifiers = (Down(VK_SHIFT) ? MOD_SHIFT : 0) | (Down(VK_MENU) ? MOD_ALT : 0) |
                      (Down(VK_LWIN) || Down(VK_RWIN) ? MOD_WIN : 0) | (Down(VK_CONTROL) ? MOD_CONTROL : 0);
    event.key = static_cast<int>(msg.wParam);
    event.systemWide = 0;
    released = type == WM_KEYUP || type == WM_SYSKEYUP;
  }

  // With Ctrl already up, the late release of Insert would look like plain Insert and fire id 11.
  // With Ctrl let go at tick 1000, a release at 1400 is dropped and one at 1600 goes on.
  if (released && event.key == VK_INSERT &&
      (ctrl_held_ || (ctrl_released_at_ && ::GetTickCount64() - *ctrl_released_at_ <= kInsertAfterCtrlMs))) {
    return false;
  }

  bool matched = false;
  // Handlers may register, unregister or empty the table: walk by id and over copies, and
  // re-check each handler before calling it.
  for (auto it = table_.begin(); it != table_.end();) {
    const uint16_t id = it->first;
    const Entry& entry = it->second;
    auto combo = std::find_if(entry.combinations.begin(), entry.combinations.end(), [&](const KeyCombination& c) {
      return c.systemWide == event.systemWide && c.modifiers == event.modifiers && c.key == event.key;
    });
    if (combo != entry.combinations.end()) {
      matched = true;
      const KeyCombination match = *combo;
      const bool window_bound = entry.windowBound != 0;
      const std::vector<IShortCutHandler*> handlers = entry.handlers;
      // The newest registration is called first, so it can stop the older ones by returning false.
      for (auto h = handlers.rbegin(); h != handlers.rend(); ++h) {
        IShortCutHandler* handler = *h;
        // One that an earlier handler unregistered may be freed already.
        if (!handler || !IsRegistered(id, handler)) continue;
        // A handler that has no window is called whichever window the message is for.
        if (window_bound && handler->GetShortcutWnd() && handler->GetShortcutWnd() != msg.hwnd) continue;
        // Ends this shortcut's list only: Escape matches ids 2 and 19, so a false under id 2 still
        // lets the handlers of id 19 run.
        if (!handler->OnShortCut(id, released, match)) break;
      }
    }
    // Looked up afresh by id, because a handler may have erased the entry that the iterator
    // pointed to; an emptied table gives end() and the walk stops.
    it = table_.upper_bound(id);
  }
  return matched;
}

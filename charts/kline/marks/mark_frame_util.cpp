/*
 * Gives the mark pop-ups a copy menu, clipboard text, centring and control lookup as free
 * functions without shared state.
 */
#include "charts/kline/marks/mark_frame_util.h"

#include <windows.h>

#include "shell/cc_control_menu.h"
#include "base/clipboard/clipboard_text.h"
#include "base/text/encoding.h"

namespace kline_marks {

void OpenCopyMenu(DuiLib::CPaintManagerUI* manager, POINT client, std::function<void()> onCopy) {
  if (!manager) return;
  POINT at = client;
  ClientToScreen(manager->GetPaintWindow(), &at);
  auto* menu = new CCControlMenu();
  // The flag is taken before Init, because it can still be read if the menu object is gone
  // afterwards; it must be tested before menu is touched.
  std::shared_ptr<const bool> alive = menu->AliveFlag();
  menu->Init(nullptr, L"menu_layout/menu_common_copy.xml", at, manager);
  if (!*alive || !menu->GetMenuUI()) return;
  menu->AddItem(L"复制", 100, 26, 0);
  menu->OnItemEvent.Add(menu, [onCopy](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (msg && msg->sType == L"itemclick" && onCopy) onCopy();
    return true;
  });
}

bool CopyAsAnsiText(const std::wstring& text) { return CopyTextToClipboard(WideToAnsi(text)); }

void MoveToScreenMiddle(HWND hwnd, int width, int height) {
  if (!hwnd) return;
  // The size serves only for the arithmetic: with a full-screen width of 1920 and a width of 880,
  // the left edge is (1920 - 880) / 2 = 520.
  SetWindowPos(hwnd, nullptr, (GetSystemMetrics(SM_CXFULLSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYFULLSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Searches depth first, a parent before its children; a control that is no container ends its
// branch.
DuiLib::CControlUI* FindByName(DuiLib::CControlUI* parent, const wchar_t* name) {
  if (!parent || !name) return nullptr;
  if (parent->GetName() == name) return parent;
  auto* container = dynamic_cast<DuiLib::CContainerUI*>(parent);
  if (!container) return nullptr;
  for (int i = 0; i < container->GetCount(); ++i) {
    if (DuiLib::CControlUI* found = FindByName(container->GetItemAt(i), name)) return found;
  }
  return nullptr;
}

}  // namespace kline_marks

// The caption's menu: a right click on the main window's caption offers what its title bar
// would on a desktop, restore or maximise (whichever the window is not), minimise and close;
// each choice goes to the window as the matching system command, so it takes the same path as
// the window's own buttons (closing asks or hides to the tray as the user chose).
#include <windows.h>

#include <cwchar>
#include <string>

#include "app/main_window/main_panel.h"
#include "panels/market/custom_menu_wnd.h"

namespace {

struct CaptionItem {
  const wchar_t* name;
  UINT command;
};

constexpr CaptionItem kCaptionItems[] = {
    {L"menu_caption_restore", SC_RESTORE},
    {L"menu_caption_min", SC_MINIMIZE},
    {L"menu_caption_max", SC_MAXIMIZE},
    {L"menu_caption_close", SC_CLOSE},
};

}  // namespace

CCustomMenuWnd* MainPanel::ShowCaptionMenu(POINT screenPoint) {
  HWND host = HostWindow();
  if (!host) return nullptr;
  auto* wnd = new CCustomMenuWnd();
  wnd->SetName(GetBaseName().str());
  wnd->RemoveItem(IsZoomed(host) ? L"menu_caption_max" : L"menu_caption_restore");
  wnd->Init(nullptr, L"menu_layout/menu_caption.xml", screenPoint, m_hostManager, nullptr, 6);
  wnd->ResizeMenu();
  return wnd;
}

bool MainPanel::OnCaptionMenuItem(const std::wstring& item) {
  for (const CaptionItem& entry : kCaptionItems) {
    if (wcscasecmp(item.c_str(), entry.name) != 0) continue;
    // Posted: the menu that sent the choice is still on the stack.
    if (HWND host = HostWindow()) PostMessageW(host, WM_SYSCOMMAND, entry.command, 0);
    return true;
  }
  return false;
}

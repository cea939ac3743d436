// The caption row of the main panel at narrow widths: the navigation buttons that do not fit
// move, from the right end, into the "更多" menu, so that the user area and the window buttons
// on the right always stay whole.
#include <algorithm>

#include "app/main_window/main_panel.h"
#include "panels/market/custom_menu_wnd.h"

namespace {

// The navigation buttons that may move into the menu, left to right; the buttons left of them
// (home, watch list, indexes) always stay.
const std::vector<std::wstring>& OverflowButtons() {
  static const std::vector<std::wstring> buttons = {
      L"hsph_btn", L"bkph_btn", L"dpyt_btn", L"sjjk_btn",  L"AIzx_btn",     L"cpjc_btn",    L"zzgj_btn", L"gspt_btn",
      L"qvjf_btn", L"zzzx_btn", L"sbgs_btn", L"zixun_btn", L"quanjing_btn", L"main_global", L"xxyd_btn",
  };
  return buttons;
}

constexpr wchar_t kMoreItemPrefix[] = L"more_";

int OuterWidth(const DuiLib::CControlUI* control) {
  const RECT padding = control->GetPadding();
  return control->GetFixedWidth() + padding.left + padding.right;
}

}  // namespace

void MainPanel::RememberBarButtons() {
  m_barButtonsAllowed.clear();
  for (const std::wstring& name : OverflowButtons()) {
    DuiLib::CControlUI* button = m_pManager->FindControl(name.c_str());
    if (button && button->IsVisible()) m_barButtonsAllowed.push_back(name);
  }
}

void MainPanel::FitCaption(int width) {
  auto* caption = m_pManager ? static_cast<DuiLib::CContainerUI*>(m_pManager->FindControl(L"main_caption")) : nullptr;
  DuiLib::CControlUI* more = m_pManager ? m_pManager->FindControl(L"morebtn") : nullptr;
  if (!caption || !caption->GetInterface(L"Container") || !more || width <= 0) return;
  auto allowed = [this](const std::wstring& name) {
    return std::find(m_barButtonsAllowed.begin(), m_barButtonsAllowed.end(), name) != m_barButtonsAllowed.end();
  };
  auto movable = [](const std::wstring& name) {
    return std::find(OverflowButtons().begin(), OverflowButtons().end(), name) != OverflowButtons().end();
  };
  // What stays whatever the width: the inset and every shown control that cannot move.
  const RECT inset = caption->GetInset();
  int fixed = inset.left + inset.right;
  int movableWidth = 0;
  for (int i = 0; i < caption->GetCount(); ++i) {
    DuiLib::CControlUI* child = caption->GetItemAt(i);
    const std::wstring name = child->GetName().str();
    if (child == more) continue;
    if (movable(name)) {
      if (allowed(name)) movableWidth += OuterWidth(child);
    } else if (child->IsVisible()) {
      fixed += OuterWidth(child);
    }
  }
  m_captionOverflow.clear();
  const bool all = fixed + movableWidth <= width;
  int used = fixed + (all ? 0 : OuterWidth(more));
  for (const std::wstring& name : OverflowButtons()) {
    DuiLib::CControlUI* button = m_pManager->FindControl(name.c_str());
    if (!button || !allowed(name)) continue;
    const bool fits = m_captionOverflow.empty() && used + OuterWidth(button) <= width;
    if (fits || all) {
      used += OuterWidth(button);
    } else {
      m_captionOverflow.push_back(name);
    }
    button->SetVisible(fits || all);
  }
  more->SetVisible(!m_captionOverflow.empty());
}

CCustomMenuWnd* MainPanel::ShowMoreMenu(const RECT& button) {
  if (m_captionOverflow.empty()) return nullptr;
  auto* wnd = new CCustomMenuWnd();
  wnd->SetName(GetBaseName().str());
  // The menu's layout lists every movable button; the ones on the bar are left out.
  for (const std::wstring& name : OverflowButtons()) {
    if (std::find(m_captionOverflow.begin(), m_captionOverflow.end(), name) == m_captionOverflow.end())
      wnd->RemoveItem(kMoreItemPrefix + name);
  }
  POINT at{button.left - 35, button.bottom - 3};
  ClientToScreen(HostWindow(), &at);
  wnd->Init(nullptr, L"menu_layout/menu_nav_more.xml", at, m_hostManager, nullptr, 6);
  wnd->ResizeMenu();
  return wnd;
}

bool MainPanel::OnMoreMenuItem(const std::wstring& item) {
  if (item.rfind(kMoreItemPrefix, 0) != 0) return false;
  DuiLib::CControlUI* button = m_pManager ? m_pManager->FindControl(item.substr(wcslen(kMoreItemPrefix)).c_str()) : nullptr;
  DuiLib::CControlUI* more = m_pManager ? m_pManager->FindControl(L"morebtn") : nullptr;
  if (!button || !more) return true;
  // A button that drops a menu drops it under "更多", where the user is; the others act as their
  // own click.
  if (DropDownButtonKind(button->GetName().str(), nullptr)) {
    int kind = 0;
    DropDownButtonKind(button->GetName().str(), &kind);
    ShowDropDownMenu(kind, more->GetPos());
  } else {
    m_pManager->SendNotify(button, L"click", 0, 0, false);
  }
  return true;
}

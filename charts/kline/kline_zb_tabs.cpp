// CKLineChartPanelUI: the indicator tab bars under the chart (one tab per common formula, and
// five buttons that open the indicator navigation menus above them), and those menus: the
// common-indicator menu adds the formula it names, the others send the chosen page to the
// hosting detail panel.
#include <windows.h>

#include <cwchar>
#include <set>

#include "shell/cc_control_menu.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/kline_chart_panel.h"
#include "src/logmgr/fw_log.h"

namespace {

// These are control names in the bar's layout and, as RefreshZBTabs looks tabs up by a region's
// first indicator, they must equal the indicator names too.
const wchar_t* const kKztTabs[] = {L"MA",  L"MA2", L"MACD", L"KDJ", L"VOL", L"BOLL", L"RSI", L"WR",  L"DMI", L"QACD",
                                   L"WAD", L"AMV", L"HMA",  L"LMA", L"VMA", L"OBV",  L"DPO", L"JLHB", L"BIAS"};
const wchar_t* const kKztNavButtons[] = {L"kline_zb_ct_btn", L"kline_zb_sbql_btn", L"kline_zb_mgnr_btn",
                                         L"kline_zb_znfz_btn", L"kline_zb_zjjk_btn"};

struct KztNavMenu {
  const wchar_t* button;
  const wchar_t* layout;
  std::vector<const wchar_t*> removed;
};
// The button names must match those in kKztNavButtons: ShowZBNavMenu searches this table by the
// clicked button's name and opens nothing when no entry fits.
const KztNavMenu kKztNavMenus[] = {
    {L"kline_zb_ct_btn", L"menu_layout/menu_kline_nav_zb_ct.xml", {}},
    {L"kline_zb_sbql_btn", L"menu_layout/menu_kline_nav_zb_sbql.xml", {}},
    {L"kline_zb_mgnr_btn", L"menu_layout/menu_kline_nav_zb_mgnr.xml", {}},
    {L"kline_zb_znfz_btn", L"menu_layout/menu_kline_nav_zb_znfz.xml", {L"menu_zb_14", L"menu_zb_17", L"menu_zb_16"}},
    {L"kline_zb_zjjk_btn",
     L"menu_layout/menu_kline_nav_zb_zjjk.xml",
     {L"menu_zb_10", L"menu_zb_20", L"menu_zb_21", L"menu_zb_23", L"menu_zb_24", L"menu_zb_27"}},
};

// Null in gives null out, and a control of another kind gives null as well, so lookups can be
// chained with one test at the end.
DuiLib::CContainerUI* KztContainer(DuiLib::CControlUI* control) {
  return control ? static_cast<DuiLib::CContainerUI*>(control->GetInterface(L"Container")) : nullptr;
}

DuiLib::COptionUI* KztOption(DuiLib::CControlUI* control) {
  return control ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
}

}  // namespace

// Returns false in show mode 1, which has no bars, and true otherwise, even if a layout failed to
// load and its bar stayed null.
bool CKLineChartPanelUI::BuildZBTabs() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // A second build (another show mode) replaces the bars of the first.
  for (DuiLib::CControlUI* c : {m_pZBTabSpacer, m_pTLineZBTab, m_pKLineZBTab}) {
    if (c) Remove(c);
  }
  // Cleared before the early return, so that in show mode 1 RefreshZBTabs and PaintZBTabs find
  // null and leave the removed bars alone.
  m_pZBTabSpacer = m_pTLineZBTab = m_pKLineZBTab = nullptr;
  if (m_nShowMode == 1) return false;
  // The spacer only pushes the bars to the bottom: the chart under it takes the mouse.
  m_pZBTabSpacer = new DuiLib::CControlUI();
  m_pZBTabSpacer->SetMouseEnabled(false);
  Add(m_pZBTabSpacer);
  DuiLib::CDialogBuilder tline;
  m_pTLineZBTab = tline.Create(L"zbtab_tline.xml", nullptr, nullptr, GetManager(), nullptr);
  if (m_pTLineZBTab) {
    Add(m_pTLineZBTab);
    if (m_pFSLineChart) m_pFSLineChart->BindZBTab(m_pTLineZBTab);
  }
  DuiLib::CDialogBuilder kline;
  m_pKLineZBTab = kline.Create(L"zbtab_kline.xml", nullptr, nullptr, GetManager(), nullptr);
  if (m_pKLineZBTab) {
    Add(m_pKLineZBTab);
    DuiLib::CContainerUI* bar = KztContainer(m_pKLineZBTab);
    for (const wchar_t* name : kKztTabs) {
      if (DuiLib::CControlUI* tab = bar ? bar->FindSubControl(name) : nullptr) {
        tab->OnNotify.Add(this, [this](void* p) {
          auto* msg = static_cast<DuiLib::TNotifyUI*>(p);
          // Other notifications of the tab stop here; only a change of selection reaches
          // OnSelectChanged.
          return msg && msg->sType == DUI_MSGTYPE_SELECTCHANGED && OnSelectChanged(p);
        });
      }
    }
    for (const wchar_t* name : kKztNavButtons) {
      if (DuiLib::CControlUI* button = bar ? bar->FindSubControl(name) : nullptr) {
        button->OnNotify.Add(this, [this](void* p) {
          auto* msg = static_cast<DuiLib::TNotifyUI*>(p);
          return msg && msg->sType == DUI_MSGTYPE_CLICK && OnClick(p);
        });
      }
    }
  }
  RefreshZBTabs();
  return true;
}

// The button's name selects the menu and its rectangle places it, so one handler serves all the
// navigation buttons.
bool CKLineChartPanelUI::OnClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender) return false;
  const RECT r = msg->pSender->GetPos();
  ShowZBNavMenu(msg->pSender->GetName().str(), r.left, r.top, r.right, r.bottom);
  return true;
}

// Shows one bar at most: the T-line bar for intraday periods, the K-line bar for the others. The
// intraday branch leaves before UpdateZBUsage, so usage spans already open keep running. Both bars
// must exist, or nothing is updated.
void CKLineChartPanelUI::RefreshZBTabs() {
  if (!m_pZBRegionList || !m_pKLineZBTab || !m_pTLineZBTab) return;
  // Outside show mode 0 both bars are hidden, yet the selection and the usage spans are still
  // brought up to date below.
  const bool full = m_nShowMode == 0;
  if (kline::IsIntradayPeriod(m_bars.Period())) {
    m_pKLineZBTab->SetVisible(false);
    m_pTLineZBTab->SetVisible(full);
    return;
  }
  m_pTLineZBTab->SetVisible(false);
  m_pKLineZBTab->SetVisible(full);
  // Clearing comes first, since the loop below only selects; without it the tab of an indicator
  // that has left would stay marked.
  ClearZBTabSelection();
  DuiLib::CContainerUI* bar = KztContainer(m_pKLineZBTab);
  std::set<std::wstring> names;
  for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) {
    const std::wstring name = RegionFirstZB(i);
    if (name.empty()) continue;
    // The second argument suppresses the select-changed notification, which would otherwise run
    // OnSelectChanged as if the user had picked the tab.
    if (DuiLib::COptionUI* tab = KztOption(bar ? bar->FindSubControl(name.c_str()) : nullptr)) tab->Selected(true, false);
    // Recorded whether or not a tab was found, so indicators without a tab are counted in the
    // usage too.
    names.insert(name);
  }
  UpdateZBUsage(names);
}

void CKLineChartPanelUI::ClearZBTabSelection() {
  DuiLib::CContainerUI* group = KztContainer(KztContainer(m_pKLineZBTab) ? KztContainer(m_pKLineZBTab)->FindSubControl(L"zbset")
                                                                         : nullptr);
  if (!group) return;
  bool seenOption = false;
  for (int i = 0; i < group->GetCount(); ++i) {
    DuiLib::COptionUI* option = KztOption(group->GetItemAt(i));
    // The group opens with a spacer; its options follow without a gap.
    if (!option) {
      // With a spacer, two options, another spacer and a third option, the first two options are
      // cleared and the third is never reached.
      if (seenOption) break;
      continue;
    }
    seenOption = true;
    option->Selected(false, false);
  }
}

namespace {

// Draws one child clipped to the part of it that needs painting, and skips null, hidden and
// untouched children, so callers need not test for them.
void KztPaintChild(DuiLib::CControlUI* child, HDC hdc, const RECT& rcPaint) {
  if (!child || !child->IsVisible()) return;
  RECT clip;
  const RECT pos = child->GetPos();
  if (!::IntersectRect(&clip, &rcPaint, &pos)) return;
  // The saved state is restored after the child has painted; otherwise its clip would stay in
  // force and cut off the siblings drawn next.
  const int saved = ::SaveDC(hdc);
  ::IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
  child->DoPaint(hdc, rcPaint);
  ::RestoreDC(hdc, saved);
}

}  // namespace

void CKLineChartPanelUI::PaintZBTabs(HDC hdc, const RECT& rcPaint) {
  for (DuiLib::CControlUI* bar : {m_pTLineZBTab, m_pKLineZBTab}) KztPaintChild(bar, hdc, rcPaint);
}

// Goes in child order, so a later child is drawn over an earlier one where they overlap.
void CKLineChartPanelUI::PaintChildControls(HDC hdc, const RECT& rcPaint) {
  for (int i = 0; i < GetCount(); ++i) KztPaintChild(GetItemAt(i), hdc, rcPaint);
}

// Opens the menu first at the button's lower left corner, because its size is known only once the
// window exists, then removes items, moves the window and hooks what is left.
void CKLineChartPanelUI::ShowZBNavMenu(const std::wstring& name, int l, int t, int r, int b) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  const KztNavMenu* def = nullptr;
  for (const auto& m : kKztNavMenus) {
    if (name == m.button) def = &m;
  }
  if (!def || !pm || !m_hWnd) return;
  POINT at{l, b};
  ::ClientToScreen(m_hWnd, &at);
  auto* menu = new CCControlMenu();
  const std::shared_ptr<const bool> alive = menu->AliveFlag();
  menu->Init(nullptr, def->layout, at, pm, nullptr, 6);
  if (!*alive || !menu->GetMenuUI()) return;
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  // Measured before any item is removed; the placement below starts from this full height and
  // subtracts the removed items itself.
  RECT before{};
  ::GetWindowRect(menu->GetHWND(), &before);
  // The menu's user data carries the height of one item as decimal text.
  const int itemHeight = static_cast<int>(std::wcstol(list->GetUserData().str().c_str(), nullptr, 10));
  int removed = 0;
  for (const wchar_t* item : def->removed) {
    for (int i = 0; i < list->GetCount(); ++i) {
      if (list->GetItemAt(i)->GetName() == item) {
        list->RemoveAt(i);
        // Counts only items really found, so a name absent from the layout does not shift the
        // menu. Leaving the inner loop at once also avoids going on with indexes that RemoveAt has
        // moved.
        ++removed;
        break;
      }
    }
  }
  menu->ResizeMenu();
  // Centred on the button and opening above it: its bottom one pixel over the button's top once
  // the removed items are gone.
  const int width = before.right - before.left, height = before.bottom - before.top;
  // With a button from 100 to 140 and a width of 200, x is 100 + (140 - 200 - 100) / 2 = 20. With
  // its top at 500, height 300 and three items of 30 removed, y is 500 + 90 - 300 - 1 = 289, and
  // the remaining 210 pixels end at 499.
  POINT place{l + (r - width - l) / 2, t + itemHeight * removed - height - 1};
  ::ClientToScreen(m_hWnd, &place);
  ::SetWindowPos(menu->GetHWND(), nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Hooked after the removal, so only items still in the menu get a handler.
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* item = static_cast<DuiLib::CMenuElementUI*>(list->GetItemAt(i)->GetInterface(L"MenuElement"));
    if (item) item->OnNotify.Add(this, [this](void* p) { return OnZBNavMenuItem(p); });
  }
  m_pNavMenu = menu;
  m_navMenuAlive = alive;
}

// Like GraphMenu, yields null once the menu's flag has turned false.
DuiLib::CMenuWnd* CKLineChartPanelUI::NavMenu() const {
  return m_navMenuAlive && *m_navMenuAlive ? m_pNavMenu : nullptr;
}

bool CKLineChartPanelUI::OnZBNavMenuItem(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_ITEMCLICK) return false;
  DuiLib::CControlUI* parent = msg->pSender->GetParent();
  // The item's grandparent carries the menu's name, which tells the common-indicator menu from the
  // page menus; a change in the layout's nesting would break this test.
  DuiLib::CControlUI* menu = parent ? parent->GetParent() : nullptr;
  if (!menu) return false;
  const std::wstring text = msg->pSender->GetText().str();
  if (menu->GetName() == L"kline_zb_ct_menu") {
    AddZB(text);
  } else if (m_pNavTarget) {
    m_pNavTarget->OnKLineNavNotify(L"navzb", text);
  }
  return true;
}

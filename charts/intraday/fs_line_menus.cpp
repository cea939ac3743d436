// CFSLineChartPanelUI: what the menus and indicator controls do: the right-click menu's items,
// the quick indicator menu under the "指标" button, the indicator tab bar of the simple display,
// the per-region indicator menus of the full display, and the steps that keep the regions, the
// tab bar and the chart in step after an indicator change; and the owner's period switch.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "shell/cc_control_menu.h"
#include "base/text/encoding.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/intraday/fs_line_util.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/option_select_no_event_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/mf_button.h"

using namespace fsline;  // NOLINT: the panel files' shared helpers

// The order matters: the position becomes the menu item's tag and is used as an index when the
// item is clicked. The last name must stay last, because ShowQuickZBMenu leaves it out for indexes
// and blocks by shortening the count.
const std::vector<std::wstring> CFSLineChartPanelUI::kQuickZBNames = {L"VOL", L"起爆", L"控盘"};

namespace {

// These are the control names looked up in the tab layout, and OnZBTabNotify passes them on as
// indicator names, so a changed name has to match in both places.
const wchar_t* const kTabOptions[] = {L"成交量", L"MACD", L"KDJ", L"RSI", L"WR", L"DMI", L"Vestrane",
                                      L"主力起爆", L"主力控盘"};

DuiLib::TNotifyUI* AsNotify(void* param) { return static_cast<DuiLib::TNotifyUI*>(param); }

DuiLib::CMenuElementUI* AsMenuItem(DuiLib::CControlUI* control) {
  return control ? static_cast<DuiLib::CMenuElementUI*>(control->GetInterface(L"MenuElement")) : nullptr;
}

int UserDataInt(DuiLib::CControlUI* control) {
  // Text without a leading number gives 0. The day menu rejects 0, but as a period code it is
  // valid.
  return static_cast<int>(std::wcstol(control->GetUserData().str().c_str(), nullptr, 10));
}

// Opens `menu` at the screen point; false (and the menu gone) when it has no window.
bool OpenMenu(CCControlMenu* menu, const wchar_t* xml, POINT screen, DuiLib::CPaintManagerUI* pm) {
  menu->Init(nullptr, xml, screen, pm, nullptr, 6);
  const std::shared_ptr<const bool> alive = menu->AliveFlag();
  return *alive && menu->GetMenuUI() != nullptr;
}

}  // namespace

// ---- Right-click menu -----------------------------------------------------------------------

bool CFSLineChartPanelUI::OnRightMenuNotify(void* param) {
  // Serves two messages: opening a submenu marks the current choice in it, and a click carries out
  // the command chosen by the item's tag, with the item's user data as its argument.
  DuiLib::TNotifyUI* msg = AsNotify(param);
  if (msg == nullptr || msg->pSender == nullptr) return false;
  if (msg->sType == L"POP_CHILD_MENU") {
    auto* sub = reinterpret_cast<DuiLib::CMenuWnd*>(msg->wParam);
    if (sub == nullptr || sub->GetMenuUI() == nullptr) return true;
    const UINT_PTR tag = msg->pSender->GetTag();
    if (tag != 2 && tag != 3) return false;
    // Tag 2 is the day submenu and tag 3 the period submenu. The entry whose user data equals the
    // current value is selected, and no entry is selected if none matches.
    const int current = tag == 2 ? m_nDayNum : m_nPeriod;
    DuiLib::CMenuUI* list = sub->GetMenuUI();
    for (int i = 0; i < list->GetCount(); ++i) {
      DuiLib::CMenuElementUI* item = AsMenuItem(list->GetItemAt(i));
      if (item && UserDataInt(item) == current) {
        item->Select(true);
        break;
      }
    }
    return true;
  }
  if (msg->sType != L"itemclick") return false;
  IGridWatchList* zxg = GetGridWatchList();
  switch (msg->pSender->GetTag()) {
    case 0:
      if (zxg) zxg->AddToZxg(m_nMarket, m_strCode, UserDataInt(msg->pSender));
      break;
    case 1:
      // Only plate 0, though the item shows for a security held in any plate.
      if (zxg) zxg->DelFromZxg(m_nMarket, m_strCode, 0);
      break;
    case 2: {
      const int n = UserDataInt(msg->pSender);
      if (n > 0 && n != m_nDayNum) SetDayNum(n, true);
      break;
    }
    case 3: {
      if (m_pKLinePanel == nullptr) break;
      const int code = UserDataInt(msg->pSender);
      // Only codes 0 to 10, 100 and 101 are passed on. The switch goes through the K-line panel
      // and not straight to SetTimelinePeriod, because that panel holds the period.
      if ((code >= 0 && code < 11) || code == 100 || code == 101) m_pKLinePanel->SetPeriod(code, 0);
      break;
    }
    case 4:
      if (!s_bCrossCursorOn) SetCrossCursor(true);
      break;
    case 5: SetCrossCursor(false); break;
    case 6:
      // A repeated click changes nothing and so avoids a new layout.
      if (!m_bShowJhjj) {
        m_bShowJhjj = true;
        RelayoutAndRefresh();
      }
      break;
    case 7:
      m_bShowJhjj = false;
      RelayoutAndRefresh();
      break;
    case 8:
      // Queued with the last argument true, so the receiver acts after this handler has returned
      // and the menu click is finished.
      if (m_pPaintManager) m_pPaintManager->SendNotify(this, L"custom_message_asyn_open_super_handicap", 0, 0, true);
      break;
    case 9:
      if (m_pPaintManager) m_pPaintManager->SendNotify(this, L"single_fs_share_name", 0, 0, true);
      break;
    case 10:
      // The overlays are cleared before the refresh so that the new scale and picture are built
      // without them.
      ClearOverlays();
      m_bOverlayReq = false;
      RelayoutAndRefresh();
      break;
    default: break;
  }
  return true;
}

void CFSLineChartPanelUI::SetCrossCursor(bool on) {
  // The flag is set before the info window and the regions are told. Turning the cursor off leaves
  // m_nCursorIndex alone.
  s_bCrossCursorOn = on;
  if (on) ShowPriceInfo();
  else HideInfo();
  if (m_pZBRegionList) m_pZBRegionList->SetCursorMode(on);
  Invalidate();
}

// For changes inside an unchanged control rectangle: it reuses m_rcChart from the last Layout. The
// order is the same as there, regions first, then areas, then data.
void CFSLineChartPanelUI::RelayoutAndRefresh() {
  PlaceRegions();
  LayoutAreas();
  RefreshData(false);
}

// ---- Quick indicator menu -------------------------------------------------------------------

void CFSLineChartPanelUI::ShowQuickZBMenu() {
  if (!m_btnZB || !m_pPaintManager || !::IsWindow(m_hWnd)) return;
  auto* menu = new CCControlMenu();
  const RECT r = m_btnZB->GetRect();
  POINT pt{r.left, r.bottom};
  ::ClientToScreen(m_hWnd, &pt);
  // After a failure the menu no longer exists, so the pointer must not be touched again.
  if (!OpenMenu(menu, L"menu_layout/menu_kline.xml", pt, m_pPaintManager)) return;
  menu->OnItemEvent.Add(this, [this](void* p) { return OnQuickZBMenuNotify(p); });
  // The layout file supplies only the frame; its items are replaced by the quick names, each
  // tagged with its index.
  menu->RemoveAllItems();
  const size_t count = kQuickZBNames.size() - (m_bIsIndex || m_bIsBlock ? 1 : 0);
  for (size_t i = 0; i < count; ++i) menu->AddItem(kQuickZBNames[i].c_str(), 56, 26, i);
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  list->SetAttribute(L"inset", L"1,1,1,1");
  list->SetAttribute(L"bordersize", L"1");
  list->SetAttribute(L"bordercolor", L"#FF343844");
  list->SetAttribute(L"itembkcolor", L"#FF343844");
  list->SetAttribute(L"itemhotbkcolor", L"#FF343844");
  list->SetAttribute(L"itemselectedbkcolor", L"#FF232429");
  // Runs after the items and the inset are set, since the window size depends on them.
  menu->ResizeMenu();
  if (DuiLib::CMenuElementUI* item = AsMenuItem(list->GetItemAt(m_nQuickZBSel))) item->Select(true);
  // The pointer is kept together with the alive flag because the menu can close by itself; the
  // flag has to be checked before the pointer is used.
  m_pQuickMenu = menu;
  m_quickMenuAlive = menu->AliveFlag();
}

bool CFSLineChartPanelUI::OnQuickZBMenuNotify(void* param) {
  DuiLib::TNotifyUI* msg = AsNotify(param);
  if (msg == nullptr || msg->pSender == nullptr) return false;
  if (msg->sType != L"itemclick") return true;
  // The choice is remembered so that the next opening can mark it.
  m_nQuickZBSel = static_cast<int>(msg->pSender->GetTag());
  const std::wstring name = m_nQuickZBSel < static_cast<int>(kQuickZBNames.size()) ? kQuickZBNames[m_nQuickZBSel] : L"";
  if (name == L"VOL") m_bShowVolume = !m_bShowVolume;
  // Showing or hiding the volume changes the height of the price area, so the areas are computed
  // first and the row and axis values after them.
  LayoutAreas();
  ResetCurData();
  m_bDataChanged = true;
  Invalidate();
  // The short menu names are mapped to the names the region list uses; whatever is not one of the
  // two special indicators goes in as 成交量.
  ToggleIndicator(name == L"起爆" ? L"主力起爆" : name == L"控盘" ? L"主力控盘" : L"成交量");
  return true;
}

// ---- Indicator tab bar and region lists -----------------------------------------------------

void CFSLineChartPanelUI::NewRegionList() {
  // Region pointers obtained from the old list are invalid after this, so they must be fetched
  // again through GetRegion.
  if (m_pZBRegionList) {
    m_pZBRegionList->Clear();
    delete m_pZBRegionList;
  }
  m_pZBRegionList = new ZBRegionList(this, m_pPaintManager, 0);
}

void CFSLineChartPanelUI::CreateZBTab() {
  if (m_nSimpleMode != 1) return;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* tab = builder.Create(L"zbtab_tline.xml", nullptr, nullptr, m_pPaintManager, nullptr);
  if (tab) {
    Add(tab);
    BindZBTab(tab);
  }
  // The list is created even if the tab layout cannot be built, so the chart still has its main
  // region.
  NewRegionList();
  m_pZBRegionList->AddRegion();
}

void CFSLineChartPanelUI::BindZBTab(DuiLib::CControlUI* tab) {
  // The tab is kept for later selection changes. Options absent from the layout are skipped, and
  // the two kept separately stay unset then, which SetTimelinePeriod tests for.
  m_pZBTab = tab;
  auto* container = static_cast<DuiLib::CContainerUI*>(tab->GetInterface(L"Container"));
  for (const wchar_t* name : kTabOptions) {
    DuiLib::CControlUI* option = container ? container->FindSubControl(name) : nullptr;
    if (!option) continue;
    option->OnNotify.Add(this, [this](void* p) { return OnZBTabNotify(p); });
    if (wcscmp(name, L"主力起爆") == 0) m_pOptQiBao = option;
    if (wcscmp(name, L"主力控盘") == 0) m_pOptKongPan = option;
  }
}

bool CFSLineChartPanelUI::OnZBTabNotify(void* param) {
  DuiLib::TNotifyUI* msg = AsNotify(param);
  if (msg == nullptr || msg->pSender == nullptr || msg->sType != L"selectchanged") return false;
  auto* option = static_cast<DuiLib::COptionUI*>(msg->pSender->GetInterface(L"Option"));
  if (option == nullptr) return false;
  const bool selected = option->IsSelected();
  const std::wstring name = option->GetName().str();
  if (name == L"成交量") {
    // The comparison with the current state avoids a second layout when the option only reports
    // what is already shown.
    if (selected != m_bShowVolume) {
      m_bShowVolume = selected;
      LayoutAreas();
      ResetCurData();
      m_bDataChanged = true;
      Invalidate();
    }
  } else {
    // Selecting and deselecting both end up here: the region list decides from its own content
    // what the call changes, and the options are then set from the result.
    ToggleIndicator(name);
  }
  return true;
}

void CFSLineChartPanelUI::SelectTabOption(const std::wstring& old_name, const std::wstring& new_name) {
  auto* container = m_pZBTab ? static_cast<DuiLib::CContainerUI*>(m_pZBTab->GetInterface(L"Container")) : nullptr;
  if (container == nullptr) return;
  auto set = [&](const std::wstring& name, bool on) {
    if (name.empty()) return;
    // The second argument suppresses the notification. Otherwise selectchanged would return to
    // OnZBTabNotify and toggle the indicator again.
    if (auto* o = static_cast<DuiLib::COptionUI*>(container->FindSubControl(name.c_str()))) o->Selected(on, false);
  };
  set(old_name, false);
  set(new_name, true);
}

// The region list decides which options are marked. All are cleared first and then those with a
// region are selected, so a click the list did not accept is undone in the display as well.
void CFSLineChartPanelUI::SyncZBSetOptions() {
  auto* tab = m_pZBTab ? static_cast<DuiLib::CContainerUI*>(m_pZBTab->GetInterface(L"Container")) : nullptr;
  auto* set = tab ? static_cast<DuiLib::CContainerUI*>(tab->FindSubControl(L"zbset")) : nullptr;
  if (set == nullptr) return;
  // The child at index 0 is left alone, and the loop ends at the first child that is not an option
  // of the expected type.
  for (int i = 1; i < set->GetCount(); ++i) {
    auto* option = static_cast<COptionSelectNoEventUI*>(set->GetItemAt(i)->GetInterface(L"OptionSelectNoEvent"));
    if (option == nullptr) break;
    option->Selected(false, false);
  }
  if (!m_pZBRegionList) return;
  for (int n = 0; n < m_pZBRegionList->GetRegionCount(); ++n) {
    const std::wstring name = m_pZBRegionList->GetRegionZBName(n);
    if (name.empty()) continue;
    if (auto* o = static_cast<DuiLib::COptionUI*>(set->FindSubControl(name.c_str()))) o->Selected(true, false);
  }
}

void CFSLineChartPanelUI::CreateRegionList() {
  // The counterpart of CreateZBTab for the full display: no tab bar, but likewise one main region
  // to start with.
  if (m_nSimpleMode != 0) return;
  NewRegionList();
  m_pZBRegionList->SetChartMode(m_nSimpleMode);
  m_pZBRegionList->AddRegion();
}

// ---- Per-region indicator menus -------------------------------------------------------------

void CFSLineChartPanelUI::ShowRegionZBMenu(int n) {
  if (!m_pZBRegionList || !m_pZBRegionList->GetRegion(n) || !m_pPaintManager || !::IsWindow(m_hWnd)) return;
  const RECT header = m_pZBRegionList->GetRegion(n)->GetHeaderRect();
  // The header rectangle is in chart coordinates, so left and top are added before the conversion
  // to the screen.
  POINT pt{header.left + left, header.bottom + top};
  ::ClientToScreen(m_hWnd, &pt);
  auto* menu = new CCControlMenu();
  // The main region offers a different set of indicators from the regions below it.
  if (!OpenMenu(menu, n == 0 ? L"menu_layout/menu_fsLine_mainzb.xml" : L"menu_layout/menu_fsLine_suzb.xml", pt,
                m_pPaintManager)) {
    return;
  }
  menu->OnItemEvent.Add(this, [this](void* p) { return OnRegionZBMenuNotify(p); });
  std::wstring current = m_pZBRegionList->GetRegionZBName(n);
  if (current.empty()) current = L"不显示";
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CMenuElementUI* item = AsMenuItem(list->GetItemAt(i));
    if (!item) continue;
    // The tag carries the region number and the text the indicator; OnRegionZBMenuNotify needs
    // both to make the change. The captured menu is used only by its own items.
    item->SetTag(static_cast<UINT_PTR>(n));
    item->OnNotify.Add(menu, [menu](void* p) {
      menu->OnItemEvent(p);
      return true;
    });
    const std::wstring text = item->GetText().str();
    // The region's own indicator is marked, and one already held by another region is hidden, so
    // the same indicator cannot be picked for two regions.
    if (text == current) item->Select(true);
    else if (m_pZBRegionList->FindRegionOfZB(WideToAnsi(text)) >= 0) item->SetVisible(false);
  }
  menu->ResizeMenu();
  m_pRegionMenu = menu;
  m_regionMenuAlive = menu->AliveFlag();
}

bool CFSLineChartPanelUI::OnRegionZBMenuNotify(void* param) {
  DuiLib::TNotifyUI* msg = AsNotify(param);
  if (msg == nullptr || msg->pSender == nullptr || msg->sType != L"itemclick") return false;
  SetRegionZB(static_cast<int>(msg->pSender->GetTag()), msg->pSender->GetText().str());
  return false;
}

// ---- Indicator changes ----------------------------------------------------------------------

bool CFSLineChartPanelUI::SetRegionZB(int n, const std::wstring& name) {
  if (!m_pZBRegionList) return false;
  const std::wstring previous = m_pZBRegionList->GetRegionZBName(n);
  // -1 stands for a refused change, after which nothing else is touched. Deleting gives 2, a
  // change in the main region 0 and one in a lower region 4; AfterZBChange acts on these codes.
  int code = -1;
  if (name == L"不显示") {
    if (m_pZBRegionList->DelRegion(n)) code = 2;
  } else if (m_pZBRegionList->ChangeZB(n, WideToAnsi(name))) {
    code = n > 0 ? 4 : 0;
  }
  if (code < 0) return false;
  m_bShowAvgLine = true;
  // 不显示 has no tab option, so an empty name is passed, which SelectTabOption skips after clearing
  // the old one.
  SelectTabOption(previous, name == L"不显示" ? L"" : name);
  AfterZBChange(n, code);
  // One region fewer changes the share each gets in LayoutAreas, so the whole control is laid out
  // again. A plain change of indicator keeps the areas.
  if (code == 2) Layout(GetPos(), false);
  return true;
}

bool CFSLineChartPanelUI::ToggleIndicator(const std::wstring& name) {
  if (!m_pZBRegionList || name.empty()) return false;
  int region = 0;
  // The list reports in region where the change took place and returns a code. Negative codes and
  // 3 lead to no recalculation and no new layout.
  const int code = m_pZBRegionList->AddZB(WideToAnsi(name), &region);
  if (code >= 0 && code != 3) {
    AfterZBChange(region, code);
    Layout(GetPos(), true);
  }
  SyncZBSetOptions();
  return true;
}

bool CFSLineChartPanelUI::RemoveRegionZB(int n) {
  if (!m_pZBRegionList) return false;
  // The name has to be read before the deletion, because it is needed afterwards to clear the tab
  // option.
  const std::wstring name = m_pZBRegionList->GetRegionZBName(n);
  if (!m_pZBRegionList->DelRegion(n)) return false;
  Layout(GetPos(), false);
  SelectTabOption(name, L"");
  return true;
}

void CFSLineChartPanelUI::AfterZBChange(int n, int code) {
  // A change in the main region can affect the price scale. It is recomputed before CalcRange
  // below, which reads the axis ends.
  if (n == 0) {
    CalcDataRange();
    ResetCurData();
    m_bShowAvgLine = true;
    if (m_btnHeader[1] && code != 2) m_btnHeader[1]->SetVisible(true);
  }
  if (m_nSimpleMode == 1 && m_btnZB) m_btnZB->SetVisible(true);
  // Code 2 means the region has been deleted, so there is nothing to calculate for n. Otherwise
  // the input is set first, then the values are calculated, and the range is taken from those
  // values.
  if (m_pZBRegionList && code != 6 && code != 2) {
    SetZBInput();
    m_pZBRegionList->CalcRegion(n);
    m_pZBRegionList->CalcRange(n, static_cast<int32_t>(m_mapDayMin.size()), m_nDayNum, m_dAxisTop, m_dAxisBottom);
    DropEmptyMainValues();
    // These two codes can come only from ToggleIndicator. The region takes over the panel's cursor
    // state here, so its cursor agrees with the others before the next mouse move.
    if (code == 5 || code == 1) {
      if (tagTREGION* region = m_pZBRegionList->GetRegion(n)) {
        region->cross_mode = s_bCrossCursorOn;
        region->cursor_bar = m_nCursorIndex;
        region->mouse = m_ptMouse;
      }
    }
  }
  m_bDataChanged = true;
  Invalidate();
}

// ---- Period switch --------------------------------------------------------------------------

void CFSLineChartPanelUI::SetTimelinePeriod(int p) {
  if (p == m_nPeriod) return;
  // Stored before SetDayNum runs, so that its check finds period and day number in agreement and
  // does not ask the K-line panel for another switch.
  m_nPeriod = p;
  if (!IsHistory() && ((p == 100 && m_nDayNum != 1) || (p == 101 && m_nDayNum == 1))) SetDayNum(p == 100 ? 1 : 5, true);
  if (p == 101) {
    // The call-auction strip is not kept in the multi-day period. Removing it widens the curves,
    // so the regions and areas are placed again.
    if (m_bShowJhjj) {
      m_bShowJhjj = false;
      PlaceRegions();
      LayoutAreas();
    }
    if (m_pOptQiBao) {
      if (m_pZBRegionList) {
        // The indicator is removed before its option is hidden; otherwise it would stay on the
        // chart with no tab to switch it off.
        const int r = m_pZBRegionList->FindRegionOfZB(WideToAnsi(L"主力起爆"));
        if (r >= 0) RemoveRegionZB(r);
      }
      m_pOptQiBao->SetVisible(false);
    }
    if (m_pOptKongPan && m_pZBRegionList) {
      m_bShowAvgLine = true;
      if (m_btnHeader[1]) m_btnHeader[1]->SetVisible(false);
      const int r = m_pZBRegionList->FindRegionOfZB(WideToAnsi(L"主力控盘"));
      if (r >= 0) RemoveRegionZB(r);
      m_pOptKongPan->SetVisible(false);
    }
  } else if (p == 100) {
    if (m_pOptQiBao) m_pOptQiBao->SetVisible(true);
    // For indexes and blocks this option stays hidden, in line with the quick menu, which leaves
    // the same indicator out. Only the option returns; an indicator removed earlier is not added
    // again.
    if (m_pOptKongPan) m_pOptKongPan->SetVisible(!m_bIsIndex && !m_bIsBlock);
  }
  // The interval was selected under the old period, so it is dropped whichever way the switch
  // went.
  ResetIntervalSel();
}

// CKLineChartPanelUI: the notifications the chart receives (from its menus, from the windows it
// owns and its own timer), the right-click menu it opens and the commands behind it, the
// compact chart's period drop-down, the Shanghai-index overlay and the comparison flow.
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <map>

#include "shell/cc_control_menu.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_right_menu.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_services.h"

namespace {

// The lengths are compared first, so the loop can index both strings with one counter.
bool KnSameNoCase(const std::wstring& a, const wchar_t* b) {
  const std::wstring other(b);
  if (a.size() != other.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(other[i])) return false;
  }
  return true;
}

// GetInterface gives null for a control that is not a menu element, so callers can pass any list
// item, or null, and test the result once.
DuiLib::CMenuElementUI* KnAsItem(DuiLib::CControlUI* control) {
  return control ? static_cast<DuiLib::CMenuElementUI*>(control->GetInterface(L"MenuElement")) : nullptr;
}

// Market 1 and code 000001 packed into one number, 1000001; OverlayShIndex uses it to see whether
// the index is already laid over.
constexpr int32_t kShIndexKey = 1 * 1000000 + 1;

}  // namespace

// Entry point of the untyped notification; the work is done in OnChartNotify, which the
// right-click commands also call directly when there is no manager.
bool CKLineChartPanelUI::Notify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return false;
  return OnChartNotify(*msg);
}

bool CKLineChartPanelUI::OnSelectChanged(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender) return false;
  // The control's name is taken as the indicator's name, so the names in the layout must be ones
  // AddZB knows.
  return AddZB(msg->pSender->GetName().str());
}

// Turns a notification into a call by its type string. Where m_pPeers is set, comparison and
// custom overlay go through it instead of straight to this chart. The result is true even for an
// unknown type.
bool CKLineChartPanelUI::OnChartNotify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const std::wstring& type = msg.sType.str();
  if (type == L"zbclose") {
    DelZBRegion(static_cast<int>(msg.wParam));
  } else if (type == L"kline_right_menu") {
    // lParam is a pointer to the sender's record, so the record must stay alive until this call
    // returns.
    if (msg.lParam) OnRightMenuCommand(*reinterpret_cast<const KLineRightMenuInfo*>(msg.lParam));
  } else if (type == L"kline_compare_right_menu") {
    // lParam 0 asks for the interval statistics, in full mode only; 1 opens the comparison. The
    // stored setting is passed on less one.
    if (msg.lParam == 0 && m_nShowMode == 0) {
      ShowIntervalStatistics(true);
    } else if (msg.lParam == 1 && m_pPeers) {
      m_pPeers->OpenStockCompare(*this, UserDataMgr::GetInstance().kline_setting_gpdb - 1);
    } else if (msg.lParam == 1) {
      OpenStockCompare(UserDataMgr::GetInstance().kline_setting_gpdb - 1);
    }
  } else if (type == L"dui_msgtype_overlay_customize") {
    if (m_pPeers) {
      m_pPeers->AddCustomOverlay(*this);
    } else {
      AddCustomOverlay();
    }
  } else if (type == L"dui_msgtype_overlay_sh_index") {
    OverlayShIndex();
  } else if (type == L"timer") {
    if (msg.wParam == kChipTimerId) OnChipTimer();
    if (msg.wParam == kLiveRebuildTimerId) {
      // The timer is used for one shot. Killing it before the work means that a timer started
      // during the work would survive.
      if (GetManager()) GetManager()->KillTimer(this, kLiveRebuildTimerId);
      // The pacer decides from the current time whether the waiting ticks are applied now.
      if (m_livePacer.OnTimer(static_cast<int64_t>(GetTickCount64()))) ApplyLiveTicks();
    }
    if (msg.wParam == kChipTimerId && m_pPeers) m_pPeers->OnChipTimer(*this);
  } else if (type == L"dui_restore_selectregion") {
    ResetIntervalSelect();
    // Overlays are cleared only when a comparison was open; otherwise they are the user's own and
    // stay after the interval selection is reset.
    if (IsCompareOpen()) {
      CloseCompare(1);
      ClearOverlays();
      ResetCurShowData(false);
    }
    Invalidate();
  } else if (type == L"dui_change_tjdate") {
    ChangeIntervalDate(static_cast<int>(msg.wParam));
  } else if (type == L"dui_begin_compare_stock") {
    BeginCompareStock();
  } else if (type == L"click" && msg.pSender && KnSameNoCase(msg.pSender->GetName().str(), L"klls_fresh")) {
    RequestMarks(true);
    if (m_pPeers) m_pPeers->RefreshEventMarks(*this);
  }
  return true;
}

// Runs the command named by `itemName`, with `tag` as its parameter where a submenu offers
// several. False is returned only when the watch list is absent or already in the wanted state; an
// unknown name or tag does nothing and still gives true.
bool CKLineChartPanelUI::OnRightMenuCommand(const KLineRightMenuInfo& info) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const std::wstring& item = info.itemName;
  IGridWatchList* zxg = GetGridWatchList();
  if (item == L"menu_add") {
    // Asked again here, because the list can have changed while the menu was open.
    if (!zxg || zxg->IsInZxg(info.market, info.code, -1)) return false;
    zxg->AddToZxg(info.market, info.code, info.userData);
  } else if (item == L"menu_delete") {
    if (!zxg || !zxg->IsInZxg(info.market, info.code, -1)) return false;
    zxg->DelFromZxg(info.market, info.code, 0);
  } else if (item == L"menu_cycle") {
    const auto& table = kline::PeriodNameTable();
    const auto it = table.find(info.tag);
    if (it != table.end()) SetPeriod(it->second);
  } else if (item == L"menu_qx") {
    const auto& table = kline::QXNameTable();
    const auto it = table.find(info.tag);
    if (it != table.end()) SetQXType(it->second);
  } else if (item == L"menu_showcross" || item == L"menu_hidecross") {
    ToggleCross();
  } else if (item == L"menu_tools") {
    OpenDrawToolBar();
  } else if (item == L"menu_set_color") {
    PostDrawToolBar(1229);
  } else if (item == L"menu_edit_text") {
    PostDrawToolBar(1231);
  } else if (item == L"menu_delete_all") {
    PostDrawToolBar(1230);
  } else if (item == L"menu_set_width") {
    // The number follows the first nine characters of the tag, so a tag of nine characters and a 3
    // sets width 3. An empty tail is read as 0.
    const std::wstring tail = info.tag.size() > 9 ? info.tag.substr(9) : L"";
    m_drawObjMgr.SetWidth(static_cast<int>(std::wcstol(tail.c_str(), nullptr, 10)));
    Invalidate();
  } else if (item == L"menu_delete_obj") {
    m_drawObjMgr.DeleteSelected();
    Invalidate();
  } else if (item == L"menu_his_timeline") {
    // Uses the bar found when the menu was opened, not the one under the mouse now.
    ShowHisTimeline(m_nHisTimelineBar, true, true);
  } else if (item == L"menu_overlay") {
    const wchar_t* forward = info.tag == L"menu_overlay_index"       ? L"dui_msgtype_overlay_sh_index"
                             : info.tag == L"menu_overlay_customize" ? L"dui_msgtype_overlay_customize"
                                                                     : nullptr;
    if (forward) {
      if (DuiLib::CPaintManagerUI* pm = GetManager()) {
        // Queued, so the menu command finishes before the overlay is handled. Without a manager
        // the same notification is built by hand and handled at once.
        pm->SendNotify(this, forward, 0, 0, true);
      } else {
        DuiLib::TNotifyUI msg;
        msg.sType = forward;
        msg.pSender = this;
        OnChartNotify(msg);
      }
    } else if (info.tag == L"menu_overlay_delete") {
      ClearOverlays();
      ResetCurShowData(false);
      Invalidate();
    }
  } else if (item == L"menu_showgap") {
    if (info.tag.empty()) return true;
    const wchar_t last = info.tag.back();
    // The count is the last character of the tag, so one digit is all it can carry; anything else
    // means 0.
    const int gap = last >= L'0' && last <= L'9' ? last - L'0' : 0;
    // Choosing the current count again skips the rebuild.
    if (gap != m_nGapCount) {
      m_nGapCount = gap;
      ResetCurShowData(false);
      Invalidate();
    }
  }
  return true;
}

// Collects the chart's state into the menu's arguments and opens the menu at a point given
// relative to the chart. The menu works on this snapshot, and its choice comes back through
// OnRightMenuCommand.
void CKLineChartPanelUI::ShowRightMenu(POINT local) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm || !m_hWnd) return;
  CMenuKLineRight::Args args;
  args.market = m_nMarket;
  args.code = m_strCode;
  args.chart = this;
  IGridWatchList* zxg = GetGridWatchList();
  // Without a watch list the security counts as not contained, and the list of plates stays empty.
  const bool inZxg = zxg && zxg->IsInZxg(m_nMarket, m_strCode, -1);
  args.notInZxg = !inZxg;
  if (!inZxg && zxg) {
    const std::vector<ZxgPlateInfo> plates = zxg->GetPlateList();
    for (size_t i = 0; i < plates.size(); ++i) {
      // The first plate is shown under the fixed name for "default", whatever it is called; its id
      // is kept.
      args.plates.push_back({i == 0 ? std::wstring(L"默认") : plates[i].name, plates[i].plate_id});
    }
  }
  args.qxType = m_bars.QXType();
  args.period = m_bars.Period();
  args.overlayAllowed = m_nShowMode == 0 && m_bars.Period() == kline::kPeriodDay;
  const CDrawBase* selected = m_drawObjMgr.selected();
  args.drawSelected = selected != nullptr;
  args.lineWidth = selected ? selected->Width() : 1;
  args.textObject = selected && selected->Type() == 54;
  int bar = INT_MAX;
  args.hisTimelineAllowed = CanShowHisTimeline(&bar, local.x, local.y);
  // Remembered for the history timeline command, which arrives after the mouse has moved on.
  m_nHisTimelineBar = bar;
  args.gap = m_nGapCount;
  args.crossOn = s_bCrossCursorOn;
  auto* menu = new CMenuKLineRight(std::move(args));
  // Taken before Init, because the menu may be gone when Init returns. The flag is shared and
  // outlives it, so it can be read when `menu` itself can no longer be touched.
  const std::shared_ptr<const bool> alive = menu->AliveFlag();
  // First moved from the chart's to the window's coordinates, as ClientToScreen expects.
  POINT p{local.x + left, local.y + top + 1};
  ::ClientToScreen(m_hWnd, &p);
  menu->Init(nullptr, L"menu_layout/menu_kline_right.xml", p.x, p.y, pm, 6);
  if (*alive) {
    m_pRightMenu = menu;
    m_rightMenuAlive = alive;
  }
}

// The raw pointer is good only while the flag says so; reading the menu through this method avoids
// using one that has closed itself.
CMenuKLineRight* CKLineChartPanelUI::RightMenu() const {
  return m_rightMenuAlive && *m_rightMenuAlive ? m_pRightMenu : nullptr;
}

void CKLineChartPanelUI::ShowPeriodMenu() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm || !m_hWnd) return;
  // From period value to the item's position in the menu, which must follow the order in the
  // layout file. A period without an entry leaves no item selected.
  static const std::map<int, int> kPosition = {{100, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5},
                                               {5, 6},   {7, 7}, {8, 8}, {9, 9}, {10, 10}};
  auto* menu = new CCControlMenu();
  const std::shared_ptr<const bool> alive = menu->AliveFlag();
  POINT p{m_rcPeriodBtn.left + left, m_rcPeriodBtn.bottom + top + 1};
  ::ClientToScreen(m_hWnd, &p);
  menu->Init(nullptr, L"menu_layout/menu_kline.xml", p, pm, nullptr, 6);
  // The flag is tested first, so a menu that closed during Init is not asked for its list.
  if (!*alive || !menu->GetMenuUI()) return;
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  for (int i = 0; i < list->GetCount(); ++i) {
    if (DuiLib::CMenuElementUI* item = KnAsItem(list->GetItemAt(i))) {
      item->OnNotify.Add(this, [this](void* param) { return OnPeriodMenuNotify(param); });
    }
  }
  const auto at = kPosition.find(m_bars.Period());
  // The position is checked against the real number of items, since a layout may hold fewer.
  if (at != kPosition.end() && at->second < list->GetCount()) {
    if (DuiLib::CMenuElementUI* item = KnAsItem(list->GetItemAt(at->second))) item->Select(true);
  }
  m_pPeriodMenu = menu;
  m_periodMenuAlive = alive;
}

DuiLib::CMenuWnd* CKLineChartPanelUI::PeriodMenu() const {
  return m_periodMenuAlive && *m_periodMenuAlive ? m_pPeriodMenu : nullptr;
}

bool CKLineChartPanelUI::OnPeriodMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // The items send other notifications as well; only a click may change the period.
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_ITEMCLICK) return false;
  const auto& table = kline::PeriodNameTable();
  const auto it = table.find(msg->pSender->GetName().str());
  if (it != table.end()) SetPeriod(it->second, 0);
  return true;
}

// Moves the view to the newest bars at the present number shown. OverlayShIndex passes false
// because it starts the overlay's own synchronisation next.
void CKLineChartPanelUI::ShowLastBars(bool rebuild) {
  if (!m_bars.Shown()) return;
  const int n = ShowBarCount();
  m_view.ShowNewest(n, ShownCount());
  if (rebuild) ResetCurShowData(true);
}

void CKLineChartPanelUI::OverlayShIndex() {
  // Refuses a fourth overlay; the second test makes sure front() below has a colour to give.
  if (m_mapOverlay.size() >= 3 || m_overlayColorSlots.empty()) {
    ShowMsgBox(m_hWnd, L"提示", nullptr, L"叠加不得超过3个，请删除叠加后重新添加", 0, 2);
    return;
  }
  if (m_mapOverlay.count(kShIndexKey)) return;
  KLineOverlay overlay;
  overlay.market = 1;
  overlay.code = "000001";
  overlay.name = L"上证指数";
  overlay.colorSlot = m_overlayColorSlots.front();
  // Taken out of the list so that the next overlay gets another colour.
  m_overlayColorSlots.pop_front();
  m_mapOverlay[kShIndexKey] = overlay;
  // Copied after the insertion, so the saved set includes the index.
  m_mapOverlaySaved = m_mapOverlay;
  WatchQuoteSecurities();
  if (ShowBarCount() > 0) {
    ShowLastBars(false);
    KLineOverlaySyncReq(0, ShowBarCount(), true);
  }
  Invalidate();
}

// Starts a comparison: the existing overlays go, and the chosen security becomes the only one. If
// none is chosen the overlays stay cleared and nothing is requested.
void CKLineChartPanelUI::BeginCompareStock() {
  ClearOverlays();
  ResetCurShowData(false);
  int16_t market = 0;
  std::string code;
  std::wstring name;
  if (!CompareStock(&market, &code, &name) || code.empty()) return;
  KLineOverlay overlay;
  overlay.market = market;
  overlay.code = code;
  overlay.name = name;
  overlay.colorSlot = m_overlayColorSlots.front();
  m_overlayColorSlots.pop_front();
  overlay.qx = kline::LoadQXRecords(market, code);
  const int32_t key = MakeCompareKey(market, code);
  KLineOverlay& stored = m_mapOverlay[key];
  stored = overlay;
  stored.qx = overlay.qx;
  // Must point into the map's element, not into the local overlay, which ends with this call; so
  // it is set after the copy.
  stored.shown = &stored.barsFwd;
  m_mapOverlaySaved = m_mapOverlay;
  if (ShowBarCount() > 0 && IsCompareOpen()) {
    const KLineBar* first = GetShowBar(m_nIntervalStart);
    const KLineBar* last = GetShowBar(m_nIntervalEnd);
    // IntervalChange accepts a missing bar and gives 0, so the two bars need no test here.
    CompareChange(kline::IntervalChange(first, last));
  }
  OverlayHQReq(market, code);
  KLineOverlaySyncReq(0, ShowBarCount(), true);
}

// Moves one end of the selected interval by one bar: 1 and 2 move the start back and forward, 3
// and 4 the end. For 10..20, step 2 gives 11..20. The ends may meet but not cross, and neither is
// moved out past the view.
void CKLineChartPanelUI::ChangeIntervalDate(int step) {
  // INT_MAX marks an end that is not set; without an interval only the repaint below happens.
  if (m_nIntervalStart != INT_MAX && m_nIntervalEnd != INT_MAX) {
    int s = m_nIntervalStart, e = m_nIntervalEnd;
    switch (step) {
      case 1:
        if (s > m_view.First()) --s;
        break;
      case 2:
        if (s < e) ++s;
        break;
      case 3:
        if (e > s) --e;
        break;
      case 4:
        if (e < m_view.Last()) ++e;
        break;
      default: break;
    }
    SetIntervalEnds(s, e);
    if (IsCompareOpen()) {
      const KLineBar* a = GetShowBar(s);
      const KLineBar* b = GetShowBar(e);
      // The comparison gets the dates of the moved ends, so its range follows the one on the
      // chart.
      if (a && b) CompareDates(a->iDate, b->iDate);
    }
  }
  Invalidate();
}

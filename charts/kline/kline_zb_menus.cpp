// CKLineChartPanelUI: what the sub-region header buttons open: the money-flow settings dialog
// (days and graph of the four flow indicators) and the graph menu of the Stock Connect inflows.
#include <windows.h>

#include <cwchar>

#include "shell/cc_control_menu.h"
#include "base/text/encoding.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/zb_setting_frame.h"
#include "src/logmgr/fw_log.h"

namespace {

// Compares the whole name, so a longer name that merely contains one of these four is not taken
// for a money-flow indicator.
bool KzmIsMoneyFlow(const std::wstring& name) {
  return name == L"主力资金" || name == L"龙虎资金" || name == L"散户资金" || name == L"净资金流";
}

}  // namespace

// Runs modally and stores days and graph only when the dialog closes with 1. A region whose first
// indicator is not a money-flow one, or a panel without a window, returns before anything opens.
void CKLineChartPanelUI::ShowZBParamDialog(int region) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const std::wstring first = RegionFirstZB(region);
  if (!KzmIsMoneyFlow(first) || !m_hWnd) return;
  const std::string name = WideToAnsi(first);
  ZBSettingFrame frame;
  if (!frame.Create(m_hWnd, L"指标设置", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0,
                    0, 0, 500, 318)) {
    return;
  }
  frame.CenterWindow();
  ZBParam& param = ZBMgr::GetInstance().GetZBParam(name);
  frame.SetIndicator(name);
  // A stored 0 counts as not set, so the dialog keeps its own starting value for that field.
  if (param.first != 0) frame.SetDays(param.first);
  if (param.second != 0) frame.SetGraph(param.second);
  if (m_fnBeforeModal) m_fnBeforeModal(&frame);
  if (frame.ShowModal() != 1) return;
  // The region list may have changed while the dialog ran.
  ZBParam& entry = ZBMgr::GetInstance().GetZBParam(name);
  // Stored before CalcOneZB runs, so that the recalculation can see the new days and graph.
  entry.first = frame.days();
  entry.second = frame.graph();
  AdjustSubRegionButtons();
  CalcOneZB(static_cast<unsigned>(region), true);
  m_bLayerDirty = true;
  Invalidate();
}

// Only opens the menu and hooks its items. The choice arrives later in OnZBGraphMenuItem, which
// works on m_nClickedRegion and not on the region given here.
void CKLineChartPanelUI::ShowZBGraphMenu(int region) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  const tagTREGION* r = m_pZBRegionList ? m_pZBRegionList->GetRegion(region) : nullptr;
  if (!pm || !m_hWnd || !r) return;
  const RECT h = r->GetHeaderRect();
  POINT p{h.left + left + 418, top + h.bottom};
  ::ClientToScreen(m_hWnd, &p);
  auto* menu = new CCControlMenu();
  // Taken before Init because the menu may be gone by the time Init returns; the shared flag
  // outlives it and is tested before the menu is touched again.
  const std::shared_ptr<const bool> alive = menu->AliveFlag();
  menu->Init(nullptr, L"menu_layout/menu_kLine_zb_graph.xml", p, pm, nullptr, 6);
  if (!*alive || !menu->GetMenuUI()) return;
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* item = static_cast<DuiLib::CMenuElementUI*>(list->GetItemAt(i)->GetInterface(L"MenuElement"));
    if (item) item->OnNotify.Add(this, [this](void* param) { return OnZBGraphMenuItem(param); });
  }
  m_pGraphMenu = menu;
  m_graphMenuAlive = alive;
}

// Once the flag turns false this yields null, although m_pGraphMenu still holds the old address;
// callers should come through here and not read the member.
DuiLib::CMenuWnd* CKLineChartPanelUI::GraphMenu() const {
  return m_graphMenuAlive && *m_graphMenuAlive ? m_pGraphMenu : nullptr;
}

// INT_MAX in m_nClickedRegion means that no region was clicked. The item's user data holds the
// graph form as decimal text, and text without a leading number is stored as 0.
bool CKLineChartPanelUI::OnZBGraphMenuItem(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_ITEMCLICK || m_nClickedRegion == INT_MAX) return false;
  const std::wstring first = RegionFirstZB(m_nClickedRegion);
  if (first.empty()) return false;
  // The inflows keep their graph form in the formula's first parameter.
  ZBMgr::GetInstance().GetZBParam(WideToAnsi(first)).first =
      static_cast<int32_t>(std::wcstol(msg->pSender->GetUserData().str().c_str(), nullptr, 10));
  AdjustSubRegionButtons();
  CalcOneZB(static_cast<unsigned>(m_nClickedRegion), true);
  m_bLayerDirty = true;
  Invalidate();
  return false;
}

// CKLineChartPanelUI: the chart's hot keys. Enter and F5 switch between the day chart and
// today's intraday chart when released; Insert and Delete add the chart's security to the
// default watch-list plate or take it out, when the chart has the keyboard focus and its host
// lets it take those keys.
#include "shell/shortcut_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/grid_services.h"

namespace {

constexpr uint16_t kKscSwitch = 7, kKscInsert = 11, kKscDelete = 12;

}  // namespace

void CKLineChartPanelUI::RegisterShortcuts() {
  ShortcutMgr* mgr = ShortcutMgr::GetInstance();
  for (uint16_t id : {kKscSwitch, kKscInsert, kKscDelete}) mgr->RegisterShortcutHandler(id, this, m_hWnd);
}

void CKLineChartPanelUI::UnRegisterShortcuts() {
  ShortcutMgr* mgr = ShortcutMgr::GetInstance();
  for (uint16_t id : {kKscSwitch, kKscInsert, kKscDelete}) {
    if (mgr->HandlerCount(id)) mgr->UnRegisterShortcutHandler(id, this);
  }
}

bool CKLineChartPanelUI::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!GetManager() || !IsVisible() || !::IsWindowVisible(m_hWnd)) return true;
  if (id == kKscSwitch && released) {
    FSKLineSwitch();
  } else if (id == kKscInsert && !released) {
    AddToWatchListByKey();
  } else if (id == kKscDelete && !released) {
    DelFromWatchListByKey();
  }
  return true;
}

void CKLineChartPanelUI::AddToWatchListByKey() {
  if (!m_bWatchListKeys || !GetManager() || GetManager()->GetFocus() != this) return;
  IGridWatchList* zxg = GetGridWatchList();
  if (zxg && !zxg->IsInZxg(m_nMarket, m_strCode, -1)) zxg->AddToZxg(m_nMarket, m_strCode, 0);
}

void CKLineChartPanelUI::DelFromWatchListByKey() {
  if (!m_bWatchListKeys || !GetManager() || GetManager()->GetFocus() != this) return;
  IGridWatchList* zxg = GetGridWatchList();
  if (zxg && zxg->IsInZxg(m_nMarket, m_strCode, -1)) zxg->DelFromZxg(m_nMarket, m_strCode, 0);
}

void CKLineChartPanelUI::FSKLineSwitch() {
  if (m_nHisDate != 0) {
    fw::log::LogInfo("CKLineChartPanelUI::FSKLineSwitch history day:%d", m_nHisDate);
    return;
  }
  SetPeriod(kline::IsIntradayPeriod(m_nPeriod) ? kline::kPeriodDay : kline::kPeriodIntraday);
}

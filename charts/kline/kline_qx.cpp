// CKLineChartPanelUI: the ex-rights adjustment of the current period and the overlays, the
// share-change history, the choice of the shown map, and the event texts and tip window.
#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "charts/kline/kline_chart_panel.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/tool_tips.h"

using data_center::CPTDBEngine;

namespace {

bool SameCodeIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::towlower(static_cast<unsigned char>(x)) == std::towlower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::vector<kline::QXRecord> kline::LoadQXRecords(int16_t market, const std::string& code) {
  std::vector<kline::QXRecord> records;
  if (!CPTDBEngine::GetInstance()->GetQXInfo(market, code, records)) records.clear();
  std::stable_sort(records.begin(), records.end(),
                   [](const kline::QXRecord& a, const kline::QXRecord& b) { return a.lDate < b.lDate; });
  return records;
}

kline::QXInputs CKLineChartPanelUI::QXInputsFor(const std::vector<kline::QXRecord>& records, bool withVolumes) const {
  kline::QXInputs in;
  in.records = &records;
  in.totalShares = withVolumes ? &m_vecTotalShares : nullptr;
  in.period = m_nPeriod;
  if (m_dayBarCache.market == m_nMarket && SameCodeIgnoringCase(m_dayBarCache.code, m_strCodeA)) {
    in.days = &m_dayBarCache.days;
  }
  return in;
}

bool CKLineChartPanelUI::GetQXData() {
  m_vecQXData = kline::LoadQXRecords(m_nMarket, m_strCodeA);
  return !m_vecQXData.empty();
}

bool CKLineChartPanelUI::GetShareChgData() {
  m_vecTotalShares.clear();
  m_vecTradableShares.clear();
  data_center::ShareChgInfo info;
  if (!CPTDBEngine::GetInstance()->GetHistoryShareChgData(m_nMarket, m_strCodeA, info)) {
    fw::log::LogWarning("CKLineChartPanelUI::GetShareChgData failed!");
    return false;
  }
  for (const auto& item : info.vFirst) m_vecTotalShares.push_back({item.iDate, item.lValue});
  for (const auto& item : info.vSecond) m_vecTradableShares.push_back({item.iDate, item.lValue});
  auto byDate = [](const kline::ShareChgRecord& a, const kline::ShareChgRecord& b) { return a.date < b.date; };
  std::stable_sort(m_vecTotalShares.begin(), m_vecTotalShares.end(), byDate);
  std::stable_sort(m_vecTradableShares.begin(), m_vecTradableShares.end(), byDate);
  return true;
}

const kline::ShareChgRecord* CKLineChartPanelUI::FindTotalShares(int32_t date) const {
  return kline::FindShareRecord(m_vecTotalShares, date);
}

const kline::ShareChgRecord* CKLineChartPanelUI::FindTradableShares(int32_t date) const {
  return kline::FindShareRecord(m_vecTradableShares, date);
}

void CKLineChartPanelUI::SetQXType(int type) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (type == m_nQXType) return;
  m_nQXType = type;
  SelectShownBars();
  ResetCurShowData(true);
}

double CKLineChartPanelUI::TQData(int64_t date, KLineBar* bar, int type, double price) {
  if (type == kline::kQXNone) return price;
  if (m_vecQXData.empty()) {
    fw::log::LogWarning("CKLineChartPanelUI::TQData,权息数据 m_vecQXData is empty!");
    return price;
  }
  if (date == INT_MAX) {
    if (bar) kline::AdjustBarPrices(m_vecQXData, type, bar);
    return price;
  }
  return kline::AdjustPrice(m_vecQXData, type, date, price, false);
}

void CKLineChartPanelUI::TQDataOverlay(KLineBar* bar, int type, const KLineOverlay& overlay) {
  if (overlay.qx.empty()) {
    fw::log::LogWarning("CKLineChartPanelUI::TQDataOverlay,权息数据 m_vecQXData is empty!");
    return;
  }
  kline::AdjustBarPrices(overlay.qx, type, bar);
}

void CKLineChartPanelUI::TQDataBar(KLineBar* bar, int type, const std::vector<kline::QXRecord>& records) {
  if (records.empty()) {
    fw::log::LogWarning("CKLineChartPanelUI::TQData,权息数据 vecQXData is empty!");
    return;
  }
  kline::AdjustBarPrices(records, type, bar);
}

bool CKLineChartPanelUI::TQVolData(int type, KLineBar* bar) {
  return bar && kline::AdjustBarVolume(m_vecTotalShares, type, bar);
}

bool CKLineChartPanelUI::TQBarMap(KLineBarMap& bars, int type) {
  if (m_vecQXData.empty()) {
    fw::log::LogWarning("CKLineChartPanelUI::TQData,权息数据 m_vecQXData is empty!");
    return false;
  }
  return kline::AdjustBarMap(QXInputsFor(m_vecQXData, true), type, bars);
}

bool CKLineChartPanelUI::TQOverlayBarMap(KLineBarMap& bars, int type, const KLineOverlay& overlay) {
  if (overlay.qx.empty()) {
    fw::log::LogWarning("CKLineChartPanelUI::TQDataOverlay,权息数据 m_vecQXData is empty!");
    return false;
  }
  kline::QXInputs in = QXInputsFor(overlay.qx, false);
  in.period = kline::kPeriodDay == m_nPeriod ? m_nPeriod : std::min(m_nPeriod, 5);
  in.days = nullptr;
  return kline::AdjustBarMap(in, type, bars);
}

void CKLineChartPanelUI::ResetQXData() {
  ForgetShownIndex();
  m_mapQXFwd.clear();
  m_mapQXBack.clear();
  if (!m_pCurPeriodData || m_pCurPeriodData->bars.empty()) return;
  if (m_vecQXData.empty()) {
    fw::log::LogWarning("CKLineChartPanelUI::ResetQXData,权息数据 m_vecQXData is empty!");
    return;
  }
  const kline::QXInputs in = QXInputsFor(m_vecQXData, true);
  kline::RebuildAdjusted(in, kline::kQXForward, m_pCurPeriodData->bars, &m_mapQXFwd);
  kline::RebuildAdjusted(in, kline::kQXBackward, m_pCurPeriodData->bars, &m_mapQXBack);
}

bool CKLineChartPanelUI::AddQXData(KLineBarMap bars) {
  ForgetShownIndex();
  if (m_vecQXData.empty()) {
    fw::log::LogWarning("CKLineChartPanelUI::AddQXData,权息数据 m_vecQXData is empty!");
    return false;
  }
  if (!m_pCurPeriodData) return false;
  const kline::QXInputs in = QXInputsFor(m_vecQXData, true);
  // Bars the raw map holds but the adjusted maps lack (a trimmed or switched period) are
  // adjusted along, so the adjusted maps always mirror the raw one.
  if (m_mapQXFwd.size() + bars.size() < m_pCurPeriodData->bars.size()) {
    ResetQXData();
    return true;
  }
  kline::MergeAdjusted(in, kline::kQXForward, m_pCurPeriodData->bars, bars, &m_mapQXFwd);
  kline::MergeAdjusted(in, kline::kQXBackward, m_pCurPeriodData->bars, bars, &m_mapQXBack);
  return true;
}

bool CKLineChartPanelUI::AddQXDataOverLay(KLineOverlay& overlay, const KLineBarMap& bars) {
  if (overlay.qx.empty()) {
    fw::log::LogWarning("CKLineChartPanelUI::AddQXDataOverLay,权息数据 m_vecQXData is empty!");
    return false;
  }
  kline::QXInputs in = QXInputsFor(overlay.qx, false);
  in.period = kline::kPeriodDay;
  in.days = nullptr;
  kline::MergeAdjusted(in, kline::kQXForward, overlay.bars, bars, &overlay.barsFwd);
  kline::MergeAdjusted(in, kline::kQXBackward, overlay.bars, bars, &overlay.barsBack);
  return true;
}

void CKLineChartPanelUI::MergeNewestAdjusted() {
  ForgetShownIndex();
  if (!m_pCurPeriodData || m_pCurPeriodData->bars.empty() || m_vecQXData.empty()) return;
  // The live bar rewrites today's bars (every minute bar of today, or the newest period bar).
  const KLineBarMap& raw = m_pCurPeriodData->bars;
  const int64_t from = std::min(raw.rbegin()->first, kline::DayKey(kline::Today()));
  KLineBarMap fresh(raw.lower_bound(from), raw.end());
  AddQXData(fresh);
}

void CKLineChartPanelUI::SelectShownBars() {
  if (!m_pCurPeriodData) {
    m_pShowBars = nullptr;
  } else if (m_vecQXData.empty() || m_nQXType == kline::kQXNone || kline::IsIntradayPeriod(m_nPeriod)) {
    m_pShowBars = &m_pCurPeriodData->bars;
  } else {
    if (m_mapQXFwd.size() != m_pCurPeriodData->bars.size() || m_mapQXBack.size() != m_pCurPeriodData->bars.size()) {
      ResetQXData();
    }
    m_pShowBars = m_nQXType == kline::kQXForward ? &m_mapQXFwd : m_nQXType == kline::kQXBackward ? &m_mapQXBack
                                                                                             : &m_pCurPeriodData->bars;
  }
  for (auto& entry : m_mapOverlay) {
    KLineOverlay& o = entry.second;
    if (o.qx.empty()) {
      o.shown = &o.bars;
    } else {
      o.shown = m_nQXType == kline::kQXForward ? &o.barsFwd : m_nQXType == kline::kQXBackward ? &o.barsBack : &o.bars;
    }
  }
}

void CKLineChartPanelUI::BuildQXEventTexts(int64_t start, int64_t end, std::vector<QXEventMark>* out) const {
  if (!out) return;
  out->clear();
  const int32_t barDate = static_cast<int32_t>(start);
  for (std::wstring& text : kline::BuildQXEventTexts(m_vecQXData, m_nPeriod, start, end, barDate)) {
    out->push_back(QXEventMark{std::move(text), RECT{}});
  }
}

void CKLineChartPanelUI::ShowTipWindow(POINT pt, const std::wstring& text) {
  if (!m_hWnd || text.empty()) return;
  CKToolTip* tip = GetKToolTip(m_hWnd);
  if (!tip || !tip->GetHWND()) return;
  tip->SetTipText(text);
  POINT screen{pt.x + left, pt.y + top};
  ::ClientToScreen(m_hWnd, &screen);
  ::SetWindowPos(tip->GetHWND(), nullptr, screen.x, screen.y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (!::IsWindowVisible(tip->GetHWND())) ::ShowWindow(tip->GetHWND(), SW_SHOWNOACTIVATE);
}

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

// A failed query drops whatever was written into the vector, so callers see either a full list or
// an empty one. The sort puts the records in ascending lDate order, and being stable it leaves
// records of the same date in the order the store gave them.
std::vector<kline::QXRecord> kline::LoadQXRecords(int16_t market, const std::string& code) {
  std::vector<kline::QXRecord> records;
  if (!CPTDBEngine::GetInstance()->GetQXInfo(market, code, records)) records.clear();
  std::stable_sort(records.begin(), records.end(),
                   [](const kline::QXRecord& a, const kline::QXRecord& b) { return a.lDate < b.lDate; });
  return records;
}

bool CKLineChartPanelUI::GetQXData() { return m_bars.LoadQXRecords(); }

bool CKLineChartPanelUI::GetShareChgData() { return m_bars.LoadShareChanges(); }

void CKLineChartPanelUI::SetQXType(int type) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // SetQXType returning false ends the call before any map is switched. On true, the shown maps
  // are repointed first, so that ResetCurShowData already works on the new selection.
  if (!m_bars.SetQXType(type)) return;
  SelectShownBars();
  ResetCurShowData(true);
}

// Works in two modes. With `date` equal to INT_MAX it adjusts `bar` in place and hands `price`
// back unchanged; with any other date it ignores `bar` and returns the adjusted price. For
// kQXNone, or without records, `price` comes back as it was and `bar` is not touched.
double CKLineChartPanelUI::TQData(int64_t date, KLineBar* bar, int type, double price) {
  if (type == kline::kQXNone) return price;
  if (m_bars.QXRecords().empty()) {
    fw::log::LogWarning(L"CKLineChartPanelUI::TQData,权息数据 m_vecQXData is empty!");
    return price;
  }
  if (date == INT_MAX) {
    if (bar) kline::AdjustBarPrices(m_bars.QXRecords(), type, bar);
    return price;
  }
  return kline::AdjustPrice(m_bars.QXRecords(), type, date, price, false);
}

// Adjusts with the overlay's own records instead of the chart's, because an overlay is a different
// security.
void CKLineChartPanelUI::TQDataOverlay(KLineBar* bar, int type, const KLineOverlay& overlay) {
  if (overlay.qx.empty()) {
    fw::log::LogWarning(L"CKLineChartPanelUI::TQDataOverlay,权息数据 m_vecQXData is empty!");
    return;
  }
  kline::AdjustBarPrices(overlay.qx, type, bar);
}

void CKLineChartPanelUI::TQDataBar(KLineBar* bar, int type, const std::vector<kline::QXRecord>& records) {
  if (records.empty()) {
    fw::log::LogWarning(L"CKLineChartPanelUI::TQData,权息数据 vecQXData is empty!");
    return;
  }
  kline::AdjustBarPrices(records, type, bar);
}

bool CKLineChartPanelUI::TQVolData(int type, KLineBar* bar) {
  return bar && kline::AdjustBarVolume(m_bars.TotalShares(), type, bar);
}

bool CKLineChartPanelUI::TQBarMap(KLineBarMap& bars, int type) {
  if (m_bars.QXRecords().empty()) {
    fw::log::LogWarning(L"CKLineChartPanelUI::TQData,权息数据 m_vecQXData is empty!");
    return false;
  }
  return kline::AdjustBarMap(m_bars.QXInputsFor(m_bars.QXRecords(), true), type, bars);
}

bool CKLineChartPanelUI::TQOverlayBarMap(KLineBarMap& bars, int type, const KLineOverlay& overlay) {
  if (overlay.qx.empty()) {
    fw::log::LogWarning(L"CKLineChartPanelUI::TQDataOverlay,权息数据 m_vecQXData is empty!");
    return false;
  }
  // The inputs come from the chart but are bent to the overlay: its own records and no day bars. A
  // period other than kPeriodDay is capped at 5, so 8 goes in as 5 while 3 stays 3.
  kline::QXInputs in = m_bars.QXInputsFor(overlay.qx, false);
  in.period = kline::kPeriodDay == m_bars.Period() ? m_bars.Period() : std::min(m_bars.Period(), 5);
  in.days = nullptr;
  return kline::AdjustBarMap(in, type, bars);
}

void CKLineChartPanelUI::ResetQXData() { m_bars.ResetAdjusted(); }

bool CKLineChartPanelUI::AddQXData(KLineBarMap bars) { return m_bars.AddAdjusted(bars); }

bool CKLineChartPanelUI::AddQXDataOverLay(KLineOverlay& overlay, const KLineBarMap& bars) {
  if (overlay.qx.empty()) {
    fw::log::LogWarning(L"CKLineChartPanelUI::AddQXDataOverLay,权息数据 m_vecQXData is empty!");
    return false;
  }
  kline::QXInputs in = m_bars.QXInputsFor(overlay.qx, false);
  // Overlay bars are merged as day bars whatever period the chart shows. Both directions are
  // filled at once, so a later change of type only needs SelectShownBars to pick another map.
  in.period = kline::kPeriodDay;
  in.days = nullptr;
  kline::MergeAdjusted(in, kline::kQXForward, overlay.bars, bars, &overlay.barsFwd);
  kline::MergeAdjusted(in, kline::kQXBackward, overlay.bars, bars, &overlay.barsBack);
  return true;
}

// Must run again after each change of the adjustment type, since `shown` is a pointer to one of
// three maps inside the same KLineOverlay. It is good only while that object stays in place.
void CKLineChartPanelUI::SelectShownBars() {
  m_bars.SelectShown();
  const int type = m_bars.QXType();
  for (auto& entry : m_mapOverlay) {
    KLineOverlay& o = entry.second;
    if (o.qx.empty()) {
      // Without records AddQXDataOverLay refuses to fill the adjusted maps, so the raw bars are
      // shown for every type.
      o.shown = &o.bars;
    } else {
      o.shown = type == kline::kQXForward ? &o.barsFwd : type == kline::kQXBackward ? &o.barsBack : &o.bars;
    }
  }
}

void CKLineChartPanelUI::BuildQXEventTexts(int64_t start, int64_t end, std::vector<QXEventMark>* out) const {
  // A null `out` is ignored; otherwise old marks are cleared first, so no match leaves an empty
  // list. Each new mark starts with an all-zero rectangle.
  if (!out) return;
  out->clear();
  const int32_t barDate = static_cast<int32_t>(start);
  for (std::wstring& text : kline::BuildQXEventTexts(m_bars.QXRecords(), m_bars.Period(), start, end, barDate)) {
    out->push_back(QXEventMark{std::move(text), RECT{}});
  }
}

void CKLineChartPanelUI::ShowTipWindow(POINT pt, const std::wstring& text) {
  // An empty text returns early and does not hide a tip that is already visible.
  if (!m_hWnd || text.empty()) return;
  CKToolTip* tip = GetKToolTip(m_hWnd);
  if (!tip || !tip->GetHWND()) return;
  tip->SetTipText(text);
  // `pt` is relative to the chart, so the chart's left and top are added to get window client
  // coordinates before the conversion to screen.
  POINT screen{pt.x + left, pt.y + top};
  ::ClientToScreen(m_hWnd, &screen);
  ::SetWindowPos(tip->GetHWND(), nullptr, screen.x, screen.y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (!::IsWindowVisible(tip->GetHWND())) ::ShowWindow(tip->GetHWND(), SW_SHOWNOACTIVATE);
}

// CKLineChartPanelUI: how long each indicator is on show, for the usage statistics. A span
// starts when the indicator first appears in a region and ends, reported once, when it leaves
// or when the chart turns to another security.
#include <ctime>

#include "shell/behavior_telemetry.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"

namespace {

// The clock can be replaced through m_fnNow; without one, time is in whole seconds.
int64_t KzuNow(const std::function<int64_t()>& now) { return now ? now() : static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

// Compares the shown names with the open records: a new name opens a span, a known one keeps its
// start, and a missing one is reported and erased. A name shown at 100 and gone at 160 is reported
// once with those two times.
void CKLineChartPanelUI::UpdateZBUsage(const std::set<std::wstring>& names) {
  const int64_t now = KzuNow(m_fnNow);
  for (const auto& name : names) {
    if (m_mapZBUsage.count(name)) continue;
    IndicatorUsageRecord record;
    record.name = name;
    record.start = now;
    record.market = m_nMarket;
    record.code = m_strCode;
    record.stockName = m_strName;
    m_mapZBUsage.emplace(name, record);
  }
  for (auto it = m_mapZBUsage.begin(); it != m_mapZBUsage.end();) {
    if (names.count(it->first)) {
      ++it;
      continue;
    }
    it->second.end = now;
    if (m_fnReportUsage) {
      m_fnReportUsage(it->second);
    } else {
      ReportChartStockEvent(it->second.name, it->second.start, now, it->second.market, it->second.code,
                            it->second.stockName);
    }
    // erase returns the next element, so the loop must not advance the iterator itself here.
    it = m_mapZBUsage.erase(it);
  }
}

// Splits each open span at one moment: the old part is reported before market, code and name are
// overwritten, so it still belongs to the previous security, and the new part starts at the same
// time.
void CKLineChartPanelUI::RestartZBUsage() {
  const int64_t now = KzuNow(m_fnNow);
  for (auto& entry : m_mapZBUsage) {
    IndicatorUsageRecord& record = entry.second;
    record.end = now;
    if (m_fnReportUsage) {
      m_fnReportUsage(record);
    } else {
      ReportChartStockEvent(record.name, record.start, now, record.market, record.code, record.stockName);
    }
    record.start = now;
    record.end = 0;
    record.market = m_nMarket;
    record.code = m_strCode;
    record.stockName = m_strName;
  }
}

// During intraday periods the open spans are left as they are, neither ended nor extended with new
// names.
void CKLineChartPanelUI::RefreshZBUsage() {
  if (!m_pZBRegionList || kline::IsIntradayPeriod(m_nPeriod)) return;
  std::set<std::wstring> names;
  for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) {
    const std::wstring name = RegionFirstZB(i);
    if (!name.empty()) names.insert(name);
  }
  UpdateZBUsage(names);
}

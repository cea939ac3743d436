// CKLineChartPanelUI: the two read-outs of a full chart. The bar-information window lists the
// bar under the cross cursor; the interval statistics summarise a dragged interval of bars and
// hand it to the gene page. The windows are the common layer's; this file computes what they
// show.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "charts/common/chart_draw.h"
#include "charts/kline/khis_tline_dlg.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

namespace {

constexpr uint32_t kInfoFall = 0xFF0FBA0F;
constexpr uint32_t kInfoRise = 0xFFEA2827;
constexpr uint32_t kInfoFlat = 0xFFBCBFC4;

// The comparison is exact, without a tolerance: only a value equal to the reference gets the flat
// colour.
uint32_t KlInfoColour(double value, double reference) {
  return value < reference ? kInfoFall : value > reference ? kInfoRise : kInfoFlat;
}

// For short texts only: the result with its terminator has to fit into 256 wide characters.
std::wstring KlFormat(const wchar_t* format, ...) {
  wchar_t buffer[256];
  va_list args;
  va_start(args, format);
  vswprintf(buffer, 256, format, args);
  va_end(args);
  return buffer;
}

// The code-table types that have a turnover: stocks and funds traded on the exchanges.
bool KlHasTurnover(int16_t type) {
  return type == 2 || type == 3 || type == 4 || type == 7 || type == 8 || type == 9 || type == 10 ||
         (type >= 70 && type <= 75);
}

// The store's invalid marker counts as 0, so one missing field does not spoil an interval sum.
double KlValid(double v) { return v == data_center::structs::kInvalidDouble ? 0 : v; }

}  // namespace

// Builds the rows in display order; an index without a bar gives an empty list. Colours and
// changes are measured against the close of the previous shown bar, and bar 0 falls back to its
// own dPreClose.
std::vector<FxtInfoItem> CKLineChartPanelUI::BarInfoRows(int bar) const {
  std::vector<FxtInfoItem> rows;
  const KLineBar* b = GetShowBar(bar);
  if (!b) return rows;
  const KLineBar* prev = bar > 0 ? GetShowBar(bar - 1) : nullptr;
  const double ref = prev ? prev->dClose : b->dPreClose;
  // INT_MAX means that no region is hovered; region 0 then supplies the number of decimals.
  const int region = m_nHoverRegion == INT_MAX ? 0 : m_nHoverRegion;
  // The format is built in two steps: with 2 decimals this yields "%.2lf", which the `price`
  // lambda then applies to each value.
  const std::wstring priceFormat = KlFormat(L"%%.%dlf", GetRegionDecimals(region, false));
  auto price = [&](double v) { return KlFormat(priceFormat.c_str(), v); };
  auto text = [](const wchar_t* key) { return StringBundle::GetText(key); };
  const int date = b->iDate;
  // iDate packs year, month and day as decimal digits, four, two and two, which the divisions and
  // remainders take apart.
  const int y = date / 10000, m = date / 100 % 100, d = date % 100;
  const std::wstring week = KLineWeekdayText(date);
  rows.push_back({text(L"IDR_TEXT_BIZ_DATE"),
                  IsDayPeriod() ? KlFormat(L"%.4d %.2d-%.2d %ls", y, m, d, week.c_str())
                                : KlFormat(L"%.2d-%.2d %ls", m, d, week.c_str()),
                  kInfoFlat});
  if (!IsDayPeriod()) {
    // shtMinute counts minutes from midnight: 570 is shown as 09:30.
    rows.push_back({text(L"IDR_TEXT_BIZ_TIME"), KlFormat(L"%.2d:%.2d", b->shtMinute / 60, b->shtMinute % 60), kInfoFlat});
  }
  rows.push_back({text(L"IDR_TEXT_BIZ_OPEN"), price(b->dOpen), KlInfoColour(b->dOpen, ref)});
  rows.push_back({text(L"IDR_TEXT_BIZ_HIGH"), price(b->dHigh), KlInfoColour(b->dHigh, ref)});
  rows.push_back({text(L"IDR_TEXT_BIZ_LOW"), price(b->dLow), KlInfoColour(b->dLow, ref)});
  rows.push_back({text(L"IDR_TEXT_BIZ_CLOSE"), price(b->dClose), KlInfoColour(b->dClose, ref)});
  // A reference of practically zero would make the division below meaningless, so both change rows
  // show dashes in the flat colour.
  const bool noRef = std::fabs(ref) <= 1e-6;
  const uint32_t changeColour = noRef ? kInfoFlat : KlInfoColour(b->dClose, ref);
  rows.push_back({text(L"IDR_TEXT_BIZ_ZHANGDIE_E"), noRef ? L"---" : price(b->dClose - ref), changeColour});
  rows.push_back({text(L"IDR_TEXT_BIZ_ZHANGDIEFU"),
                  noRef ? L"---" : KlFormat(L"%.2lf%%", (b->dClose - ref) / ref * 100), changeColour});
  rows.push_back({text(L"IDR_TEXT_BIZ_CHENGJIAOLIANG"), FormatValueWithUnit(static_cast<double>(b->lVolume)), kInfoFlat});
  rows.push_back({text(L"IDR_TEXT_BIZ_CHENGJIAO_E"), FormatValueWithUnit(b->dAmount), kInfoFlat});
  data_center::MarketCodeInfo entry;
  // The turnover row appears only if the code table knows the security and its type passes
  // KlHasTurnover. If the row applies but the share count is missing, not positive or unknown, it
  // shows dashes.
  if (!m_strCodeA.empty() &&
      data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(m_nMarket, m_strCodeA, entry) &&
      KlHasTurnover(entry.shtType)) {
    const kline::ShareChgRecord* shares = FindTradableShares(date);
    // A volume of 5000 against a count of 1000000 gives 0.005 * 10000, shown as 50.00%.
    rows.push_back({text(L"IDR_TEXT_BIZ_HUANSHOULV"),
                    shares && shares->count > 0 && shares->count != kline::kUnknownShares
                        ? KlFormat(L"%.2f%%", static_cast<double>(b->lVolume) / static_cast<double>(shares->count) * 10000)
                        : L"---",
                    kInfoFlat});
  }
  return rows;
}

void CKLineChartPanelUI::UpdateBarInfo() {
  if (m_nShowMode != 0 || ShowBarCount() == 0 || !s_bCrossCursorOn || !m_hWnd) return;
  // The cursor bar wins when it is set; otherwise the bar is found from the mouse position.
  const int bar = m_nCursorBar != INT_MAX ? m_nCursorBar : XToIndex(m_ptMouse.x);
  if (bar == INT_MAX) return;
  // The live bar changes under a still cursor: only it is rebuilt when the bar stays.
  if (bar == m_nInfoIndex && bar != ShowBarCount() - 1) return;
  m_nInfoIndex = bar;
  FxtInfoFrame* frame = GetFxtInfoFrame(m_hWnd);
  if (!frame) return;
  frame->SetInfoItems(BarInfoRows(bar));
  // The window is placed only when it goes from hidden to visible. While it stays visible just its
  // rows change, so it does not jump back with every bar.
  if (!::IsWindowVisible(frame->GetHWND())) {
    frame->ShowFrame();
    POINT p{left, top + 20};
    ::ClientToScreen(m_hWnd, &p);
    frame->MoveTo(p.x, p.y);
  }
}

void CKLineChartPanelUI::HideFxtInfoFrame() {
  if (m_nShowMode != 0) return;
  // Forgetting the index is what lets the window return: with the old value kept, UpdateBarInfo
  // would stop early on the same bar and leave the window hidden.
  m_nInfoIndex = INT_MAX;
  FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
  if (frame && ::IsWindow(frame->GetHWND())) {
    frame->ClearMouseOver();
    ::ShowWindow(frame->GetHWND(), SW_HIDE);
  }
}

// Summarises the bars from `s` to `e`, both included, and expects `s` not to exceed `e`. When an
// end bar or `out` is missing it returns false before writing anything.
bool CKLineChartPanelUI::BuildIntervalStat(int s, int e, IntervalStatData* out) {
  const KLineBar* first = GetShowBar(s);
  const KLineBar* last = GetShowBar(e);
  if (!first || !last || !out) return false;
  IntervalStatData& d = *out;
  d = IntervalStatData{};
  d.name = m_strName;
  d.code = m_strCode;
  auto stamp = [&](const KLineBar& b) {
    const int y = b.iDate / 10000, m = b.iDate / 100 % 100, day = b.iDate % 100;
    return IsDayPeriod() ? KlFormat(L"%.4d-%.2d-%.2d", y, m, day)
                         : KlFormat(L"%.2d-%.2d %.2d:%.2d", m, day, b.shtMinute / 60, b.shtMinute % 60);
  };
  d.begin_time = stamp(*first);
  d.end_time = stamp(*last);
  // Stricter than IsDayPeriod(), which only picks the time format: money flow and overlay
  // comparisons are filled for kPeriodDay alone.
  const bool dayPeriod = m_nPeriod == kline::kPeriodDay;
  double high = first->dHigh, low = first->dLow, closes = 0;
  for (int i = s; i <= e; ++i) {
    const KLineBar* b = GetShowBar(i);
    if (!b) continue;
    high = std::max(high, b->dHigh);
    low = std::min(low, b->dLow);
    // Open and close within 1e-6 of each other count as flat, so rounding noise does not turn an
    // unchanged bar into a rise or fall.
    if (b->dClose - b->dOpen > 1e-6) {
      ++d.rising;
    } else if (b->dOpen - b->dClose > 1e-6) {
      ++d.falling;
    } else {
      ++d.flat;
    }
    closes += b->dClose;
    d.amount += b->dAmount;
    d.volume += b->lVolume;
    if (dayPeriod) {
      // The flow records are keyed by the bar's date; a bar without a record adds nothing to the
      // flow sums but still counts in volume and amount.
      const auto flow = m_mapMFlowDayEx.find(b->iDate);
      if (flow != m_mapMFlowDayEx.end()) {
        const kline::MoneyFlowRecord& r = flow->second;
        d.inflow += KlValid(r.dIn1) + KlValid(r.dIn2) + KlValid(r.dIn3) + KlValid(r.dIn4);
        d.outflow += KlValid(r.dOut1) + KlValid(r.dOut2) + KlValid(r.dOut3) + KlValid(r.dOut4);
        d.main_buy += KlValid(r.dExt2);
        d.main_sell += KlValid(r.dExt3);
        d.net_main += KlValid(r.dMainNet);
      }
    }
  }
  // Both ends count: s = 10 and e = 14 make 5 bars.
  d.bar_count = e - s + 1;
  d.start_price = first->dPreClose;
  d.end_price = last->dClose;
  d.high = high;
  d.low = low;
  // For codes that IsBlock or IsZhiShu accepts, the average is the plain mean of the closes.
  // Others get a volume-weighted price: an amount of 2000000 over a volume of 1000 gives 2000,
  // divided by 100 is 20. Zero volume gives 0 instead of a division by zero.
  if (stockcategory::IsBlock(m_nMarket, m_strCode) || stockcategory::IsZhiShu(m_nMarket, m_strCode)) {
    d.average = closes / d.bar_count;
  } else {
    d.average = d.volume > 0 ? d.amount / static_cast<double>(d.volume) / 100 : 0;
  }
  d.change = last->dClose - first->dOpen;
  // Without a positive previous close neither ratio has a meaning: the window shows "--".
  if (first->dPreClose > 0) {
    // Both values are fractions, not percentages. With a previous close of 10, a last close of 11,
    // a high of 12 and a low of 9, the change ratio is 0.1 and the amplitude 0.3.
    d.change_ratio = (last->dClose - first->dPreClose) / std::fabs(first->dPreClose);
    d.amplitude = std::fabs((high - low) / first->dPreClose);
  }
  // The two shares add up to 1, for example 30 in and 10 out give 0.75 and 0.25. With no flow at
  // all they keep their initial values.
  if (dayPeriod && std::fabs(d.inflow + d.outflow) > 1e-6) {
    d.inflow_ratio = d.inflow / (d.inflow + d.outflow);
    d.outflow_ratio = d.outflow / (d.inflow + d.outflow);
  }
  // The retail side is not summed from records; it is what the main side leaves of the total
  // amount, and its net is the main net with the sign turned.
  d.retail_buy = d.amount - d.main_buy;
  d.retail_sell = d.amount - d.main_sell;
  d.net_retail = -d.net_main;
  d.gene_allowed = dayPeriod ? 1 : 0;
  if (dayPeriod) {
    const int64_t startKey = GetShowBarKey(s), endKey = GetShowBarKey(e);
    for (const auto& entry : m_mapOverlay) {
      const KLineOverlay& overlay = entry.second;
      // This has to be a copy, because the loop below rewrites dPreClose and the overlay's own
      // bars must not change.
      KLineBarMap bars = overlay.shown ? *overlay.shown : overlay.bars;
      const KLineBar* before = nullptr;
      for (auto& bar : bars) {
        // Each previous close is taken from the bar before it in the same map, so the ratio
        // follows the shown, possibly adjusted, series. The first bar keeps its own value.
        if (before) bar.second.dPreClose = before->dClose;
        before = &bar.second;
      }
      IntervalStatData::Comparison comparison;
      comparison.name = overlay.name;
      if (comparison.name.empty()) {
        std::string name;
        if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(overlay.market, overlay.code, name)) {
          comparison.name = AnsiToWide(name);
        }
      }
      // lower_bound takes the first overlay bar at or after each key, so a day the overlay lacks
      // is replaced by its next one. If the overlay ends before either key, no ratio is set. A
      // previous close of 20 and an end close of 25 give 0.25.
      const auto a = bars.lower_bound(startKey), b = bars.lower_bound(endKey);
      if (a != bars.end() && b != bars.end() && a->second.dPreClose > 0) {
        comparison.ratio =
            static_cast<float>((b->second.dClose - a->second.dPreClose) / std::fabs(a->second.dPreClose));
      }
      d.comparisons[entry.first] = comparison;
    }
  }
  return true;
}

// The dialog learns its owner chart even when no interval is selected; in that case its former
// data stays. `place` also moves it to the chart's default spot, without resizing or activating
// it.
void CKLineChartPanelUI::ShowIntervalStatistics(bool place) {
  if (!m_hWnd) return;
  CIntervalStatisticsDlg* dlg = GetIntervalStatisticsDlg(m_hWnd);
  if (!dlg) return;
  dlg->SetOwnerChart(this);
  IntervalStatData data;
  if (m_nIntervalStart == INT_MAX || m_nIntervalEnd == INT_MAX ||
      !BuildIntervalStat(m_nIntervalStart, m_nIntervalEnd, &data)) {
    return;
  }
  dlg->SetData(data);
  dlg->ShowMoneyFlow(m_nPeriod == kline::kPeriodDay);
  if (place) {
    POINT p{left + 70, top + 250};
    ::ClientToScreen(m_hWnd, &p);
    ::SetWindowPos(dlg->GetHWND(), nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CKLineChartPanelUI::OpenGeneResult() {
  const int64_t startKey = GetShowBarKey(m_nIntervalStart), endKey = GetShowBarKey(m_nIntervalEnd);
  // Both ends need a positive bar key, otherwise nothing is opened.
  if (startKey <= 0 || endKey <= 0) return;
  global::IPageTagHandler* handler = FindPageTagHandler(m_hWnd);
  // The handler found for this window has priority; the default one serves when there is none.
  if (!handler) handler = GetDefaultPageTagHandler();
  if (!handler) {
    fw::log::LogWarning("CKLineChartPanelUI::OpenGeneResult, no page handler, market:%d shareCode:%s", m_nMarket,
                        m_strCodeA);
    return;
  }
  handler->ShowGeneResult(static_cast<uint16_t>(m_nMarket), m_strName, m_strCode, startKey, endKey);
}

void CKLineChartPanelUI::SetMarkRange(int64_t startKey, int64_t endKey, bool flag) {
  m_nMarkStartKey = startKey;
  m_nMarkEndKey = endKey;
  m_bMarkRange = flag;
  // The layer is marked dirty before the repaint is requested, because the range has changed what
  // it has to show.
  m_bLayerDirty = true;
  Invalidate();
}

// The interval is moved first, so the statistics are computed for the new ends; passing false
// leaves the window where it stands.
void CKLineChartPanelUI::NudgeInterval(int kind) {
  ChangeIntervalDate(kind);
  ShowIntervalStatistics(false);
}

void CKLineChartPanelUI::ResetIntervalSel() {
  ResetIntervalSelect();
  Invalidate();
}

void CKLineChartPanelUI::ExtractGene() { OpenGeneResult(); }

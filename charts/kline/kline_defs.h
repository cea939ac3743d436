// The K-line chart's shared vocabulary: the period codes with their request sizes, names,
// captions and x-axis label gaps; the per-period bar store; the history request kinds; the
// configuration record that multi-chart hosts copy between charts; the host's listener; and the
// calendar of bars (which bar of a period a date or a minute falls into).
//
// "Today" of the chart is one start date, taken from the local clock on first use; tests set
// their own.
//
// Thread safety: the tables are filled once on the UI thread and read-only afterwards; the
// calendar functions are pure.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <string>

#include "data_center/structs/kline_records.h"

using KLineBar = data_center::structs::KLineBar;
using KLineBarMap = std::map<int64_t, KLineBar>;

// The kind of the last history request; it decides where the shown window goes when the bars
// arrive.
namespace KLStruct {
enum Type : int32_t { eHisDataNone = 0, ePushRegist = 1, eZoomIn = 2, eShiftLeft = 3, eDragLeft = 4 };
}

// The bars of one period and its pending request ids (INT_MAX: none pending).
struct CycleData {
  KLineBarMap bars;
  int32_t nHisReqID = INT_MAX;
  int32_t nSyncPushReqID = INT_MAX;
};

namespace kline {

constexpr int kPeriodDay = 0;
constexpr int kPeriodMin1 = 1;
constexpr int kPeriodMin5 = 2;
constexpr int kPeriodMin15 = 3;
constexpr int kPeriodMin30 = 4;
constexpr int kPeriodMin60 = 5;
constexpr int kPeriodWeek = 7;
constexpr int kPeriodMonth = 8;
constexpr int kPeriodSeason = 9;
constexpr int kPeriodYear = 10;
constexpr int kPeriodIntraday = 100;
constexpr int kPeriodMultiDay = 101;
constexpr int kPageSize = 300;
constexpr int kDayBaseCount = 1000;
constexpr int kShownFull = 120;
constexpr int kShownCompact = 60;
// The fewest bars a zoom leaves in the window.
constexpr int kMinShownBars = 35;
constexpr int kTrimKeep = 301;

// 0-5 and 7-10.
bool IsKLinePeriod(int period);
// 0 and 7-10: bars are keyed by trading day.
bool IsDayLikePeriod(int period);
// 7-10.
bool IsLongPeriod(int period);
bool IsIntradayPeriod(int period);
// The bars one push registration asks for: 2, 6, 19, 38, 75 for the minute periods, else 300.
int RequestCount(int period);

// The chart's today (yyyymmdd). A test date wins until it is set back to 0.
int Today();
void SetTodayForTesting(int date);
inline int64_t DayKey(int date) { return static_cast<int64_t>(date) * 10000; }

// Seconds since 1970-01-01 00:00 UTC of a date and an hhmmss time read as UTC; -1 for no date.
int64_t MakeUtcSeconds(int yyyymmdd, int hhmmss);
// The bar of `period` that `t` falls into: a date (yyyymmdd) for the day-like periods (the day,
// the Monday of the week, the first of month, season or year; 0 for a week date that is no
// date), seconds for the minute periods (the end of the minute bucket), 0 for any other period.
int64_t BarBucketOf(int period, int64_t t);

// The process-wide name tables ("klineday" -> 0, "frontqx" -> 1, ...) and the x-axis label
// gaps; filled once by the first chart.
void InitKLineStaticTables();
const std::map<std::wstring, int>& PeriodNameTable();
const std::map<std::wstring, int>& QXNameTable();
// The label gap of the first entry whose width limit is greater than `barWidth`; 0 when none.
int LabelGapOf(int period, double barWidth);

}  // namespace kline

// The caption of a period from the text bundle; empty for codes without one. The text lives in
// one process-wide string: copy it before asking again.
const std::wstring& GetPeriodCaption(int period);

// What multi-chart hosts copy from one chart into another.
struct KLineConfig {
  int32_t nDayNum = 1;
  int32_t nQXType = 1;
  int32_t nPeriod = 0;
  uint8_t bCrossCursor = 0;
};

class IKLineConfigInterface {
 public:
  virtual bool GetConfig(KLineConfig* config) = 0;
  virtual bool SetConfig(const KLineConfig& config) = 0;

 protected:
  ~IKLineConfigInterface() = default;
};

// The host's listener, given to a chart as the owner value of CBaseLine::SetOwner.
class IChartInfoChangedInterface {
 public:
  // The chart's security changed.
  virtual void OnChartInfoChanged() = 0;
  // The chart's period is `period` (also when it did not change).
  virtual void OnChartPeriodChanged(int period) = 0;
  // The user paged the chart's security forward or back; no chart sends it yet, so hosts that
  // page their list keep the default.
  virtual void OnChartPageScroll(bool forward) { (void)forward; }

 protected:
  ~IChartInfoChangedInterface() = default;
};

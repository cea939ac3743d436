/*
 * Turns the counters of a statistics quote into bar segments, marked-up label texts and a heat
 * percentage. Both Summarize functions pick their counts by index and hand them to Bar, which
 * works out the shares against a base and has the texts written. The breadth side takes its base
 * from the record and so may have no result; the break side uses a constant one. No state is kept
 * between calls.
 */
#include "panels/market/picking/trend/trend_summaries.h"

#include <cstdio>

#include "base/text/string_util.h"
#include "base/util/date_number_format.h"

namespace trend {

namespace {

constexpr DWORD kRed = 0xffea2827;
constexpr DWORD kGrey = 0xff666666;
constexpr DWORD kGreen = 0xff61c869;
// The securities "888003" is read against.
constexpr double kBreakBase = 3000.0;

std::wstring UpText(const wchar_t* what, int32_t count, double percent) {
  wchar_t buf[256];
  std::swprintf(buf, 256, L"{f 1601}{c #EA2827}%d{/c}{/f} {f 1400}{c #BCBFC4} %ls %ls{/c}{/f}", count, what,
                PercentText(percent).c_str());
  return buf;
}

std::wstring DownText(const wchar_t* what, int32_t count, double percent) {
  wchar_t buf[256];
  std::swprintf(buf, 256, L"{f 1400}{c #BCBFC4}%ls %ls {/c}{/f} {f 1601}{c #61C869}%d{/c}{/f}",
                PercentText(percent).c_str(), what, count);
  return buf;
}

// Grey is what the two counts leave of |base|, which must not be zero because both shares divide
// by it. With up 120, down 80 and base 3000 the segments are 120, 2800 and 80, and the shares read
// "4%" and "2.67%".
SummaryBar Bar(const wchar_t* upWhat, int32_t up, const wchar_t* downWhat, int32_t down, double base) {
  SummaryBar bar;
  bar.segments = {{static_cast<double>(up), kRed}, {base - down - up, kGrey}, {static_cast<double>(down), kGreen}};
  bar.upText = UpText(upWhat, up, up * 100.0 / base);
  bar.downText = DownText(downWhat, down, down * 100.0 / base);
  return bar;
}

}  // namespace

std::wstring PercentText(double percent) { return TrimTrailingZeros(FormatDecimal(2, percent)) + L"%"; }

std::optional<BreadthSummary> SummarizeBreadth(const data_center::structs::HStockHq& quote) {
  const auto& ext = quote.hqExt;
  const int32_t total = ext.iCount[0];
  // A total of zero would otherwise be the divisor of the shares and of the heat.
  if (total <= 0) return std::nullopt;
  const int32_t rising = ext.iCount[3], flat = ext.iCount[1], falling = ext.iCount[4];
  const int32_t upper = ext.iCount[2], lower = ext.iExtStat[0];
  BreadthSummary s;
  s.upDown = Bar(L"上涨", rising, L"下跌", falling, total);
  // The grey share of the breadth bar is the flat count itself, not the rest of the total.
  s.upDown.segments[1].value = flat;
  s.limits = Bar(L"涨停", upper, L"跌停", lower, total);
  s.heat = rising * 100.0 / total;
  wchar_t buf[32];
  // The empty precision rounds to a whole number: 1250 rising of 3000 give 41.67 and the text
  // "42%".
  std::swprintf(buf, 32, L"%0.f%%", s.heat);
  s.heatText = buf;
  return s;
}

BreakSummary SummarizeBreaks(const data_center::structs::HStockHq& quote) {
  const auto& ext = quote.hqExt;
  BreakSummary s;
  s.highLow = Bar(L"创新高", ext.iExtStat[7], L"创新低", ext.iExtStat[8], kBreakBase);
  s.ma5 = Bar(L"上穿MA5", ext.iExtStat[9], L"下穿MA5", ext.iExtStat[10], kBreakBase);
  return s;
}

}  // namespace trend

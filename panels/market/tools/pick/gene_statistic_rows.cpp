/*
 * Turns one gene-extraction summary into titled rows of ready-made text, taking each measure's
 * figures for 3, 5, 10 and 20 days.
 */
#include "panels/market/tools/pick/gene_statistic_rows.h"

#include <cwchar>

namespace gene_analysis {

namespace {

// Rounds without scaling: 12.3 gives "12.30" and 0.5 gives "0.50". The size passed is in wide
// characters, not bytes.
std::wstring Percent(double value) {
  wchar_t text[64] = {};
  std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%.2f", value);
  return text;
}

GeneStatisticRow Row(const wchar_t* title, double day3, double day5, double day10, double day20) {
  return GeneStatisticRow{title, Percent(day3), Percent(day5), Percent(day10), Percent(day20)};
}

}  // namespace

std::vector<GeneStatisticRow> GeneStatisticRows(const data_web_signal::GeneExtractSummary& s) {
  return {
      Row(L"平均最高收益%", s.maxProfitDay3, s.maxProfitDay5, s.maxProfitDay10, s.maxProfitDay20),
      Row(L"平均收益%", s.avgProfitDay3, s.avgProfitDay5, s.avgProfitDay10, s.avgProfitDay20),
      Row(L"成功%", s.successedRatioDay3, s.successedRatioDay5, s.successedRatioDay10, s.successedRatioDay20),
  };
}

}  // namespace gene_analysis

/*
 * Formats one match row into display strings; a date of fewer than eight digits leaves its side of
 * the range blank, and a similarity of 0.9234 reads 92.34%.
 */
#include "panels/market/tools/pick/gene_match_labels.h"

#include <cwchar>

#include "panels/market/tools/pick/gene_dates.h"

namespace gene_analysis {

GeneMatchLabels MatchLabels(const HQGeneStockRowIndex& match) {
  GeneMatchLabels labels;
  labels.name_code = match.name + L" " + match.code;
  labels.interval = L"日期：" + FormatYmdDate(match.startDate) + L" 至 " + FormatYmdDate(match.endDate);
  wchar_t text[64] = {};
  std::swprintf(text, sizeof(text) / sizeof(text[0]), L"相似度：%.2f%%", match.similarity * 100);
  labels.similarity = text;
  return labels;
}

}  // namespace gene_analysis

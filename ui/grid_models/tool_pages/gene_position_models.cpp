/*
 * Shows two kinds of stock lists: matches of a gene search and stocks with position attributes. In
 * both, SetData rebuilds columns, rows and stored records, and must run before cells or sort keys
 * can show anything of a record. Later calls find the record by the row's market and code, and
 * GridModelHQBase answers for the columns the models do not fill themselves.
 */
#include "ui/grid_models/tool_pages/gene_position_models.h"

#include <cstdio>

#include "base/text/encoding.h"

namespace {

// The ids 158 to 166 must stay consecutive: the cell and sort code test them as one range, and
// SetData adds the return columns by counting from the first to the last.
constexpr int kSimilarity = 158;
constexpr int kStartDate = 159;
constexpr int kEndDate = 160;
constexpr int kFirstReturn = 161;
constexpr int kLastReturn = 166;
constexpr int kAttributes = 170;

// The return columns 161 to 166: best gain and worst loss of 3, 5 and 10 days.
double GeneReturn(const data_web_signal::GeneExtractItem& item, int column_id) {
  // The default stands for 166 alone, because both callers have already ruled out ids outside the
  // range and handled 158 to 160.
  switch (column_id) {
    case 161: return item.maxProfitDay3;
    case 162: return item.maxLossDay3;
    case 163: return item.maxProfitDay5;
    case 164: return item.maxLossDay5;
    case 165: return item.maxProfitDay10;
    default: return item.maxLossDay10;
  }
}

// The suffix goes in as an argument, not as part of the format, so a plain "%" needs no doubling.
std::wstring Fixed2(double value, const wchar_t* suffix = L"") {
  wchar_t text[64];
  swprintf(text, sizeof(text) / sizeof(text[0]), L"%.2f%ls", value, suffix);
  return text;
}

}  // namespace

// ---- Gene matches ----

void GridModelGeneStock::SetData(const std::vector<data_web_signal::GeneExtractItem>& items, bool without_returns) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapGeneItems.Clear();
  for (int id : {0, 1, kSimilarity, kStartDate, kEndDate}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  if (!without_returns) {
    for (int id = kFirstReturn; id <= kLastReturn; ++id) m_vecColumns.push_back(CopyGridColumn(id, L""));
  }
  for (const data_web_signal::GeneExtractItem& item : items)
    m_mapGeneItems.AddRow(m_vecRows, item.stock.market, item.stock.code, item);
}

data_web_signal::GeneExtractItem GridModelGeneStock::FindGeneItem(int16_t market, const std::string& code) const {
  return m_mapGeneItems.Find(market, code);
}

// The record is looked up by security, not by row position, so two rows of one security hand over
// the same match. The receiver must cast the pointer back to HQGeneStockRowIndex.
std::shared_ptr<void> GridModelGeneStock::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  const data_web_signal::GeneExtractItem item = FindGeneItem(record.shtMarket, record.sCode);
  auto index = std::make_shared<HQGeneStockRowIndex>();
  index->market = record.shtMarket;
  index->code = AnsiToWide(record.sCode);
  index->name = AnsiToWide(record.sName);
  index->startDate = item.startDate;
  index->endDate = item.endDate;
  index->similarity = item.similarity;
  return index;
}

GridCellData GridModelGeneStock::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                 const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  if (column_id < kSimilarity || column_id > kLastReturn) return cell;
  const data_web_signal::GeneExtractItem item = FindGeneItem(row.shtMarket, row.sCode);
  if (column_id == kSimilarity) {
    // The similarity is stored as a fraction: 0.873 shows as "87.30%". The sort key uses the
    // fraction itself, which gives the same order.
    cell.text = Fixed2(item.similarity * 100, L"%");
    cell.textColor = hq_colors::kRed;
  } else if (column_id == kStartDate || column_id == kEndDate) {
    cell.text = grid_models::PlainDateText(column_id == kStartDate ? item.startDate : item.endDate);
    cell.textColor = hq_colors::kPale;
  } else {
    // Printed unscaled and without a percent sign. The colour depends on the column, not on the
    // sign, so a best gain of -1.20 is still red.
    cell.text = Fixed2(GeneReturn(item, column_id));
    // Odd ids are the best gains, even ones the worst losses.
    cell.textColor = (column_id % 2) ? hq_colors::kRed : hq_colors::kGreen;
  }
  // Replaces the background the base chose, but just for the match columns; the others have
  // returned above with the base's.
  cell.bgColor = 0;
  return cell;
}

// The validity is set after the branch, so it also overrides the base's verdict for the code and
// name columns.
GridSortKey GridModelGeneStock::GetSortValue(int row, int column_id) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, column_id);
  if (row >= 0 && row < GetRowCount() && column_id >= kSimilarity && column_id <= kLastReturn) {
    const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
    const data_web_signal::GeneExtractItem item = FindGeneItem(record.shtMarket, record.sCode);
    if (column_id == kSimilarity) key = GridSortKey::Double(item.similarity);
    else if (column_id == kStartDate) key = GridSortKey::Int(item.startDate);
    else if (column_id == kEndDate) key = GridSortKey::Int(item.endDate);
    else key = GridSortKey::Double(GeneReturn(item, column_id));
  }
  // Every row of a match list has a value in every column.
  key.valid = true;
  return key;
}

// ---- Position attributes ----

GridModelKaWeiStock::GridModelKaWeiStock() : AShareFedModel(L"GridModelKaWeiStock") {}

void GridModelKaWeiStock::SetData(const std::vector<KaWeiStockItem>& items) {
  // All three are emptied together, so that no old row is left to look up a record that has been
  // dropped.
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapKaWeiItems.Clear();
  for (int id : {0, 1, 2, 3, 18, 16, kAttributes}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  for (const KaWeiStockItem& item : items) m_mapKaWeiItems.AddRow(m_vecRows, item.market, item.code, item);
}

KaWeiStockItem GridModelKaWeiStock::FindKaWeiItem(int16_t market, const std::string& code) const {
  return m_mapKaWeiItems.Find(market, code);
}

GridCellData GridModelKaWeiStock::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                  const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  if (column_id != kAttributes) return cell;
  // Each label is bracketed and followed by a space: A and B become "[A] [B] ". The text is joined
  // first and converted to wide characters once; a stock without attributes gets an empty cell.
  std::string labels;
  for (const std::string& label : FindKaWeiItem(row.shtMarket, row.sCode).attributes) labels += "[" + label + "] ";
  cell.text = AnsiToWide(labels);
  cell.textColor = hq_colors::kGrey;
  return cell;
}

// Orders stocks by how many attributes they have, not by the label text, so two stocks with three
// labels each rank equal whatever the labels say. Other columns, and rows outside the list, go to
// the base.
GridSortKey GridModelKaWeiStock::GetSortValue(int row, int column_id) {
  if (column_id != kAttributes || row < 0 || row >= GetRowCount()) return GridModelHQBase::GetSortValue(row, column_id);
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  return GridSortKey::Int(static_cast<int>(FindKaWeiItem(record.shtMarket, record.sCode).attributes.size()));
}

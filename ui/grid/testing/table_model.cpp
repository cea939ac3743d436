/*
 * Serves a grid from an in-memory table and logs the calls the grid makes on it. Rows own their
 * cells and user data, and the getters translate a stored cell into text, colours and format. Sort
 * reorders the rows themselves, so a row index kept elsewhere may point to different data
 * afterwards; only the current row and the selection passed in are remapped. The spy's overrides
 * here append to the call log first, subject to the painting switch for paint queries, and then
 * hand over to the table.
 */
#include "ui/grid/testing/table_model.h"

#include <algorithm>
#include <numeric>

#include "win32/format.h"

namespace grid_testing {

std::wstring TableCell::Display() const {
  switch (kind) {
    case Kind::kMissing: return L"---";
    case Kind::kInt: return platform::FormatW(L"%lld", static_cast<long long>(integer));
    case Kind::kNumber: return platform::FormatW(L"%.2f", number);
    case Kind::kText: return text;
  }
  return L"";
}

int TableModel::AddRow(std::vector<TableCell> cells, std::shared_ptr<void> user_data) {
  // Pads short rows with missing cells and cuts long ones, so each row has one cell per column.
  // The getters rely on this when they check a column against the column count only.
  cells.resize(columns_.size());
  rows_.push_back(Row{std::move(cells), std::move(user_data)});
  return static_cast<int>(rows_.size()) - 1;
}

void TableModel::RemoveRow(int row) {
  if (row >= 0 && row < GetRowCount()) rows_.erase(rows_.begin() + row);
}

std::vector<std::wstring> TableModel::ColumnTexts(int column) const {
  std::vector<std::wstring> out;
  // The column is not range-checked here, so it must exist.
  for (const Row& r : rows_) out.push_back(r.cells[static_cast<size_t>(column)].Display());
  return out;
}

int TableModel::GetColumnWidth(int column) {
  if (column < 0 || column >= GetColumnCount()) return 0;
  return columns_[static_cast<size_t>(column)].width;
}

int TableModel::GetHeaderData(int column, std::wstring& text, COLORREF& text_color, COLORREF& background,
                              UINT& format) {
  if (column >= GetColumnCount()) return 0;
  // A negative column asks for the heading above the row numbers. A column past the end returns
  // earlier and leaves the outputs untouched.
  if (column < 0) {
    text = L"序号";
    format = 0x25;
  } else {
    text = columns_[static_cast<size_t>(column)].title;
    format = columns_[static_cast<size_t>(column)].format;
  }
  text_color = RGB(188, 191, 196);
  background = RGB(37, 38, 42);
  return 0;
}

int TableModel::GetRowNumberData(int row, bool selected, std::wstring& text, COLORREF& text_color,
                                 COLORREF& background, UINT& format) {
  text = platform::FormatW(L"%d", row + 1);
  format = 0x25;
  text_color = RGB(188, 191, 196);
  background = selected ? grid_colors::kSelectedBack : grid_colors::kRowBack;
  return 0;
}

int TableModel::GetCellData(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                            COLORREF& background, UINT& format, bool& rich) {
  std::wstring image;
  // The image is dropped. The call is virtual, so a spy logs it as GetCellDataEx.
  return GetCellDataEx(row, column, selected, text, text_color, background, format, image, rich);
}

int TableModel::GetCellDataEx(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                              COLORREF& background, UINT& format, std::wstring& image, bool& rich) {
  // On -1 none of the outputs has been written.
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return -1;
  const TableCell& c = rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
  text = c.Display();
  text_color = c.kind == TableCell::Kind::kMissing ? RGB(153, 153, 153) : c.color;
  background = c.background;
  using namespace grid_colors;
  // A flash colour wins over the selection, so a price change stays visible on a selected row.
  // Otherwise selection replaces the cell's own background, and 0 falls back to the row colour.
  if (selected && background != kRiseFlash && background != kFallFlash) background = kSelectedBack;
  if (!selected && background == 0) background = kRowBack;
  format = c.format;
  image = c.image;
  rich = c.rich;
  return 0;
}

std::shared_ptr<void> TableModel::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  return rows_[static_cast<size_t>(row)].user_data;
}

namespace {
// -1, 0, 1 between two present cells of one column; texts compare by code point.
int Compare(const TableCell& a, const TableCell& b) {
  // One text cell is enough to compare as text; a number's text is empty unless set, so it sorts
  // before a non-empty text.
  if (a.kind == TableCell::Kind::kText || b.kind == TableCell::Kind::kText) return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
  const double x = a.kind == TableCell::Kind::kInt ? static_cast<double>(a.integer) : a.number;
  const double y = b.kind == TableCell::Kind::kInt ? static_cast<double>(b.integer) : b.number;
  return x < y ? -1 : (x > y ? 1 : 0);
}
}  // namespace

int TableModel::Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) {
  if (columns_.empty() || column < -1 || column >= GetColumnCount()) return -1;
  // Column -1, the row-number column, sorts by the first data column.
  if (column == -1) column = 0;
  const size_t col = static_cast<size_t>(column);
  std::vector<int> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
    const TableCell& a = rows_[static_cast<size_t>(l)].cells[col];
    const TableCell& b = rows_[static_cast<size_t>(r)].cells[col];
    const bool am = a.kind == TableCell::Kind::kMissing, bm = b.kind == TableCell::Kind::kMissing;
    // Decided before the direction is looked at, so missing cells come last in descending order
    // too.
    if (am || bm) return !am && bm;  // missing values last, in their old order
    const int c = Compare(a, b);
    return ascending ? c < 0 : c > 0;
  });
  std::vector<int> new_index(rows_.size());
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) {
    // Inverts the order: values 3, missing, 1 sorted ascending give order 2, 0, 1 and new indexes
    // 1, 2, 0, so a current row of 0 becomes 1.
    new_index[static_cast<size_t>(order[i])] = static_cast<int>(i);
    // Rows can be moved out only now, since the comparisons read them; each index occurs once in
    // the order, so no emptied row is read again.
    sorted.push_back(std::move(rows_[static_cast<size_t>(order[i])]));
  }
  rows_ = std::move(sorted);
  // An index outside the table, such as -1 for no current row, passes through unchanged.
  auto moved = [&](int row) { return row >= 0 && row < static_cast<int>(new_index.size()) ? new_index[static_cast<size_t>(row)] : row; };
  current_row = moved(current_row);
  for (int& r : multi_selection) r = moved(r);
  return 0;
}

int SpyModel::GetHeaderData(int column, std::wstring& text, COLORREF& tc, COLORREF& bg, UINT& f) {
  if (record_paint_queries) Rec("GetHeaderData", column);
  return TableModel::GetHeaderData(column, text, tc, bg, f);
}

int SpyModel::GetRowNumberData(int row, bool sel, std::wstring& text, COLORREF& tc, COLORREF& bg, UINT& f) {
  if (record_paint_queries) Rec("GetRowNumberData", row, sel);
  return TableModel::GetRowNumberData(row, sel, text, tc, bg, f);
}

int SpyModel::GetCellDataEx(int row, int column, bool sel, std::wstring& text, COLORREF& tc, COLORREF& bg, UINT& f,
                            std::wstring& image, bool& rich) {
  if (record_paint_queries) Rec("GetCellDataEx", row, column, sel);
  return TableModel::GetCellDataEx(row, column, sel, text, tc, bg, f, image, rich);
}

int SpyModel::DrawCell(int row, int column, HDC dc, const RECT& rect, bool selected, int reserved, bool hover,
                       int sort_state, HBITMAP arrow, const RECT* src, DuiLib::CPaintManagerUI* pm) {
  if (record_paint_queries) Rec("DrawCell", row, column, selected, hover, sort_state);
  return TableModel::DrawCell(row, column, dc, rect, selected, reserved, hover, sort_state, arrow, src, pm);
}

int SpyModel::Sort(int c, bool asc, int& cur, std::vector<int>& sel) {
  // Logged before sorting, because the sort overwrites the current row. Column 2, ascending,
  // current row 0 and three selected rows read "Sort(2,1,0,3)".
  Rec("Sort", c, asc, cur, static_cast<int>(sel.size()));
  return TableModel::Sort(c, asc, cur, sel);
}

std::vector<std::string> SpyModel::Names() const {
  std::vector<std::string> out;
  // Cuts at the first parenthesis, so "Sort(2,1,0,3)" becomes "Sort".
  for (const std::string& c : calls) out.push_back(c.substr(0, c.find('(')));
  return out;
}

}  // namespace grid_testing

// Models for grid tests and benchmarks. TableModel is a small typed table: each cell holds an
// integer, a number, a text or nothing (shown "---", sorted last), with its own colours and
// format; rows carry user data; sorting is stable and moves the current row and the multi-
// selection with their rows. SpyModel records every contract call with its arguments.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/grid/grid_data_model.h"

namespace grid_testing {

struct TableCell {
  enum class Kind { kMissing, kInt, kNumber, kText };
  Kind kind = Kind::kMissing;
  int64_t integer = 0;
  double number = 0;
  std::wstring text;
  COLORREF color = RGB(230, 230, 230);
  COLORREF background = 0;  // 0 = the grid's row colour
  UINT format = 0x26;
  std::wstring image;
  bool rich = false;

  static TableCell Int(int64_t v) { TableCell c; c.kind = Kind::kInt; c.integer = v; return c; }
  static TableCell Number(double v) { TableCell c; c.kind = Kind::kNumber; c.number = v; return c; }
  static TableCell Text(std::wstring v) { TableCell c; c.kind = Kind::kText; c.text = std::move(v); c.format = 0x24; return c; }
  static TableCell Missing() { return TableCell(); }
  std::wstring Display() const;
};

struct TableColumn {
  std::wstring title;
  int width = 80;
  UINT format = 0x26;
};

class TableModel : public GridListDataModel {
 public:
  explicit TableModel(std::vector<TableColumn> columns) : columns_(std::move(columns)) {}

  // Appends a row; returns its index.
  int AddRow(std::vector<TableCell> cells, std::shared_ptr<void> user_data = nullptr);
  void RemoveRow(int row);
  void Clear() { rows_.clear(); }
  TableCell& At(int row, int column) { return rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)]; }
  void SetMultiSelect(bool on) { multi_select_ = on; }
  // The first cell's display text of every row, in row order (for order assertions).
  std::vector<std::wstring> ColumnTexts(int column) const;

  int GetColumnCount() override { return static_cast<int>(columns_.size()); }
  int GetRowCount() override { return static_cast<int>(rows_.size()); }
  int GetColumnWidth(int column) override;
  int GetHeaderData(int column, std::wstring& text, COLORREF& text_color, COLORREF& background,
                    UINT& format) override;
  int GetRowNumberData(int row, bool selected, std::wstring& text, COLORREF& text_color, COLORREF& background,
                       UINT& format) override;
  int GetCellData(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                  COLORREF& background, UINT& format, bool& rich) override;
  int GetCellDataEx(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                    COLORREF& background, UINT& format, std::wstring& image, bool& rich) override;
  std::shared_ptr<void> GetRowUserData(int row) override;
  int Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) override;
  bool IsMultiSelect() override { return multi_select_; }

 private:
  struct Row {
    std::vector<TableCell> cells;
    std::shared_ptr<void> user_data;
  };
  std::vector<TableColumn> columns_;
  std::vector<Row> rows_;
  bool multi_select_ = false;
};

// A TableModel that appends "Name(arg,...)" for every contract call before answering as the
// table does. Painting queries (DrawCell and the cell getters) are recorded only when asked,
// so that call-order tests are not flooded by paint passes.
class SpyModel : public TableModel {
 public:
  using TableModel::TableModel;
  std::vector<std::string> calls;
  bool record_paint_queries = false;

  int GetColumnCount() override {
    if (record_paint_queries) Rec(std::string("GetColumnCount()"));
    return TableModel::GetColumnCount();
  }
  int GetRowCount() override { return TableModel::GetRowCount(); }  // asked constantly; not worth a line
  int GetColumnWidth(int c) override { Rec("GetColumnWidth(" + std::to_string(c) + ")"); return TableModel::GetColumnWidth(c); }
  int GetHeaderData(int column, std::wstring& text, COLORREF& tc, COLORREF& bg, UINT& f) override;
  int GetRowNumberData(int row, bool sel, std::wstring& text, COLORREF& tc, COLORREF& bg, UINT& f) override;
  int GetCellDataEx(int row, int column, bool sel, std::wstring& text, COLORREF& tc, COLORREF& bg, UINT& f,
                    std::wstring& image, bool& rich) override;
  std::shared_ptr<void> GetRowUserData(int row) override { Rec("GetRowUserData", row); return TableModel::GetRowUserData(row); }
  void StartGetData() override { Rec(std::string("StartGetData()")); }
  void StopGetData() override { Rec(std::string("StopGetData()")); }
  int DrawCell(int row, int column, HDC dc, const RECT& rect, bool selected, int reserved, bool hover,
               int sort_state, HBITMAP arrow, const RECT* src, DuiLib::CPaintManagerUI* pm) override;
  int SetSortColumn(int c, bool asc) override { Rec("SetSortColumn", c, asc); return TableModel::SetSortColumn(c, asc); }
  int Sort(int c, bool asc, int& cur, std::vector<int>& sel) override;
  bool IsMultiSelect() override { return TableModel::IsMultiSelect(); }
  void OnSelect(int r, int c) override { Rec("OnSelect", r, c); }
  void OnDBClick(int r, int c) override { Rec("OnDBClick", r, c); }
  void OnVKReturn(int r) override { Rec("OnVKReturn", r); }
  void OnVKF10(int r) override { Rec("OnVKF10", r); }
  void OnVKF5(int r) override { Rec("OnVKF5", r); }
  void OnRightClick(int r, int c, int x, int y) override { Rec("OnRightClick", r, c, x, y); }
  void OnSwapRow(int a, int b) override { Rec("OnSwapRow", a, b); }
  void OnSwapColumn(int a, int b) override { Rec("OnSwapColumn", a, b); }
  void OnClickTab(int id) override { Rec("OnClickTab", id); }
  void SetVisible(bool v) override { Rec("SetVisible", v); }
  void OnActive(bool a) override { Rec("OnActive", a); }
  void SetPainting(bool p) override { if (record_paint_queries) Rec("SetPainting", p); }
  bool DrawLeaveCell(int r, int c, HDC, UINT, const RECT&, POINT, POINT) override { Rec("DrawLeaveCell", r, c); return false; }
  void ClearCache() override { Rec(std::string("ClearCache()")); }
  void GetRowCodes(std::vector<StockCodeItem>&, int n) override { Rec("GetRowCodes", n); }
  void OnScroll() override { Rec(std::string("OnScroll()")); }
  void SetVisibleRows(int sc, int first, int count) override { Rec("SetVisibleRows", sc, first, count); }
  bool OnCellClick(int r, int c, int x, int y) override { Rec("OnCellClick", r, c, x, y); return false; }
  bool OnSortChanged(int c) override { Rec("OnSortChanged", c); return false; }
  void ClearVisibleRows() override { Rec(std::string("ClearVisibleRows()")); }

  // The recorded names only, without arguments.
  std::vector<std::string> Names() const;

 private:
  void Rec(const std::string& line) { calls.push_back(line); }
  template <typename... A>
  void Rec(const char* name, A... args) {
    std::string line = std::string(name) + "(";
    bool first = true;
    ((line += (first ? "" : ","), line += std::to_string(static_cast<long long>(args)), first = false), ...);
    calls.push_back(line + ")");
  }
};

}  // namespace grid_testing

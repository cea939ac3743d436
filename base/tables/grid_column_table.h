// The one table of quote-grid columns: every grid model builds its column list by copying
// rows of it (giving each copy a key of its own and perhaps another width or title), and
// the cell formatter takes a column's DrawText flags from it by id.
// Thread safety: the table is built on first use (thread-safe) and never written, so it may
// be read from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// One column definition; also the element of every grid model's column list.
struct GridColumnDef {
  int32_t id = -1;      // in the table, equal to the row's index
  int32_t width = 0;    // default width in pixels
  uint32_t format = 0;  // DrawText flags for the cell text
  std::wstring title;   // header caption
  std::wstring key;     // empty in the table; set by the model that copies the row

  // `target` becomes a copy of `source` carrying `key`; returns `target`. The one copy rule of
  // the table (CopyGridColumn is this over a table row).
  static GridColumnDef& AssignWithKey(GridColumnDef& target, const GridColumnDef& source, const std::wstring& key);
};

constexpr int32_t kGridColumnCount = 204;

// The 204 rows, indexed by id.
const std::array<GridColumnDef, kGridColumnCount>& GridColumnTable();

// The row of `id`, or nullptr when id lies outside 0..203.
const GridColumnDef* GridColumnRow(int32_t id);

// An independent copy of row `id` carrying `key` (a default GridColumnDef with id -1 when id
// is out of range). Changing the copy leaves the table as it is.
GridColumnDef CopyGridColumn(int32_t id, const std::wstring& key);

// The header title of column `id`: "序号" (the row-number column) for a negative id, empty
// beyond the table.
std::wstring GetColumnTitle(int32_t id);

// The DrawText flags of column `id`'s cells (the single-line right-aligned set for an id
// outside the table).
uint32_t GridColumnFormat(int32_t id);

// RecordGridModel<Item>: the base of the grid models whose rows are records of a web reply
// rather than securities of the store. Row i is item i; the cells of a row are built from its
// item by CreateRecordCell and kept in the base's row cache; a header sort reorders the items
// by the keys of GetSortValue with the shared list sort. The base's security-row list is not the
// row store here: a subclass that fills it (for the grid's row codes) keeps it in reply order.
//
// Thread safety: UI thread only, as the base.
#pragma once

#include <utility>
#include <vector>

#include "ui/grid_models/grid_model_hq_base.h"

template <class Item>
class RecordGridModel : public GridModelHQBase {
 public:
  // One cell of an item; an id the model does not show gives an empty cell.
  virtual GridCellData CreateRecordCell(const Item& item, int column_id) = 0;

  int GetRowCount() override { return static_cast<int>(m_vecItems.size()); }

  // No user data unless the model says which (the base's would read its empty row list).
  std::shared_ptr<void> GetRowUserData(int /*row*/) override { return nullptr; }

  int Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) override {
    const int result = SortRowList(m_vecItems, m_vecColumns, column, ascending, current_row, multi_selection,
                                   [this](int row, int32_t id) { return GetSortValue(row, id); });
    if (result == 0) m_mapRowCache.clear();
    return result;
  }

  void BuildRowCache(int row) override {
    // A model may report more rows than it has loaded (paged lists): only loaded items have cells.
    if (row < 0 || row >= static_cast<int>(m_vecItems.size()) || m_mapRowCache.count(row)) return;
    const Item item = m_vecItems[static_cast<size_t>(row)];
    std::vector<GridCellData> cells;
    cells.reserve(m_vecColumns.size());
    for (const GridColumnDef& column : m_vecColumns) cells.push_back(CreateRecordCell(item, column.id));
    m_mapRowCache[row] = std::move(cells);
  }

  const std::vector<Item>& items() const { return m_vecItems; }

 protected:
  // The item of a row; null outside the list.
  const Item* ItemAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_vecItems.size())) return nullptr;
    return &m_vecItems[static_cast<size_t>(row)];
  }

  std::vector<Item> m_vecItems;
};

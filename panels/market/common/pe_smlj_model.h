// The fund grid of the hero-list and fund-series pages: fund rows that arrive page by page from
// the web service, in the server's order. The server pages, sorts and filters: the row count is
// the server's total, rows not loaded yet are empty rows the page fills by paging, and a header
// click only raises OnSortField with the column's sort field so that the page asks for sorted
// data again.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "UIlib.h"
#include "ui/grid_models/tool_pages/tool_model_common.h"
#include "webapi/web_records.h"

class GridModelPeSmlj : public grid_models::OwnRowsModel<data_web_signal::CirHolderData> {
 public:
  using Fund = data_web_signal::CirHolderData;

  // |fund|: the columns of the fund list, else those of the series list. An empty |rows| keeps
  // the rows there were.
  void SetData(const std::vector<Fund>& rows, bool fund, int32_t total);
  // A next page; nothing for an empty one.
  void AppendData(const std::vector<Fund>& rows);
  void Clear();
  // -1 outside the loaded rows.
  int GetAttentionId(int row) const;
  // Ignored outside the loaded rows; the cells show it from the next refresh.
  void SetAttentionId(int row, int id);
  bool fund() const { return m_bFund; }
  int loaded_rows() const { return static_cast<int>(m_vecRecords.size()); }

  int GetRowCount() override;
  int GetCellData(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                  COLORREF& background, UINT& format, bool& rich) override;
  std::shared_ptr<void> GetRowUserData(int row) override;
  // Rows past the loaded ones have no cells and no keys.
  void BuildRowCache(int row) override;
  GridSortKey GetSortValue(int row, int column_id) override;
  void StartGetData() override {}
  void StopGetData() override {}
  // The server sorts: the rows keep their order.
  int Sort(int, bool, int&, std::vector<int>&) override { return 0; }
  bool OnSortChanged(int column) override;

  // Raised with the sort field (const wchar_t*) of the sorted column.
  DuiLib::CEventSource& OnSortField() { return m_evtSortField; }

  // The server's sort field of a column position; null outside the columns of the mode.
  static const wchar_t* SortFieldOf(bool fund, int column);

 protected:
  GridCellData RecordCell(const Fund& fund, int column_id) const override;
  GridSortKey RecordKey(const Fund&, int) const override { return GridSortKey::Int(0); }

 private:
  DuiLib::CEventSource m_evtSortField;
  int32_t m_nTotal = 0;
  bool m_bFund = true;
};

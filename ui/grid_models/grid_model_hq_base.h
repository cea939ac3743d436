// GridModelHQBase: the base of every quote-table grid model. Rows are securities, columns are
// copies of rows of the shared column table; a cell is built from the market data store's
// quote, finance and code-table records of its row (all cells of a row at once, cached until the
// next refresh or sort). The base also sorts by a column while the grid's current row and
// selection stay on their securities, and switches the subclass's feed on and off as the grid
// is shown and hidden and as the quote link comes and goes.
//
// What a subclass does:
//   - its constructor logs, its destructor calls StopGetData first;
//   - SetData(...) of its own fills m_vecRows and m_vecColumns, and its caller calls
//     RefreshData right after;
//   - StartGetData / StopGetData run its feed: hold a FullMarketFeed or StockHqFeed
//     (grid_quote_feed.h) and hand it one of the three answer slots below; make both
//     idempotent with m_bGettingData;
//   - CreateDataCache / GetSortValue format and key its own column ids (above 58) and hand the
//     others to the base.
//
// Thread safety: UI thread only (the grid calls from paint and input, answers arrive through
// the data-center adapter on the UI thread).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/tables/grid_column_table.h"
#include "data_center/store/market_code_info.h"
#include "data_center/store/market_records.h"
#include "data_center/store/quote_fields.h"
#include "data_center/structs/carried_answer_records.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/registration_requests.h"
#include "data_center/structs/requests.h"
#include "platform/sigslot/sigslot.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/grid_sort.h"

// One row: a security of a list (market, narrow code, GBK name, a flag the base carries).
using HQGridRow = data_center::StkNameInfo;

// One formatted cell.
struct GridCellData {
  std::wstring text;
  COLORREF textColor = 0;
  COLORREF bgColor = 0;  // 0: the grid's row background
  unsigned format = 0;   // DrawText flags
  std::wstring extraText;
  bool isHtml = false;   // text with the UI library's inline tags
};

// The colours of the quote cells.
namespace hq_colors {
constexpr COLORREF kRed = RGB(234, 40, 39);
constexpr COLORREF kGreen = RGB(49, 237, 36);
constexpr COLORREF kGrey = RGB(153, 153, 153);
constexpr COLORREF kLight = RGB(230, 230, 230);
constexpr COLORREF kPale = RGB(212, 212, 212);
constexpr COLORREF kDim = RGB(188, 191, 196);
constexpr COLORREF kCyan = RGB(2, 226, 244);
constexpr COLORREF kYellow = RGB(244, 246, 54);
constexpr COLORREF kOlive = RGB(191, 198, 87);
constexpr COLORREF kLime = RGB(241, 255, 89);
constexpr COLORREF kRedFlash = RGB(57, 11, 8);
constexpr COLORREF kGreenFlash = RGB(19, 45, 21);
constexpr COLORREF kHeaderBack = RGB(37, 38, 42);
}  // namespace hq_colors

class GridModelHQBase : public GridListDataModel, public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  using Quote = data_center::structs::HStockHq;
  using Finance = data_center::CWDataItem;
  using CodeInfo = data_center::MarketCodeInfo;

  GridModelHQBase() = default;
  ~GridModelHQBase() override;

  // ---- The grid contract ----
  int GetColumnCount() override;
  int GetRowCount() override;
  int GetColumnWidth(int column) override;
  int GetHeaderData(int column, std::wstring& text, COLORREF& text_color, COLORREF& background,
                    UINT& format) override;
  int GetRowNumberData(int row, bool selected, std::wstring& text, COLORREF& text_color, COLORREF& background,
                       UINT& format) override;
  // -1 outside the rows or columns; the selected background and the row background applied.
  int GetCellData(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                  COLORREF& background, UINT& format, bool& rich) override;
  // A new HQRowIndex of the row; empty outside the list.
  std::shared_ptr<void> GetRowUserData(int row) override;
  // Column -1 sorts by column 0; -1 and nothing changed for a bad column.
  int Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) override;
  bool IsMultiSelect() override { return m_bMultiSelect; }
  // Shown and active starts the feed; otherwise it stops (and hiding forgets the window).
  void SetVisible(bool visible) override;
  void OnActive(bool active) override;
  void ClearCache() override { m_mapRowCache.clear(); }
  // The first `count` rows, all of them for 0 or a count past the end.
  void GetRowCodes(std::vector<StockCodeItem>& out, int count) override;
  void SetVisibleRows(int sort_column, int first_row, int row_count) override;
  bool OnSortChanged(int column) override;
  void ClearVisibleRows() override;
  // At the end of a paint, with the tick probe on: the securities taken since the last paint
  // that it did not show are off screen (the probe does not count their quotes).
  void SetPainting(bool painting) override;
  // With the tick probe on, a whole change takes every row's security for the next paint.
  void FireDataChanged(int first, int second) override;

  // ---- The base's own ----
  virtual void SetMultiSelect(bool enable) { m_bMultiSelect = enable; }
  // Drops every cached cell and tells the grid; the first call passes reset true.
  virtual void RefreshData();
  // The three answer slots a feed connects. Each refreshes on a successful answer (the store
  // merged it before the signal); the full-market one also on an empty answer.
  virtual void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                             const data_center::structs::RegType2StockSimple_req& req,
                                             const data_center::structs::ResultMsg& result);
  virtual void RegType2Block2StockeHandleData(const data_center::structs::RegBlock2Stock_ans& ans,
                                              const data_center::structs::RegBlock2Stock_req& req,
                                              const data_center::structs::ResultMsg& result);
  virtual void RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                                    const data_center::structs::RegStockHq_req& req,
                                    const data_center::structs::ResultMsg& result);
  // The securities of |changed| (market and code of each record) changed in the store and
  // nothing else did: only their rows' cells are dropped, and the grid hears RowsChanged for
  // each run of neighbouring rows. Securities that are not rows are skipped.
  void RowsChangedFor(const std::vector<Quote>& changed);
  // Neighbour test of the sort by the store's current keys (three reads per changed row).
  bool RowsInSortOrder(int first, int last, int column, bool ascending) override;

  // Builds and caches the cells of one row from the store (nothing when cached or outside).
  virtual void BuildRowCache(int row);
  // The cell of one column id (ids 0 to 58 here; others give an empty cell).
  virtual GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                       const CodeInfo& info, int column_id);
  // The sort key of one cell, read fresh from the store.
  virtual GridSortKey GetSortValue(int row, int column_id);

  // The cached cell, built on demand; an empty cell (logged) when it cannot be produced.
  GridCellData GetDataFromCache(int row, int column);

  // Read by tests and by subclasses.
  bool visible() const { return m_bVisible; }
  bool active() const { return m_bActive; }
  int first_visible_row() const { return m_nFirstVisibleRow; }
  int visible_row_count() const { return m_nVisibleRowCount; }

 protected:
  // The rules of ids 0 to 58 over records already read: subclasses that keep their own quote
  // copies call it directly.
  static GridSortKey QuoteSortKey(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                  int column_id);
  // The quote fields QuoteSortKey reads for |column_id|, and whether it reads the finance record:
  // a key needs no more of the store than these.
  static data_center::QuoteFieldSet SortKeyFields(int column_id);
  static bool SortKeyReadsFinance(int column_id);
  // Caches the cells of `row` for the security `record` (CreateDataCache per column over the
  // store's records of it): for subclasses whose display order is not the base row list.
  void CacheRowFromStore(int row, const HQGridRow& record);

  bool m_bVisible = false;
  bool m_bActive = true;
  std::vector<HQGridRow> m_vecRows;
  std::vector<GridColumnDef> m_vecColumns;
  int32_t m_nReqId = 0;
  bool m_bGettingData = false;
  bool m_bResetOnRefresh = true;
  int m_nFirstVisibleRow = 0;
  int m_nVisibleRowCount = 0;
  int m_nSortColumn = 0;
  std::map<int, std::vector<GridCellData>> m_mapRowCache;
  int m_nRowNumberOffset = 0;
  bool m_bMultiSelect = false;

 private:
  // Appends to |rows| every row of m_vecRows holding a security (a list may hold one more than
  // once); the index is rebuilt when a row found through it no longer holds the security (the
  // list was set again or reordered).
  void RowsOfSecurity(int16_t market, const std::string& code, std::vector<int>& rows);
  // The same for every security of |changed| at once through the index as it stands; false
  // (and |rows| as it was) when a row found no longer holds its security.
  bool RowsOfSecurities(const std::vector<Quote>& changed, std::vector<int>& rows);
  void BuildRowIndex();
  // The key of |row| by |column_id|: the one kept from the last sort when it is still that
  // row's and fresh, else read from the store.
  GridSortKey KeptSortKey(int row, int32_t column_id);

  // The sort key of one row as the last sort (or neighbour test) read it.
  struct KeptKey {
    GridSortKey key;
    int16_t market = 0;
    std::string code;
    bool fresh = false;  // false once its row's data changed
  };

  // The keys of every row by |column_id| for the sort under way (sort_keys_ by row): the kept
  // ones still fresh, the others read from the store in one pass.
  void ReadSortKeys(int column_id);

  Quote sort_quote_;  // scratch records of GetSortValue
  Finance sort_finance_;
  // While Sort runs: GetSortValue serves the keys of quote-only columns from one read of the
  // list, taken at its first call, rather than a store lookup per row. The read takes the kept
  // key of every row not named since the last sort by the column (none once the feed stopped)
  // and asks the store for the others only.
  bool in_sort_ = false;
  int32_t sort_keys_id_ = -1;  // the column id of sort_keys_, -1: none read
  std::vector<GridSortKey> sort_keys_;
  std::vector<GridSortKey> order_keys_;  // Sort's keys by row, kept for their storage
  // Storage Sort and ReadSortKeys reuse on every sort: the rows' old places, the row index's
  // slots in the new order, the rows whose key is read again.
  std::vector<HQGridRow> reorder_spare_;
  std::vector<int> slot_spare_;
  std::vector<size_t> stale_rows_;
  // The same for the answers: RowsOfSecurities' lookups, and RowsChangedFor's rows and marks.
  std::vector<size_t> lookup_homes_;
  std::vector<uint64_t> lookup_keys_;
  std::vector<uint32_t> lookup_asked_;
  std::vector<int> changed_rows_;
  std::vector<char> named_rows_;
  // Security key -> slot, fixed while the list is; slot <-> row follow the sorts. An open-
  // addressed table (a power of two of entries, at least twice the rows, probed linearly): a
  // whole-market answer looks up thousands of securities, and one cache line a lookup keeps
  // that cheap. Empty until built.
  struct SlotEntry {
    uint64_t key = 0;
    int slot = -1;  // -1: free
  };
  std::vector<SlotEntry> slot_index_;
  std::vector<int> row_of_slot_;
  std::vector<int> slot_of_row_;
  std::vector<KeptKey> kept_keys_;  // by row, for kept_keys_id_
  int32_t kept_keys_id_ = -1;
  bool sorted_in_notice_ = false;  // a Sort ran since RowsChangedFor began its notices
  // With the tick probe on: the securities of the rows a refresh or an answer named since the
  // last paint, each with the time of its latest take.
  void TakenForProbe(const std::vector<int>& rows);
  std::map<std::pair<int16_t, std::string>, std::chrono::steady_clock::time_point> probe_taken_;
};

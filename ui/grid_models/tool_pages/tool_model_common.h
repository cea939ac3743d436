// What the tool-page models share: the row of a security named from the store's code table,
// the "y-m-d" date text and the model whose feed is the whole Shanghai and Shenzhen A-share
// boards.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include <string>

#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "data_center/security_id.h"

namespace grid_models {

// A row of the security with the name the code table gives (empty when it does not know it).
HQGridRow MakeNamedRow(int16_t market, const std::string& code);

// The record of every row, by security: a security listed twice keeps its later record, which
// both of its rows show.
template <class Item>
class SecurityItems {
 public:
  void Clear() { items_.clear(); }
  // Appends the security's named row to |rows| and keeps the item as the security's record.
  void AddRow(std::vector<HQGridRow>& rows, int16_t market, const std::string& code, const Item& item) {
    rows.push_back(MakeNamedRow(market, code));
    Put(market, code, item);
  }
  void Put(int16_t market, const std::string& code, const Item& item) {
    items_[data_center::ToSecurityID(code, market)] = item;
  }
  // A default record for a security without one.
  Item Find(int16_t market, const std::string& code) const {
    auto it = items_.find(data_center::ToSecurityID(code, market));
    return it == items_.end() ? Item() : it->second;
  }
  const Item* Get(const HQGridRow& row) const {
    auto it = items_.find(data_center::ToSecurityID(row.sCode, row.shtMarket));
    return it == items_.end() ? nullptr : &it->second;
  }

 private:
  std::map<int32_t, Item> items_;
};

// The text colour of the tool pages' plain figures.
constexpr COLORREF kFigureText = RGB(229, 229, 229);

// Whether the store holds the row's security as suspended: its figures then sort last.
bool RowSuspended(const HQGridRow& row);

// The first ten characters of a date text (its date part), widened.
std::wstring DatePart(const std::string& text);

// A yyyymmdd number as "y-m-d" without leading zeros (20240105 -> "2024-1-5").
std::wstring PlainDateText(int32_t yyyymmdd);

// A model fed by the full-market quotes of the A-share boards (types 0 and 2) while shown;
// every answer refreshes through the base. `name` is the model's class name in its log lines.
class AShareFedModel : public GridModelHQBase {
 public:
  explicit AShareFedModel(const wchar_t* name);
  ~AShareFedModel() override;

  void StartGetData() override;
  void StopGetData() override;
  const FullMarketFeed& feed() const { return feed_; }

 private:
  const wchar_t* name_;
  FullMarketFeed feed_;
};

// A model whose rows are records of its own rather than securities (the base's row list stays
// empty): cells and keys come from the record alone, the sort reorders the records.
template <class Record>
class OwnRowsModel : public GridModelHQBase {
 public:
  int GetRowCount() override { return static_cast<int>(m_vecRecords.size()); }
  std::shared_ptr<void> GetRowUserData(int) override { return nullptr; }
  void BuildRowCache(int row) override {
    if (m_mapRowCache.count(row) || row < 0 || row >= GetRowCount()) return;
    const Record& record = m_vecRecords[static_cast<size_t>(row)];
    std::vector<GridCellData> cells;
    cells.reserve(m_vecColumns.size());
    for (const GridColumnDef& column : m_vecColumns) cells.push_back(RecordCell(record, column.id));
    m_mapRowCache[row] = std::move(cells);
  }
  GridSortKey GetSortValue(int row, int column_id) override {
    if (row < 0 || row >= GetRowCount()) return OutsideKey();
    return RecordKey(m_vecRecords[static_cast<size_t>(row)], column_id);
  }
  int Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) override {
    const int result = SortRowList(m_vecRecords, m_vecColumns, column, ascending, current_row, multi_selection,
                                   [this](int row, int32_t id) { return GetSortValue(row, id); });
    if (result == 0) m_mapRowCache.clear();
    return result;
  }

 protected:
  virtual GridCellData RecordCell(const Record& record, int column_id) const = 0;
  virtual GridSortKey RecordKey(const Record& record, int column_id) const = 0;
  virtual GridSortKey OutsideKey() const { return GridSortKey::Invalid(); }

  std::vector<Record> m_vecRecords;
};

}  // namespace grid_models

namespace grid_models {

// A model fed by the full-market quotes of its own types while shown, writing its own start
// and stop lines (formats with one %p, the model). Answers whose merged market Accepts
// refuses are dropped before the base sees them.
class TypesFedModel : public GridModelHQBase {
 public:
  struct LogTexts {
    const wchar_t* name;  // the class name of the construction lines
    std::wstring start;
    std::wstring stop;
  };
  TypesFedModel(LogTexts texts, std::vector<int32_t> types);
  ~TypesFedModel() override;

  void StartGetData() override;
  void StopGetData() override;
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& result) override;
  const FullMarketFeed& feed() const { return feed_; }

 protected:
  // Whether an answer of data merged for |market| (1, 0, 3 or 8) concerns the model.
  virtual bool Accepts(int16_t /*market*/) const { return true; }

 private:
  LogTexts texts_;
  FullMarketFeed feed_;
};

// Whether the quote has no last price (none traded today, or none received).
inline bool NoLastPrice(const GridModelHQBase::Quote& quote) { return quote.dNowPrice <= 0.00001; }

}  // namespace grid_models

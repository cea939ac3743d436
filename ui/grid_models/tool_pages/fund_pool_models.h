// The models of the foreign-capital and private-fund pages: the foreign-capital pool and the
// private funds' pool (one rule table, PoolLayout, differing in titles and one date column),
// the private funds' stocks below their disclosure close, and the employee-holding plans. All
// are fed by the A-share boards.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/tool_model_common.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"
#include "webapi/web_records.h"

namespace grid_models {

// What a pool model shows: the count column with one title per view, the holding ratio and
// invested capital columns retitled, and two date columns.
struct PoolLayout {
  const wchar_t* name;                     // the class name of the log lines
  int count_id;                            // 123 foreign investors, 122 private funds
  std::array<const wchar_t*, 3> count_titles;  // views 0 all, 1 added, 2 newly entered
  const wchar_t* ratio_title;              // column 135
  const wchar_t* capital_title;            // column 136
  int date_id;                             // shown before column 138 (the disclosure date)
};

// The figures of a pool record the columns read.
struct PoolFigures {
  std::array<int, 3> counts{};  // by view
  double ratio = 0;
  double capital = 0;
  std::string date;          // of date_id
  std::string declare_date;  // of column 138
};

template <class Item>
class PoolStockModel : public AShareFedModel {
 public:
  explicit PoolStockModel(const PoolLayout& layout) : AShareFedModel(layout.name), layout_(layout) {}

  // Columns titled for |view|, one row per admitted item.
  void SetData(const std::vector<Item>& items, const int& view);
  Item FindPoolItem(int16_t market, const std::string& code) const { return items_.Find(market, code); }

  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

 protected:
  // Whether |view| shows the item.
  virtual bool Admits(const Item& item, int view) const = 0;
  virtual PoolFigures FiguresOf(const Item& item) const = 0;

  int m_nPoolView = 0;

 private:
  bool Owns(int column_id) const;

  const PoolLayout& layout_;
  SecurityItems<Item> items_;
};

}  // namespace grid_models

// The foreign-capital pool: view 0 holding, 1 adding (foreign investors added), 2 newly entered.
class GridModelForeignPoolStock : public grid_models::PoolStockModel<ForeignStockPoolItem> {
 public:
  GridModelForeignPoolStock();

 protected:
  bool Admits(const ForeignStockPoolItem& item, int view) const override;
  grid_models::PoolFigures FiguresOf(const ForeignStockPoolItem& item) const override;
};

// The private funds' pool of a report period; the page has filtered the items by mode.
class GridModelSmPoolStock : public grid_models::PoolStockModel<SmPoolStockItem> {
 public:
  GridModelSmPoolStock();

 protected:
  bool Admits(const SmPoolStockItem&, int) const override { return true; }
  grid_models::PoolFigures FiguresOf(const SmPoolStockItem& item) const override;
};

// The row user data of the private-fund hook grid: the report date of the selected stock.
struct HQSmHookStockRowIndex {
  int market = 0;
  std::wstring code;
  std::wstring name;
  std::string endDateStr;
};

// Stocks private funds disclosed holding, now below the disclosure day's close.
class GridModelSmHookStock : public grid_models::AShareFedModel {
 public:
  GridModelSmHookStock();

  void SetData(const std::vector<SmHookStockItem>& items);
  std::shared_ptr<void> GetRowUserData(int row) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

 private:
  grid_models::SecurityItems<SmHookStockItem> m_mapItems;
};

// The employee stock-ownership plans with the employees' cost price against the last price.
class GridModelStaffStock : public grid_models::AShareFedModel {
 public:
  GridModelStaffStock();

  void SetData(const std::vector<data_web_signal::StaffStockItem>& items);
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

 private:
  grid_models::SecurityItems<data_web_signal::StaffStockItem> m_mapItems;
};

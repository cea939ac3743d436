// The executives' trade models:
//   - the statistics models (stocks executives bought, sold or that sit in the monitoring pool):
//     the executives' figures of the chosen period beside live quotes;
//   - the followed-stocks model: live quotes, a "new" tag on stocks with unseen changes;
//   - the change-list models: single executive share changes, their own rows, no feed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/tool_model_common.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"
#include "webapi/web_records.h"

namespace grid_models {

// The statistics columns a model shows and the figure ids it formats.
struct ExecStatLayout {
  const wchar_t* name;
  std::vector<int> columns;
  std::set<int> figures;
};

class ExecStatModel : public AShareFedModel {
 public:
  explicit ExecStatModel(const ExecStatLayout& layout) : AShareFedModel(layout.name), layout_(layout) {}

  // |period|: 2 one month, 3 two months, 4 three months, 7 six months; any other shows 0.
  void SetData(const std::map<int32_t, TopManagerTradeStockStat>& records, int& period);
  // Rows in the given order, each showing its own record: a stock listed twice is two rows.
  void SetRows(const std::vector<TopManagerTradeStockStat>& records, int& period);
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  // The figure a column shows of a record in a period (142: the day count).
  static double Figure(const TopManagerTradeStockStat& record, int column_id, int period);

 protected:
  int m_nPeriod = 0;

 private:
  TopManagerTradeStockStat RecordOf(const HQGridRow& row) const;

  const ExecStatLayout& layout_;
  std::map<int32_t, TopManagerTradeStockStat> m_mapRecords;
  // SetRows' records; a row's iValue is its record's position plus 1 (0: by security).
  std::vector<TopManagerTradeStockStat> m_vecListRecords;
};

}  // namespace grid_models

class GridModelExecAddStock : public grid_models::ExecStatModel {
 public:
  GridModelExecAddStock();
};
class GridModelExecDecStock : public grid_models::ExecStatModel {
 public:
  GridModelExecDecStock();
};
class GridModelExecHoldStock : public grid_models::ExecStatModel {
 public:
  GridModelExecHoldStock();
};

// The stocks whose executives the user follows, keyed by the security id's decimal text.
class GridModelExecLikeStock : public grid_models::AShareFedModel {
 public:
  GridModelExecLikeStock();

  void SetData(const std::map<std::string, data_web_signal::LikeItem>& likes);
  void StartGetData() override;
  void StopGetData() override;
  // Answers of markets other than 0 and 1 are not this model's.
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& result) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;

 private:
  std::map<std::string, data_web_signal::LikeItem> m_mapLikes;
};

namespace grid_models {

// The change-list columns: the date, the people, then volume, amount and ratio of one kind.
struct ExecChangeLayout {
  std::vector<std::pair<int, const wchar_t*>> columns;  // id, title (null: the table's)
  bool signed_volume;  // volume red when added, green otherwise; else cyan
};

// One row per change, kept in its own list (the base's row list stays empty).
class ExecChangeListModel : public OwnRowsModel<data_web_signal::ExecTradeItem> {
 public:
  using RightClick = std::function<void(int row, int column, const std::wstring& text, int x, int y)>;

  ExecChangeListModel(const ExecChangeLayout& layout, RightClick right_click)
      : layout_(layout), m_fnRightClick(std::move(right_click)) {}

  // The number of changes; an empty list keeps the changes there were.
  int SetData(const std::vector<data_web_signal::ExecTradeItem>& changes);


 protected:
  GridCellData RecordCell(const data_web_signal::ExecTradeItem& change, int column_id) const override;
  GridSortKey RecordKey(const data_web_signal::ExecTradeItem& change, int column_id) const override;
  void RightClicked(int row, int column, int x, int y);

 private:
  const ExecChangeLayout& layout_;
  RightClick m_fnRightClick;
};

}  // namespace grid_models

class GridModelExecPositionChg : public grid_models::ExecChangeListModel {
 public:
  GridModelExecPositionChg();
};

class GridModelExecAddPositionChg : public grid_models::ExecChangeListModel {
 public:
  explicit GridModelExecAddPositionChg(RightClick right_click = nullptr);
  void OnRightClick(int row, int column, int x, int y) override { RightClicked(row, column, x, y); }
};

class GridModelExecDecPositionChg : public grid_models::ExecChangeListModel {
 public:
  explicit GridModelExecDecPositionChg(RightClick right_click = nullptr);
  void OnRightClick(int row, int column, int x, int y) override { RightClicked(row, column, x, y); }
};

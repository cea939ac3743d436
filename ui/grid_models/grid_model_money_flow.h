// The money-flow boards: GridModelZJPM lists a set of securities with price and the main-force
// net buy and ratio of today and of the last 3, 5 and 10 days; GridModelZJXG the one- and
// three-day figures with the usual quote columns, showing only the first 50 rows of its sorted
// list. Rows are securities of the store; every figure is read from the store's live quote,
// kept current by the full-market feed of the board's kind while shown. A new code table
// rebuilds the rows, a market-status change of type 0 or 1 refreshes the cells.
//
// Money-flow sets of a quote: mfFlow is today's, mfPeriods[1], [2] and [3] the 3-, 5- and
// 10-day sets; dFlowTotal is the main-force net buy, dTotalPercent its ratio in percent.
//
// Thread safety: UI thread only (the hub emits on the UI thread).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/ui_data/subscription.h"
#include "data_center/store/quote_row.h"
#include "data_center/structs/store_answer_records.h"
#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/grid_quote_feed.h"

// The rows and full-market types of a board kind (0 all A shares ... 9 a block).
struct MoneyFlowKind {
  std::vector<int32_t> securityTypes;
  std::vector<int32_t> marketTypes;  // full-market feed types
  bool block = false;                // the stocks of a block instead of security types
};
MoneyFlowKind MoneyFlowKindOf(int kind);

// The part every money-flow model shares: the full-market feed it runs while shown, and the
// hub's code-list and market-status answers, connected for the model's life. |name| prefixes
// the log lines.
class GridModelFlowFeedBase : public GridModelHQBase {
 public:
  ~GridModelFlowFeedBase() override;

  void StartGetData() override;
  void StopGetData() override;
  // A new code table of a market (flag 1, result 0) lets the model rebuild its rows.
  void RegCodesHandleData(const data_center::structs::RegCodes_ans& ans, const data_center::structs::RegCodes_req& req,
                          const data_center::structs::ResultMsg& result);
  // A status change of type 0 or 1 refreshes the cells.
  void RegMarketStatusHandleData(const data_center::structs::RegMarketStatus_ans& ans,
                                 const data_center::structs::RegMarketStatus_req& req,
                                 const data_center::structs::ResultMsg& result);

  // The running feed (null before the first start).
  const grid_models::FullMarketFeed* feed() const { return m_pFeed.get(); }

  // N-day main-force net buy (N 3, 5 or 10): the N-day set's plus today's, 0 when either is
  // missing.
  static double NDayNetBuy(const Quote& quote, int days);
  // The N-day main-force quotient (without the factor 100): N-day net buy over the sum of flow
  // amounts 0, 2, 4, 6 (or all eight) of the N-day and today's sets; 0 when either set's ratio
  // is missing or the sum is 0.
  static double NDayQuotient(const Quote& quote, int days, bool all_flows);
  // The money-flow periods the two above read (the 3-, 5- and 10-day sets): all a store copy
  // for them needs.
  static data_center::FlowPeriods NDayPeriods() { return {1, 3}; }
  // A latest price of at most 0.00001: no trade today.
  static bool NotTraded(const Quote& quote);

 protected:
  explicit GridModelFlowFeedBase(const wchar_t* name);
  // The full-market types the feed registers.
  virtual std::vector<int32_t> FeedTypes() const = 0;
  // Whether the feed hands answers to RegType2StockSimpleHandleData (false for a model that
  // listens to the hub itself).
  virtual bool FeedDeliversAnswers() const { return true; }
  // Rebuilds the rows after a new code table; true when the grid must be told.
  virtual bool ReloadRows() = 0;

  const wchar_t* m_szName;

 private:
  std::unique_ptr<grid_models::FullMarketFeed> m_pFeed;
  // The markets' statuses and a new code table, whoever asked for them. Last: they stop
  // delivering before the rest goes.
  ui_data::Subscription<data_center::answers::RegStatus> m_statuses{
      ui_data::DeliverTo<data_center::answers::RegStatus>(this, &GridModelFlowFeedBase::RegMarketStatusHandleData),
      nullptr};
  ui_data::Subscription<data_center::answers::RegCodes> m_codes{
      ui_data::DeliverTo<data_center::answers::RegCodes>(this, &GridModelFlowFeedBase::RegCodesHandleData), nullptr};
};

// The shared part of both boards.
class GridModelMoneyFlowBoard : public GridModelFlowFeedBase {
 public:
  // Columns replaced, the kind's securities appended to the rows (the page calls it once).
  void SetData(int kind, int day_type, const std::string& block_code);

  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance, const CodeInfo& info,
                               int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  int kind() const { return m_nKind; }

 protected:
  explicit GridModelMoneyFlowBoard(const wchar_t* name) : GridModelFlowFeedBase(name) {}
  // The board's columns.
  virtual std::vector<GridColumnDef> Columns() const = 0;
  // The N-day ratio's quotient (without the factor 100), 0 when it cannot be formed.
  virtual double BoardQuotient(const Quote& quote, int days) const = 0;
  // Whether the board shows id 10, 11, 14, 15 (the 5- and 10-day figures).
  virtual bool HasLongPeriods() const = 0;
  std::vector<int32_t> FeedTypes() const override;
  bool ReloadRows() override;

 private:
  void LoadRows();

  int m_nKind = 9;
  int m_nDayType = 0;
  std::string m_strBlockCode;
  Quote m_sortQuote;  // scratch record of GetSortValue
};

class GridModelZJPM : public GridModelMoneyFlowBoard {
 public:
  GridModelZJPM();
  ~GridModelZJPM() override;

 protected:
  std::vector<GridColumnDef> Columns() const override;
  double BoardQuotient(const Quote& quote, int days) const override;
  bool HasLongPeriods() const override { return true; }
};

class GridModelZJXG : public GridModelMoneyFlowBoard {
 public:
  static constexpr int kMaxRows = 50;

  GridModelZJXG();
  ~GridModelZJXG() override;
  // The rows, at most 50: the whole list is sorted, the first 50 shown.
  int GetRowCount() override;

 protected:
  std::vector<GridColumnDef> Columns() const override;
  double BoardQuotient(const Quote& quote, int days) const override;
  bool HasLongPeriods() const override { return false; }
};

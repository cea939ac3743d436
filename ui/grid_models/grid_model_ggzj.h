// GridModelGGZJ: the stocks the main force tracked over 2, 3 or 5 days (period 1, 2 or 3), from
// the store's history money-flow records: every stock of one date (mode 1) or every date of one
// stock (mode 0), with its live quote beside the tracking value and the date it was picked.
// The rows are the history results that FilterRows keeps on each full-market answer: a row of
// its market's trade date stays only while the stock's live main-force net buy is above 0 (a
// chosen date other than the market clock's date keeps every row). On the trade date the
// tracking value includes today's live net buy.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/file_records.h"
#include "ui/grid_models/grid_model_money_flow.h"

// FilterRows' rule over |results| (each row's iValue its date): with |mode| 1 and a model clock
// date (|clock_date|, 0 for none seen) other than |chosen_date|, every row; otherwise the rows
// not of their market's trade date in the store, and those whose live main-force net buy is
// above 0.
std::vector<HQGridRow> KeepTrackedRows(const std::vector<HQGridRow>& results, int mode, int chosen_date,
                                       uint32_t clock_date);

class GridModelGGZJ : public GridModelFlowFeedBase {
 public:
  // The tracking column's ids and the picked date's.
  static constexpr int kTwoDayColumn = 83;
  static constexpr int kDateColumn = 86;

  GridModelGGZJ();
  ~GridModelGGZJ() override;

  // Columns built for |period|; the history results read for the date (mode 1) or the code
  // (mode 0). |text| is carried only. The grid's rows stay empty until the first answer.
  void SetParam(int category, int period, const std::string& text, int mode, int date, const std::string& code);
  // The rows of the history results that stay (see above).
  void FilterRows();
  // The market clock the model last saw.
  void OnCPTMin(const data_center::structs::RegCPTMin_ans& ans, const data_center::structs::RegCPTMin_req& req,
                const data_center::structs::ResultMsg& result);

  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& result) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance, const CodeInfo& info,
                               int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  size_t result_count() const { return m_vecResults.size(); }
  // The column at |position|, null past the last.
  const GridColumnDef* ColumnAt(size_t position) const {
    return position < m_vecColumns.size() ? &m_vecColumns[position] : nullptr;
  }
  int period() const { return m_nPeriod; }

 protected:
  std::vector<int32_t> FeedTypes() const override;
  bool ReloadRows() override;

 private:
  void LoadResults();
  // The tracking value of a row (v, plus the live net buy on the trade date); false when missing.
  bool TrackingValue(const HQGridRow& row, double live_net_buy, double* value);
  uint32_t TradeDateOf(int16_t market);

  int m_nCategory = 9;
  int m_nPeriod = 0;
  std::string m_strText;
  int m_nMode = 1;
  int m_nDate = 0;
  std::string m_strCode;
  std::vector<HQGridRow> m_vecResults;
  data_center::CPTMinInfo m_clock;
  // Last: it stops delivering before the rest goes.
  ui_data::Subscription<data_center::answers::RegCPTMin> m_clockAnswers{
      ui_data::DeliverTo<data_center::answers::RegCPTMin>(this, &GridModelGGZJ::OnCPTMin), nullptr};
};

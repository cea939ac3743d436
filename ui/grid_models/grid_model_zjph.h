// GridModelZJPH: a ranking of stocks by main-force money flow over one, three or five days
// (day type 0, 2 or 3). File mode shows the page's ranking list of the day type in its order,
// with the list's figures; live ranking mode ranks the A shares by their live money flow and
// shows the first 50. Price and change stay live in both modes through the full-market feed of
// both A-share markets while shown. The model listens to the hub's full-market answers for its
// whole life (a live ranking follows every answer), so its feed only registers.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/ui_data/subscription.h"
#include "ui/grid_models/fund_rank_item.h"
#include "ui/grid_models/grid_model_money_flow.h"

class GridModelZJPH : public GridModelFlowFeedBase {
 public:
  static constexpr int kLiveRows = 50;

  GridModelZJPH();
  ~GridModelZJPH() override;

  // |day_lists|: the page's lists of the chosen date by day type (gains an empty list for a
  // day type it lacks). A day type other than 0, 2, 3 leaves the code and name columns only.
  void SetData(int day_type, bool live_ranking, std::map<int, std::vector<FundRankItem>>& day_lists);

  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& result) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance, const CodeInfo& info,
                               int column_id) override;
  // The item stored under the row's security id; null when none.
  const FundRankItem* FindRankItem(int row) const;
  // Ranks the candidates by the day type's live figure and keeps the first 50 as rows.
  void RankByMoneyFlow();

 protected:
  std::vector<int32_t> FeedTypes() const override { return {0, 2}; }
  bool FeedDeliversAnswers() const override { return false; }
  bool ReloadRows() override;

 private:
  const FundRankItem* FindRankItem(const HQGridRow& row) const;
  void LoadCandidates();

  int m_nDayType = 0;
  bool m_bLiveRanking = false;
  std::vector<HQGridRow> m_vecCandidates;
  std::map<int32_t, FundRankItem> m_mapItems;  // by security id
  // Last: it stops delivering before the rest goes.
  ui_data::Subscription<data_center::answers::Type2StockSimple> full_market_{
      ui_data::DeliverTo<data_center::answers::Type2StockSimple>(this, &GridModelZJPH::RegType2StockSimpleHandleData),
      nullptr};
};

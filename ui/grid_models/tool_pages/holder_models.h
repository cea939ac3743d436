// The circulating-holder models: the holders themselves (records of their own, no quotes), and
// a holder's latest positions and trade record beside live quotes of the A-share boards.
#pragma once

#include <memory>
#include <vector>

#include "ui/grid_models/tool_pages/tool_model_common.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"
#include "webapi/web_records.h"

class GridModelCirHolderHero : public grid_models::OwnRowsModel<CirHolderHeroInfo> {
 public:
  // An empty list keeps the holders there were.
  void SetData(const std::vector<CirHolderHeroInfo>& holders);
  // A copy of the row's holder; empty outside the list.
  std::shared_ptr<void> GetRowUserData(int row) override;
  virtual GridCellData FormatHeroCell(const CirHolderHeroInfo& holder, int column_id) const;

 protected:
  GridCellData RecordCell(const CirHolderHeroInfo& holder, int column_id) const override {
    return FormatHeroCell(holder, column_id);
  }
  GridSortKey RecordKey(const CirHolderHeroInfo& holder, int column_id) const override;
  GridSortKey OutsideKey() const override { return GridSortKey::Int(0); }
};

// The latest disclosed positions of a holder.
class GridModelCirHolderPositionStock : public grid_models::AShareFedModel {
 public:
  GridModelCirHolderPositionStock();

  // |variant|: the private-fund count column instead of the foreign-capital one.
  virtual void SetData(const std::vector<data_web_signal::CirHolderLastPositionItem>& items, bool variant);
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

 private:
  grid_models::SecurityItems<data_web_signal::CirHolderLastPositionItem> m_mapItems;
};

// The trade record of a holder.
class GridModelCirHolderTradeRecord : public grid_models::AShareFedModel {
 public:
  GridModelCirHolderTradeRecord();

  // |variant|: column 129 titled "最大收益率".
  virtual void SetData(const std::vector<data_web_signal::CirHolderTradeRecordItem>& items, bool variant);
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

 private:
  grid_models::SecurityItems<data_web_signal::CirHolderTradeRecordItem> m_mapItems;
};

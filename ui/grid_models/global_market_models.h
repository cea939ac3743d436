// The quote grids of the global market pages: Hong Kong (GridModelGanggu), gold
// (GridModelHuangjin), funds (GridModelJijin), US (GridModelMeigu), futures (GridModelQihuo) and
// foreign exchange (GridModelWaihui). They are one family: a model is made for one category (the
// category button the user chose), lists a fixed set of securities from the store and, while its
// grid is shown and the link is up, holds one feed for them. What differs per model and category
// (rows, columns, feed) is data, in the family table (GlobalModelTable), not code.
//
// Feeds: "full" is the kit's full-market feed (HQ_RegType2StockSimple of one type), "block" the
// block feed (HQ_RegBlock2Stock of one block). Both record a registration only when the service
// took it, so a model started while the link was down goes live when it comes up.
//
// Thread safety: UI thread only, like the base.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/grid_quote_feed.h"

namespace global_market {

enum class FeedKind { kNone, kFull, kBlock };

// One category of a model: its button, where its rows come from and the feed it holds.
struct GlobalCategory {
  const wchar_t* button;
  // Rows: the members of |block| in block-list file |block_file|, or, with no block file, every
  // security of |rows_market|; neither (futures) gives no rows.
  int32_t block_file;
  const char* block;
  int16_t rows_market;
  FeedKind feed;
  int16_t feed_market;
  int32_t full_type;  // the full-market type of a full feed
};

// A copied column of the shared column table, with the model's width (0: the table's).
struct GlobalColumn {
  int id;
  int width;
};

// Which of the family's own cells a model shows in place of the base's.
enum GlobalCells : unsigned {
  kLastPriceCell = 1u << 0,        // 3 最新
  kShareVolumeCell = 1u << 1,      // 5 成交量 in shares
  kSettlementPriceCells = 1u << 2, // 29 今开, 30 最高, 31 最低 against the previous settlement
  kGoldCells = 1u << 3,            // 32 持仓量, 33 日增仓, 36 昨结, 34 报价单位, 35 报价货币
};

struct GlobalModelTable {
  const wchar_t* name;  // the model's class name, for its log lines
  std::vector<GlobalCategory> categories;
  // The columns of every category; |columns_by_category| replaces them per category when not
  // empty (gold: a category outside it builds no columns).
  std::vector<GlobalColumn> columns;
  std::vector<std::vector<GlobalColumn>> columns_by_category;
  unsigned cells;
  int32_t request_flag;  // the requests' flag field (1 in the Hong Kong model)
  int32_t data_kind;     // eStockHqData of the block requests
  int32_t environment;   // eStockDataEnv of the block requests
};

const GlobalModelTable& GangguTable();
const GlobalModelTable& HuangjinTable();
const GlobalModelTable& JijinTable();
const GlobalModelTable& MeiguTable();
const GlobalModelTable& QihuoTable();
const GlobalModelTable& WaihuiTable();

// A member of the family: the table's model for one category.
class GlobalMarketModel : public GridModelHQBase {
 public:
  explicit GlobalMarketModel(const GlobalModelTable& table);
  ~GlobalMarketModel() override;

  // Stores the category, builds its columns and appends its rows; once, before the model is
  // handed to the grid.
  void SetType(int category);
  int category() const { return category_; }

  void StartGetData() override;
  void StopGetData() override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;

  // The feed of the category while the model has one (tests and the page read it).
  const grid_models::FullMarketFeed* full_feed() const { return full_ ? &*full_ : nullptr; }
  const grid_models::BlockFeed* block_feed() const { return block_ ? &*block_ : nullptr; }
  const GlobalCategory* category_row() const;
  const std::vector<GridColumnDef>& columns() const { return m_vecColumns; }

 private:
  const GlobalModelTable& table_;
  int category_ = 0;
  std::optional<grid_models::FullMarketFeed> full_;
  std::optional<grid_models::BlockFeed> block_;
};

}  // namespace global_market

// The family's members by the names the pages use.
class GridModelGanggu : public global_market::GlobalMarketModel {
 public:
  GridModelGanggu() : GlobalMarketModel(global_market::GangguTable()) {}
};
class GridModelHuangjin : public global_market::GlobalMarketModel {
 public:
  GridModelHuangjin() : GlobalMarketModel(global_market::HuangjinTable()) {}
};
class GridModelJijin : public global_market::GlobalMarketModel {
 public:
  GridModelJijin() : GlobalMarketModel(global_market::JijinTable()) {}
};
class GridModelMeigu : public global_market::GlobalMarketModel {
 public:
  GridModelMeigu() : GlobalMarketModel(global_market::MeiguTable()) {}
};
class GridModelQihuo : public global_market::GlobalMarketModel {
 public:
  GridModelQihuo() : GlobalMarketModel(global_market::QihuoTable()) {}
};
class GridModelWaihui : public global_market::GlobalMarketModel {
 public:
  GridModelWaihui() : GlobalMarketModel(global_market::WaihuiTable()) {}
};

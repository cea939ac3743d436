/*
 * Turns a static table of column entries into grid column definitions, and decides how a grid
 * model reacts to a whole-market answer: not at all, with a full refresh, or for the changed rows
 * only.
 */
#include "ui/grid_models/quote_list_rules.h"

#include "base/tables/grid_column_table.h"
#include "data_center/structs/quote_push_records.h"
#include "src/logmgr/fw_log.h"

namespace grid_models {

namespace {
constexpr uint32_t kIdentityFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr uint32_t kFigureFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
}  // namespace

std::vector<GridColumnDef> ListColumns(const ListColumn* table, size_t count) {
  std::vector<GridColumnDef> columns;
  columns.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    GridColumnDef def = CopyGridColumn(table[i].id, table[i].key);
    def.width = table[i].width;
    // Ids 0 and 1 are the identity columns: id 1 still gets kIdentityFormat, id 2 already
    // kFigureFormat.
    def.format = table[i].id <= 1 ? kIdentityFormat : kFigureFormat;
    columns.push_back(std::move(def));
  }
  return columns;
}

void TakeFullMarketAnswer(GridModelHQBase& model, const data_center::structs::RegType2StockSimple_ans& ans,
                          const data_center::structs::ResultMsg& result) {
  // Tested before emptiness, since a failed answer without entries would otherwise refresh the
  // whole model.
  if (result.code != 0) {
    fw::log::LogInfo(L"GridModelHQBase::RegType2StockSimpleHandleData|Enter, All market data ans size=%d",
                     static_cast<int>(ans.size()));
    return;
  }
  if (ans.empty()) {
    model.RefreshData();
  } else {
    model.RowsChangedFor(ans);
  }
}

}  // namespace grid_models

/*
 * Converts the selected rows to market and narrow-code items and hands them to the watch-list as
 * one batch. The command's plate id matters only for adding; removal is called without a plate.
 */
#include "ui/grid/controls/menu_zxg_change.h"

#include "base/text/encoding.h"
#include "ui/grid/controls/grid_services.h"

int ApplyMenuZxgChange(const GridMenuCommand& command, const std::vector<HQRowIndex>& rows) {
  const bool add = command.command == L"menu_add";
  IGridWatchList* watch_list = GetGridWatchList();
  if (!watch_list || (!add && command.command != L"menu_delete")) return -1;
  std::vector<ZxgStockItem> items;
  items.reserve(rows.size());
  for (const HQRowIndex& row : rows) items.push_back(ZxgStockItem{row.market, WideToAnsi(row.code)});
  return add ? watch_list->AddToZxgBatchEx(items, command.plate_id) : watch_list->DelFromZxgBatchEx(items);
}

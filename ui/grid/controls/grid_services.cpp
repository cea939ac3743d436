/*
 * Keeps two borrowed service pointers and one signal built on first use. The signal is never
 * deleted, so slots can still disconnect from it during program exit.
 */
#include "ui/grid/controls/grid_services.h"

namespace {
IGridWatchList* g_watch_list = nullptr;
IGridDetailPaging* g_paging = nullptr;
}  // namespace

void SetGridWatchList(IGridWatchList* watch_list) { g_watch_list = watch_list; }
IGridWatchList* GetGridWatchList() { return g_watch_list; }
void SetGridDetailPaging(IGridDetailPaging* paging) { g_paging = paging; }
IGridDetailPaging* GetGridDetailPaging() { return g_paging; }

sigslot::signal3<int, int, int>& GetZxgStockChangedSignal() {
  static auto* signal = new sigslot::signal3<int, int, int>();
  return *signal;
}

/*
 * Both steps ask the shared ZxgMgrCenter first and return early, so repeating either one changes
 * nothing.
 */
#include "panels/stock/detail_host/detail_watch_list.h"

#include "watchlist/zxg_mgr_center.h"

namespace detail_watch_list {

void Add(short market, const std::wstring& code) {
  ZxgMgrCenter* list = ZxgMgrCenter::GetInstance();
  // Plate -1 asks about all plates; the 0 used elsewhere is one plate.
  if (list->IsInZxg(market, code, -1)) return;
  list->AddToZxg(market, code, 0);
}

void Remove(short market, const std::wstring& code) {
  ZxgMgrCenter* list = ZxgMgrCenter::GetInstance();
  if (!list->IsInZxg(market, code, 0)) return;
  list->DelFromZxg(market, code, 0);
}

}  // namespace detail_watch_list

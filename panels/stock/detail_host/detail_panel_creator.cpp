/*
 * Selects the panel creator by kind and forwards the owners and pump unchanged, so the choice of
 * panel is all that is decided here; other kinds give null.
 */
#include "panels/stock/detail_host/detail_panel_creator.h"

#include "panels/stock/block/block_stock_panel.h"
#include "panels/stock/index/index_stock_panel.h"
#include "panels/stock/single/single_stock_panel.h"

SingleDetailPanelBase* CreateDetailPanel(int32_t kind, const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump) {
  if (kind == kDetailSingleStock) return CreateSingleStockPanel(owners, pump);
  if (kind == kDetailBlock) return CreateBlockStockPanel(owners, pump);
  if (kind == kDetailIndex) return CreateIndexStockPanel(owners, pump);
  return nullptr;
}

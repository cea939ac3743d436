// How the main window's controller gets its three detail panels: a creator makes the panel of a
// kind and builds it inside the detail tab layout. The program's creator makes the single-stock,
// block and index panels.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "UIlib.h"
#include "panels/stock/detail_host/single_detail_panel_base.h"

class CSingleDetailTabLayoutUI;

// What a new panel is given: its layout, the main panel and the controller's option-changed
// handler of the panel's kind.
struct DetailPanelOwners {
  CSingleDetailTabLayoutUI* layout = nullptr;
  DuiLib::CControlUI* mainPanel = nullptr;
  ISingleStockPanelOptionChangedHandler* singleHandler = nullptr;
  IBlockStockPanelOptionChangedHandler* blockHandler = nullptr;
  IIndexStockPanelOptionChangedHandler* indexHandler = nullptr;
};

// Makes the panel of |kind| (DetailKind) and creates it inside owners.layout with |pump|;
// null when it does not build (nothing is left in the layout then). The layout owns the panel.
using DetailPanelCreator =
    std::function<SingleDetailPanelBase*(int32_t kind, const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump)>;

// The program's creator: the panel of |kind|; null for another kind.
SingleDetailPanelBase* CreateDetailPanel(int32_t kind, const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump);

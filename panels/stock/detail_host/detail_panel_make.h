// The shared steps of the detail tab layout's creators: the panel made over the layout's
// manager, its holder set before Create (so a panel made while the layout is in full screen
// starts in it), |prepare| run, then Create inside the layout; null, with nothing left in the
// layout, when it does not build.
//
// Thread safety: UI thread only.
#pragma once

#include "panels/stock/detail_host/detail_panel_creator.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"

template <class Panel, class Prepare>
SingleDetailPanelBase* MakeDetailPanel(const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump, Prepare prepare) {
  if (!owners.layout) return nullptr;
  auto* panel = new Panel(owners.layout->GetManager());
  panel->SetHolder(owners.layout);
  prepare(panel);
  if (!panel->Create(owners.layout, pump)) {
    // Create added the panel before its layout failed; the layout deletes it.
    if (owners.layout->GetItemIndex(panel) >= 0) owners.layout->Remove(panel);
    else delete panel;
    return nullptr;
  }
  return panel;
}

/*
 * Holds one creator in a function-local static, empty until installed; installing swaps it and
 * hands back the former one for restoring.
 */
#include "app/windows/mini/mini_wnd_panel_creator.h"

#include <utility>

namespace mini_wnd {

namespace {
PanelCreator& InstalledPanelCreator() {
  static PanelCreator creator;
  return creator;
}
}  // namespace

PanelCreator SetPanelCreator(PanelCreator creator) {
  return std::exchange(InstalledPanelCreator(), std::move(creator));
}

const PanelCreator& GetPanelCreator() { return InstalledPanelCreator(); }

}  // namespace mini_wnd

// Grid events as named notifications: the one place where a host control turns what a
// windowless grid fires into (name, wParam, lParam) triples for its toolkit. Each host gives its
// own table of names (the program's wrappers and the shared control library spell some
// differently and bind different sets) and a sink that sends them; the arguments are passed on
// untouched, so a pointer the grid passes (the right-click point) stays valid only during the
// synchronous send.
//
// Thread safety: UI thread only, as the grid.
#pragma once

#include <cstddef>

#include "ui/grid/grid_ctrl.h"

namespace grid_notify {

// Event id of the grid base's page-scroll list, beside GridCtrl::Event.
constexpr int kPageScrolled = GridCtrl::kEventCount;

struct Binding {
  int event;  // a GridCtrl::Event or kPageScrolled
  const wchar_t* name;
};

// Where the notifications go; the host control that owns the grid.
class ISink {
 public:
  virtual void SendGridNotify(const wchar_t* name, WPARAM wparam, LPARAM lparam) = 0;

 protected:
  ~ISink() = default;
};

// The layout wrappers' table, in the order they bind it: Enter, double click, F1, F10, right
// click, select, tab click, row dragged, Insert, Delete, F5, page scrolled. The compact
// wrapper binds all but the last.
constexpr Binding kWrapperBindings[] = {
    {GridCtrl::kEventVkReturn, L"notify_grid_vk_return"},
    {GridCtrl::kEventDoubleClick, L"notify_grid_db_click"},
    {GridCtrl::kEventVkF1, L"notify_grid_vk_f1"},
    {GridCtrl::kEventVkF10, L"notify_grid_vk_f10"},
    {GridCtrl::kEventRightClick, L"notify_grid_right_click"},
    {GridCtrl::kEventSelect, L"notify_grid_select"},
    {GridCtrl::kEventTabClick, L"notify_grid_click_tab"},
    {GridCtrl::kEventRowDragged, L"notify_grid_swap_row"},
    {GridCtrl::kEventVkInsert, L"notify_grid_vk_insert"},
    {GridCtrl::kEventVkDelete, L"notify_grid_vk_delete"},
    {GridCtrl::kEventVkF5, L"notify_grid_vk_f5"},
    {kPageScrolled, L"notify_grid_scroll"},
};
constexpr size_t kWrapperBindingCount = sizeof(kWrapperBindings) / sizeof(kWrapperBindings[0]);

// Adds one handler per binding, in order, each sending its name with the event's two values
// to `sink`. The sink must outlive the grid's handlers (the grid owns and deletes them).
void Bind(GridCtrl& grid, ISink& sink, const Binding* bindings, size_t count);

}  // namespace grid_notify

// The interface of libgridkit, the quote grid as a shared library for programs built on the same
// layout toolkit. Hosts include this header, derive their data model from GridListDataModel
// (ui/grid/grid_data_model.h, shipped with it) and place the control in a layout.
//
// How a host uses it:
// - The library links none of the platform layers: its toolkit, GDI and kernel calls bind to the
//   host's copies, so the host links the platform layers and exports their symbols (a program
//   linked with -rdynamic, CMake's ENABLE_EXPORTS). There is one copy of the handle tables and
//   of the toolkit state.
// - Register CGridCtrlUI::CreateControl with the dialog builder (the builder callback's
//   CreateControl for the host's element name), then hand the control a model with
//   SetDataModel; the grid owns and deletes the model from then on.
// - The control sends its events as toolkit notifications from itself, row in wParam: see
//   CGridCtrlUI below.
// - F10 arrives as a system key; DoEvent hands its press to the grid as a key down.
// - DoEvent leaves Enter, Page Up and Page Down presses to the host, which has the key handling
//   (in the program, a shortcut manager the library does not have): forward them with
//   ProcessMsg(WM_KEYDOWN, key, 0).
// - The library writes no log of its own. Its grid's rare diagnostics go to the platform's log
//   sink (platform::SetLogSink), which only the host may set.
//
// Thread safety: the host's UI thread only, like every toolkit control.
#pragma once

#include <memory>
#include <string>

#include "UIlib.h"
#include "ui/grid/grid_data_model.h"

#define GRIDKIT_API __attribute__((visibility("default")))

class GridCtrl;

// A layout control over the windowless quote grid. Notifications, each sent from the control
// when it has a paint manager, with the grid's two event values as wParam and lParam:
//   "notify_grid_vk_return"   Enter                   (current row, 0)
//   "notify_grid_db_click"    double click on a row   (row, 0)
//   "notify_grid_vk_f1"       F1                      (current row, 0)
//   "notify_grid_vk_f10"      F10                     (current row, 0)
//   "notify_grid_right_click" right click             (row, address of the client point,
//                                                      valid during the send only)
//   "notify_grid_select"      a new current row       (row, column)
//   "notify_grid_click_tab"   tab-button click        (button id, 0)
//   "notify_grid_swap_row"    a row dragged onto another (from row, to row)
//   "notify_grid_vk_inset"    Insert, spelled so      (current row, 0)
//   "notify_grid_vk_delete"   Delete                  (current row, 0)
// There is no F5 notification: F5 reaches the grid's key handling only.
//
// Every member does nothing, or returns -1, null or an empty pointer, when the control has no
// grid. The grid has one owner, so the control cannot be copied.
class GRIDKIT_API CGridCtrlUI : public DuiLib::CControlUI {
 public:
  CGridCtrlUI();
  ~CGridCtrlUI() override;
  CGridCtrlUI(const CGridCtrlUI&) = delete;
  CGridCtrlUI& operator=(const CGridCtrlUI&) = delete;

  // A new control for the layout builder.
  static DuiLib::CControlUI* CreateControl();

  // Once per control, when its layout is built: puts the grid into the manager's window and
  // binds the notifications. No shortcuts, sort-arrow pictures or signals.
  void Init() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  // The toolkit's painting, then the grid into `hDC` (not clipped to the visible parents).
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;

  // Hands `model` to the grid, which deletes the previous one and resets; null keeps the model.
  void SetDataModel(GridListDataModel* model);
  GridListDataModel* GetDataModel() const;
  // Makes `row` current and reports `column` with the selection; nothing when `row` is current
  // already. Returns the current row.
  int SelectRow(int row, int column);
  // The same, reporting the selection even when the row is current already.
  void SeleteRowFocus(int row, int column);
  // Stores the current row only: no scrolling, repaint or notification.
  void SetCurRow(int row);
  int GetCurRow() const;
  std::shared_ptr<void> GetRowUserData(int row) const;
  // Fresh cells: the model's cache dropped, the grid repainted and the control invalidated.
  void Invalidate();

  // A button of the tab strip along the bottom edge; its clicks reach the model's OnClickTab
  // and "notify_grid_click_tab" with `id`. Returns the button's index, -1 without a grid or
  // before Init.
  int AddButton(const std::wstring& text, int id, int width);
  void EnableSwapRow(bool on);
  void EnableSwapColumn(bool on);
  // The reset-ordering button at the bottom, which clicks ResetColumnOrdering.
  void EnableShowRecoverButton(bool on);
  // Stores the sort column and direction without sorting.
  void SetDefaultSort(int column, bool ascending);
  // When a model is set and the grid is sorted: unsorted (column -1, ascending), the model sorts
  // with column -1, and row 0 is selected with its notification forced.
  void ResetColumnOrdering();
  void SetHqTips(const std::wstring& text);

  // Hands a window message to the grid's message processing (keys DoEvent leaves to the host).
  int ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam);

  // On "visibleseted" from this control: shown, row 0 is selected (not forced) and the grid
  // shown; hidden, the grid hidden. Always true.
  bool OnNotifyThis(void* param);
  // Kept for hosts written against the main program's control; they do nothing.
  void OnMainFrameMiniMaxChanged(int& state);
  void RemoveRow(int row);

 private:
  class Notifier;
  std::unique_ptr<GridCtrl> grid_;
  std::unique_ptr<Notifier> notifier_;
  bool initialised_ = false;
  bool select_first_row_when_shown_ = true;
  int buttons_ = 0;
};

namespace Gridkit {

// A probe that a host can call to see the library load and its output arrive.
class GRIDKIT_API ClassTest {
 public:
  ClassTest();
  ~ClassTest();
  ClassTest& operator=(const ClassTest&);
  // Writes "\n", then "Gridkit::ClassTest::Test" (no line break after it), to the debugger
  // output (OutputDebugStringW).
  void Test();
};

}  // namespace Gridkit

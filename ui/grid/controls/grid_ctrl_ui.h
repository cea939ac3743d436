// CGridCtrlUI: the toolkit control that puts the windowless quote grid into a layout. It owns
// the grid, gives it its host window, position, paint calls and input, turns its events into
// "notify_grid_*" notifications (grid_notifier.h), lets the hot keys Enter/F5, F10, PgUp, PgDn
// and Ctrl+A reach it, and pauses or resumes its model when the control is hidden, when its
// window is minimised or hidden, and when the quote connection comes or goes.
//
// Pages name it "GridCtrl" in a layout (or use CCommonGridUI, which adds the security-aware
// handling) and hand it a model with SetDataModel; the grid owns the model from then on.
//
// CMiniGridCtrlUI (mini_grid_ctrl_ui.h) is this control over the compact grid, with its switches.
//
// Thread safety: UI thread only. The net-status and window-state signals are emitted there.
#pragma once

#include <memory>
#include <string>

#include "UIlib.h"
#include "shell/shortcut_handler.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid/grid_notifier.h"

namespace data_center {
namespace structs {
struct NetStatus;
}  // namespace structs
}  // namespace data_center

class CGridCtrlUI : public DuiLib::CControlUI,
                    public shortcut_rel::IShortCutHandler,
                    public sigslot::has_slots<>,
                    private grid_notify::ISink {
 public:
  // The marker of mouse messages the program injects itself (the embedded web control's
  // synthetic right click); such right releases are ignored.
  static constexpr ULONG_PTR kInjectedMouseExtraInfo = 10011;

  CGridCtrlUI();
  ~CGridCtrlUI() override;
  CGridCtrlUI(const CGridCtrlUI&) = delete;
  CGridCtrlUI& operator=(const CGridCtrlUI&) = delete;

  static DuiLib::CControlUI* CreateControl();

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void Init() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& key) override;

  // Hands `model` to the grid (reset on), which deletes the previous one; null keeps the
  // current model. `frozen_column` is the last column that does not scroll sideways (-1 none).
  void SetDataModel(GridListDataModel* model, int frozen_column);
  GridListDataModel* GetDataModel() const;
  // Makes `row` current (no column); returns the current row.
  int SelectRow(int row);
  // The same, repeating the selection and its notification when the row is current already.
  void SeleteRowFocus(int row);
  void SetPageLabel(DuiLib::CControlUI* label);
  // Fresh cells: the model's cache dropped and the grid repainted.
  void Invalidate();
  std::shared_ptr<void> GetRowUserData(int row) const;
  void SetHqTips(const std::wstring& text);
  void SetNoDataTips(const std::wstring& text);
  int GetTopRow() const;
  int GetCurRow() const;
  void ClearSelectRows();
  void EnableSwapRow(bool on);
  void EnableSwapColumn(bool on);
  GridCtrl* GetGrid() const { return grid_.get(); }

  bool OnNotifyThis(void* param);
  // Window-state signal: 0 minimised, 1 restored, 2 shown, 3 hidden, 4 moved, 5 resized.
  void OnMainFrameMiniMaxChanged(int state, HWND window);
  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);

 protected:
  // Over the compact grid when `grid` is one: no column dragging or mouse multi-selection,
  // no row-number column, no Ctrl+A, F10 bound to the window, no page-scroll notification,
  // F5 key presses and injected right releases reach the grid, the wheel and focus loss do
  // not, no clipping to the ancestors and no window-state signal (the subclass follows the
  // compact window's own).
  explicit CGridCtrlUI(std::unique_ptr<GridCtrl> grid);
  void SendGridNotify(const wchar_t* name, WPARAM wparam, LPARAM lparam) override;
  bool compact() const { return compact_; }

 private:
  std::unique_ptr<GridCtrl> grid_;
  const bool compact_;
  bool inited_ = false;
  bool shortcuts_registered_ = false;
  bool enter_pressed_ = false;
  platform::ThreadChecker thread_checker_;
};

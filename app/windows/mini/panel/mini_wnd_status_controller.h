// MiniWndStatusController: the mini window's rolling bar of three index quotes. Each index is a
// button whose HTML text shows its name, value, change and change ratio. When the bar is too
// narrow for the three on one line the buttons are split over rows of 30 pixels, and every
// three seconds (container timer 0) the next row slides in from below in 6-pixel steps 60 ms
// apart (container timer 1), the last row followed by the first. A click on a button opens
// the index's detail page in the main window.
//
// It owns its data model. The panel hands it the container, and turns the roll off and on for
// the lock option and the window's state.
//
// Thread safety: UI thread only; the container timers are the paint manager's window timers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/windows/mini/panel/mini_wnd_status_model.h"
#include "platform/threading/thread_checker.h"
#include "UIlib.h"

class CDaPanRollTextContainerUI;

class MiniWndStatusController : public MiniWndStatusModel::IHandler {
 public:
  static constexpr UINT kRollTimer = 0;
  static constexpr UINT kStepTimer = 1;
  static constexpr UINT kRollPeriodMs = 3000;
  static constexpr UINT kStepPeriodMs = 60;
  static constexpr int kStepPixels = 6;
  // The room the row markup puts between its buttons.
  static constexpr int kButtonGap = 40;

  MiniWndStatusController();
  ~MiniWndStatusController() override;
  MiniWndStatusController(const MiniWndStatusController&) = delete;
  MiniWndStatusController& operator=(const MiniWndStatusController&) = delete;

  // False (logged) for a null container.
  bool SetContainer(CDaPanRollTextContainerUI* container);
  // Rolling wanted or not; false without a container. Returns !on otherwise.
  bool SetRolling(bool on);
  void SwitchAnimation();
  // Opens index |type| (0-2) in the main window; a type outside is refused with a log line.
  void SwitchToZhishuPanel(int type);

  // The rows (buttons per row) for a bar |width| wide and texts |widths| wide.
  static std::vector<int> ComputeRows(int width, const int widths[MiniWndStatusModel::kZhishuCount]);

  // MiniWndStatusModel::IHandler.
  void OnZhishuDataChanged(const std::vector<data_center::structs::HStockHq>& records, bool partial) override;
  void OnTradeStatusChanged(int status) override;

  MiniWndStatusModel* model() const { return model_.get(); }
  bool bound() const { return bound_; }
  bool rolling() const { return rolling_; }
  bool animating() const { return animating_; }
  bool roll_running() const { return roll_running_; }
  int roll_offset() const { return offset_; }
  const std::vector<int>& row_layout() const { return rows_; }
  DuiLib::CControlUI* current_row() const { return current_row_; }
  DuiLib::CControlUI* next_row() const { return next_row_; }
  const std::wstring& text(int type) const { return texts_[type]; }

 private:
  void InitZhishuData();
  void UpdateZhishuTexts(const std::vector<data_center::structs::HStockHq>& records);
  std::vector<int> ComputeRowsFor(int width);
  void Relayout(int width);
  void BuildRows();
  void FillButtons();
  void PlaceRows(const RECT& rc);
  void RollStep();
  bool OnContainerSize();
  bool OnContainerNotify(DuiLib::TNotifyUI* msg);
  bool OnContainerPos(const RECT& rc);
  bool OnZhishuBtnNotify(DuiLib::TNotifyUI* msg);

  std::unique_ptr<MiniWndStatusModel> model_;
  CDaPanRollTextContainerUI* container_ = nullptr;
  DuiLib::CControlUI* current_row_ = nullptr;
  DuiLib::CControlUI* next_row_ = nullptr;
  bool bound_ = false;
  bool several_rows_ = false;
  bool rolling_ = false;
  bool animating_ = false;
  bool roll_running_ = false;
  int16_t row_height_ = 0;
  int16_t offset_ = 0;
  int last_width_ = 0;
  int last_status_ = 0;
  std::vector<int> rows_;
  std::wstring texts_[MiniWndStatusModel::kZhishuCount];
  platform::ThreadChecker thread_checker_;
};

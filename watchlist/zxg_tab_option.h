// COptionExUI: the option of a watch-list group tab. Beside a plain option's click it reports a
// right click (the right button released inside it) and a drag release (the left button
// released after a sideways move of more than kDragSlop pixels from where it went down), which
// the tab row turns into a reorder. A drag release is not also a click.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>

#include "UIlib.h"

class COptionExUI : public DuiLib::COptionUI {
 public:
  static constexpr int kDragSlop = 2;

  using OptionEvent = std::function<void(COptionExUI*)>;
  using PointEvent = std::function<void(COptionExUI*, POINT screen)>;

  const wchar_t* GetClass() const override { return L"OptionExUI"; }
  void DoEvent(DuiLib::TEventUI& event) override;

  void SetOnRightClick(OptionEvent handler) { on_right_click_ = std::move(handler); }
  void SetOnDragRelease(PointEvent handler) { on_drag_release_ = std::move(handler); }
  void SetOnClick(OptionEvent handler) { on_click_ = std::move(handler); }

 private:
  OptionEvent on_right_click_;
  PointEvent on_drag_release_;
  OptionEvent on_click_;
  bool left_down_ = false;
  int down_x_ = 0;
};

// Registers the group tab's controls with the control factory.
void RegisterZxgTabControls();

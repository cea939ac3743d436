// MiniWndFrame: the small always-on-top mini window. Its layout draws the caption, the border
// and the close button and holds the container that its panel fills. Dragged within reach of a
// desktop edge it docks there; a docked window slides away to a thin strip when the pointer
// leaves it and back into view when the pointer touches the strip, on two window timers. It
// keeps a minimum size, hides (not destroys) on close and tells the mini window's panels through
// the process-wide mini-window state signal when to stop and restart their quote feeds:
// 0 minimised, 1 restored, 2 slid back into view, 3 slid away, 4 closed.
//
// Made and shown by MiniWndHolder. Thread safety: UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "shell/frame_base.h"
#include "platform/threading/thread_checker.h"

class MiniWndFrame : public duilib_base::FrameBase {
 public:
  enum OpenState { kMinimised = 0, kShown = 1, kClosed = 2 };
  enum DockEdge { kNone = 0, kTop = 1, kBottom = 2, kLeft = 3, kRight = 4 };

  static constexpr UINT_PTR kHoverTimer = 1021;
  static constexpr UINT_PTR kSlideTimer = 1022;
  static constexpr int kHoverPeriodMs = 200;
  static constexpr int kSlidePeriodMs = 5;
  static constexpr int kMinWidth = 276;
  static constexpr int kMinHeight = 651;
  // Pixels of reach within which a drag docks at an edge.
  static constexpr int kDockReach = 20;
  // How far the pointer may stray outside an expanded window before it slides away.
  static constexpr int kHoverSlack = 10;

  MiniWndFrame();
  ~MiniWndFrame() override;

  int open_state() const { return open_state_; }
  int dock_edge() const { return dock_edge_; }
  bool side_docked() const { return side_docked_; }
  int saved_height() const { return saved_height_; }
  bool expanded() const { return expanded_; }
  bool slid_away() const { return slid_away_; }

  // The union of the monitors' full rectangles as the frame saw them when it was made.
  RECT DesktopBounds() const;

 protected:
  UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; }
  void InitWindow() override;
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_MINI_WND_FRAME_LAYOUT_XML"; }
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  void OnDockTimer(UINT_PTR id);
  void HoverCheck();
  void SlideStep();
  void StartSlide(bool away);
  void ApplyMinimumSize(int edge, RECT* proposed) const;
  void DockWhileMoving(RECT* proposed);
  // The vertical extent of a side dock, from the primary screen.
  int SideDockTop() const;
  int SideDockBottom() const;
  void EmitState(int state);

  int open_state_ = kShown;
  int dock_edge_ = kNone;
  bool side_docked_ = false;
  int saved_height_ = kMinHeight;
  int bottom_margin_ = 30;
  int edge_inset_ = 0;
  int visible_strip_ = 0;
  bool expanded_ = false;
  bool slide_finished_ = true;
  bool slide_away_ = false;
  bool slid_away_ = false;
  std::shared_ptr<const std::vector<RECT>> monitors_;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  platform::ThreadChecker thread_checker_;
};

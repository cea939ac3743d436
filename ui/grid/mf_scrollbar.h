// Windowless scroll bars of the grids. CMFScrollBar maps a position in a range onto a thumb,
// scrolls its owner grid when the thumb is dragged or the track clicked, and repeats while an
// arrow is held; MFScrollBarEx paints a dark track and a capsule thumb that brightens with the
// pointer. UI thread only.
#pragma once

#include "ui/grid/mf_base.h"

class CMFGridBase;

class CMFScrollBar : public CMFBase {
 public:
  // Auto-repeat timer ids on the host window: first/second arrow, vertical then horizontal.
  enum : UINT_PTR { kTimerUp = 1, kTimerDown = 2, kTimerLeft = 3, kTimerRight = 4 };
  static constexpr UINT kRepeatMs = 100;

  CMFScrollBar() = default;
  // Forgets the held bar and kills its timer when that is this one, so that a grid deleted
  // during auto-repeat leaves no dangling pointer behind.
  ~CMFScrollBar() override;

  int OnLButtonDown(UINT keys, int x, int y) override;
  int OnLButtonUp(UINT keys, int x, int y) override;
  int OnMouseMove(UINT keys, int x, int y) override;
  int OnLButtonDblClk(UINT keys, int x, int y) override;
  int OnSize(int width, int height) override;

  // Clamps to [0, range - page]; true when the position changed.
  bool SetPos(int position);
  int GetPos() const { return position_; }
  void SetRange(int range);
  int GetRange() const { return range_; }
  void SetPage(int page);
  int GetPage() const { return page_; }
  void SetHorizontal(bool horizontal) { horizontal_ = horizontal; dirty_ = true; }
  bool IsHorizontal() const { return horizontal_; }
  void SetArrowSize(int size) { arrow_size_ = size; dirty_ = true; }
  void SetOwnerGrid(CMFGridBase* grid) { grid_ = grid; }
  CMFGridBase* GetOwnerGrid() const { return grid_; }
  bool IsDragging() const { return dragging_; }
  // Computes the arrows and the thumb when dirty.
  void Layout();
  RECT ThumbRect() { Layout(); return thumb_; }
  RECT FirstArrowRect() { Layout(); return arrow1_; }
  RECT SecondArrowRect() { Layout(); return arrow2_; }

  // The bar whose arrow is held, or null.
  static CMFScrollBar* HeldBar();

 protected:
  static void CALLBACK RepeatTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
  void StopRepeat();
  // Track length, thumb length and the thumb's leading edge for the current position.
  int TrackStart() const;
  int TrackLength() const;
  int ThumbLength() const;
  // The position whose thumb starts `offset` pixels into the track.
  int PositionFromOffset(int offset) const;
  // Moves the thumb's leading edge to `edge` (kept inside the track) and scrolls the owner.
  void MoveThumbTo(int edge);

  CMFGridBase* grid_ = nullptr;
  RECT arrow1_{}, arrow2_{}, thumb_{};
  int range_ = 100;
  int page_ = 50;
  int position_ = 0;
  bool dirty_ = true;
  bool horizontal_ = false;
  bool dragging_ = false;
  int drag_offset_x_ = 0, drag_offset_y_ = 0;
  bool arrow1_held_ = false, arrow2_held_ = false;
  int arrow_size_ = 0;
};

class MFScrollBarEx : public CMFScrollBar {
 public:
  enum HotState { kAway = 0, kOverGrid = 1, kOverBar = 2, kPressed = 3 };
  MFScrollBarEx() = default;
  ~MFScrollBarEx() override = default;

  virtual int GetHotState() const { return hot_; }
  virtual void SetHotState(int state) { hot_ = state; }
  virtual void DrawThumb(HDC dc, int left, int top, int right, int bottom);
  virtual void DrawTrack(HDC dc, int left, int top, int right, int bottom);
  virtual void DrawArrow(HDC dc, int left, int top, int right, int bottom, int which);

  int ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Paint(HDC dc, int x_offset, int y_offset) override;

 private:
  int hot_ = kAway;
};

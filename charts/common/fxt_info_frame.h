// FxtInfoFrame: the small floating window beside a chart that lists the values of the bar under
// the cross cursor, one label over one value per row. One window serves the process: the K-line
// chart and both intraday charts ask for it with their owner window, fill it and move it. The
// user can drag it within the owner window.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/frame_base.h"

// One row: label, value and the value's colour (0xAARRGGBB; 0 for the default colour).
struct FxtInfoItem {
  std::wstring label;
  std::wstring value;
  uint32_t color = 0;
};

class FxtInfoFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 78;
  static constexpr int kRowHeight = 35;
  static constexpr int kExtraHeight = 30;
  static constexpr int kMaxRows = 15;
  static constexpr uint32_t kTextColor = 0xFFBCBFC4;

  // Shows the window without taking the focus and repaints it.
  void ShowFrame();
  // Moves the window to screen (x, y) without resizing, re-ordering or activating it.
  void MoveTo(int x, int y);
  // Fills the rows: a first item labelled with the date text fills the date row (row 0), else
  // row 0 is hidden and filling starts at row 1. The window is resized when the row count
  // changes (at most 15 rows).
  void SetInfoItems(const std::vector<FxtInfoItem>& items);

  HWND owner() const { return m_owner; }
  bool IsMouseOver() const { return m_mouseOver; }
  void ClearMouseOver() { m_mouseOver = false; }

 protected:
  friend FxtInfoFrame* GetFxtInfoFrame(HWND owner);
  FxtInfoFrame() = default;
  ~FxtInfoFrame() override = default;
  template <class Wnd>
  friend void EndSingleWindow(Wnd*& current);

  const wchar_t* GetWindowClassName() const override { return L"bjc"; }
  DuiLib::CDuiString GetSkinFile() override { return L"fxtinfo\\fxtinfo_frame.xml"; }
  void InitWindow() override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  HWND m_owner = nullptr;
  DuiLib::CContainerUI* m_rows = nullptr;
  int m_rowCount = -1;
  bool m_mouseOver = false;
  bool m_tracking = false;
  bool m_dragging = false;
  POINT m_downPoint{};
  RECT m_wndRect{};
  RECT m_ownerRect{};
  RECT m_clientRect{};
};

// The process-wide window: null `owner` gives the existing one (or null); the existing owner's
// window is returned as it is; another owner replaces it with a new hidden one.
FxtInfoFrame* GetFxtInfoFrame(HWND owner);

// CKLineTabBar: a self-drawn row of text tabs that lives inside a host window (it is neither a
// window nor a toolkit control). The K-line chart's period bar is one: a tab per period, the
// current one selected, a click switching the period. The host forwards WM_PAINT,
// WM_MOUSEMOVE, WM_MOUSELEAVE and WM_LBUTTONDOWN to HandleMessage and calls Paint from its own
// painting; the bar reports paint requests and clicks through one callback.
//
// Colours are 0xAARRGGBB: fills go through GDI+ and are skipped at alpha 0; text and borders
// use the red, green and blue bytes only.
//
// Thread safety: UI thread only, like its host (checked in debug builds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/threading/thread_checker.h"
#include "win32/types.h"

class CKLineTabBar {
 public:
  // Callback codes are the messages that caused them.
  static constexpr int kPaintRequest = 15;    // WM_PAINT, id kPaintRequestId
  static constexpr int kPaintRequestId = -100;
  static constexpr int kClicked = 513;        // WM_LBUTTONDOWN, id = the tab's id
  using Callback = void (*)(int code, int id, void* context);

  enum TabState { kNormal = 0, kHovered = 1, kSelected = 2 };
  struct StateColors {
    uint32_t background;
    uint32_t text;
    uint32_t border;
  };

  CKLineTabBar();

  // Appends a tab unless one with the same id exists.
  void AddItem(int id, const std::wstring& text, int width, int height);
  // Removes every tab (repainting when there were any); the selection becomes the first tab.
  void RemoveAll();
  // The first tab with that id becomes selected; an unknown id keeps the selection. No repaint.
  void SelectById(int id);
  // The bar's rectangle in the host's client coordinates; then a paint request.
  void SetPos(int x, int y, int width, int height);
  // The host's WM_PAINT, WM_MOUSEMOVE, WM_MOUSELEAVE and WM_LBUTTONDOWN; returns 0.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Draws the whole bar off screen and copies it to `hdc` at the bar's rectangle.
  void Paint(HDC hdc);

  // Set-up.
  void SetHost(HWND host) { host_ = host; }
  void SetCallback(Callback callback, void* context) {
    callback_ = callback;
    context_ = context;
  }
  // 0: invalidate the bar's rectangle of the host; 1: ask the host through the callback.
  void SetPaintMode(int mode) { paint_mode_ = mode; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  void SetOrigin(int x, int y) {
    origin_x_ = x;
    origin_y_ = y;
  }
  void SetSpacing(int spacing) { spacing_ = spacing; }
  void SetFont(const std::wstring& face, int height) {
    font_face_ = face;
    font_height_ = height;
  }
  void SetBackground(uint32_t colour) { background_ = colour; }
  void SetStateColors(TabState state, const StateColors& colours) { colours_[state] = colours; }

  size_t size() const { return tabs_.size(); }
  int selected_index() const { return selected_; }
  int hover_index() const { return hover_; }
  // Id of the selected tab; -1 with no tabs.
  int selected_id() const;
  const std::wstring& text_of(size_t index) const { return tabs_[index].text; }
  const RECT& rect() const { return rect_; }

 private:
  struct Tab {
    std::wstring text;
    int id;
    int width;
    int height;
  };
  // Tab i's rectangle relative to the bar.
  RECT TabRect(size_t index) const;
  // The tab under a host point, or -1.
  int TabAt(POINT host_point) const;
  void RequestPaint();

  RECT rect_{};
  std::vector<Tab> tabs_;
  int selected_ = 0;
  int hover_ = -1;
  int origin_x_ = 1;
  int origin_y_ = 1;
  int spacing_ = 2;
  std::wstring font_face_ = L"微软雅黑";
  int font_height_ = -12;
  uint32_t background_ = 0;
  StateColors colours_[3] = {{0x1E1E1E, 0x999999, 0x2D2D2D},
                             {0x1E1E1E, 0x999999, 0x4D4D4D},
                             {0x2D2D2D, 0x65FFFB, 0x4D4D4D}};
  int paint_mode_ = 0;
  bool enabled_ = true;
  HWND host_ = nullptr;
  Callback callback_ = nullptr;
  void* context_ = nullptr;
  platform::ThreadChecker m_threadChecker;
};

// Configures `bar` as the K-line chart's period bar: its colours, origin, spacing and paint
// mode, and the twelve period tabs (60 x 30, texts from the bundle) with `period` selected.
void ConfigurePeriodTabBar(CKLineTabBar& bar, HWND host, CKLineTabBar::Callback callback, void* context,
                           int period);

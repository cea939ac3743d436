// Owner-drawn push buttons on the widget base: CMFButton (states, pictures, tooltip),
// EvntButton (click handlers, disabled look) and GridButton (the grid's flat restore and tab
// buttons). UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/grid/grid_data_model.h"
#include "ui/grid/mf_base.h"

namespace Gdiplus {
class Image;
}

class CMFButton : public CMFBase {
 public:
  enum State { kNormal = 0, kHover = 2, kPressed = 4 };
  using CustomPaint = void (*)(HDC dc, CMFButton* button, int x_offset, int y_offset);

  CMFButton();
  ~CMFButton() override;

  virtual bool Create(HWND host, int x, int y, int width, int height, const char* caption);
  using CMFBase::Create;
  virtual void UpdateTip();

  int ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Paint(HDC dc, int x_offset, int y_offset) override;
  int OnMouseMove(UINT keys, int x, int y) override;
  int OnLButtonDown(UINT keys, int x, int y) override;
  int OnLButtonUp(UINT keys, int x, int y) override;

  // Each null name leaves that picture empty; the old pictures are deleted.
  void SetImage(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed);
  // The same with pictures already loaded (from the skin, say); takes ownership of each.
  void SetImages(Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed);
  void SetText(const wchar_t* caption) { caption_ = caption ? caption : L""; }
  const std::wstring& GetText() const { return caption_; }
  void SetTipText(const std::wstring& tip) { tip_ = tip; }
  // Resolves a text key through the toolkit's text table; a non-empty result becomes the
  // description and the tip.
  void SetTipTextById(const wchar_t* key);
  const std::wstring& GetDescription() const { return description_; }
  void SetCustomPaint(CustomPaint fn) { custom_paint_ = fn; }
  bool HasCustomPaint() const { return custom_paint_ != nullptr; }
  void SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed);
  int GetState() const { return state_; }
  void SetState(int state) { state_ = state; }
  bool IsChecked() const { return checked_; }
  void SetChecked(bool checked) { checked_ = checked; }

  // The one process-wide tooltip, shown at the rectangle (host-client coordinates).
  static void ShowToolTip(HWND host, int left, int top, int right, int bottom, const std::wstring& text);
  static void HideToolTip();
  static CMFButton* CurrentHover();

 protected:
  void SetStateAndRepaint(int state);
  // True when there is nothing to paint (no DC, hidden) or the custom paint function did it.
  bool PaintedByOwner(HDC dc, int x_offset, int y_offset);

  int state_ = kNormal;
  bool checked_ = false;
  std::wstring caption_;
  std::wstring description_;
  std::wstring tip_;
  COLORREF fallback_text_ = RGB(255, 255, 255);
  COLORREF spare_color_ = RGB(180, 180, 180);
  CustomPaint custom_paint_ = nullptr;
  Gdiplus::Image* normal_picture_ = nullptr;
  Gdiplus::Image* hover_picture_ = nullptr;
  Gdiplus::Image* pressed_picture_ = nullptr;
  COLORREF text_normal_ = RGB(180, 180, 180);
  COLORREF text_hover_ = RGB(255, 255, 255);
  COLORREF text_pressed_ = RGB(255, 255, 255);
  COLORREF text_checked_ = RGB(0, 0, 0);
  HFONT font12_ = nullptr;
  HFONT font14_ = nullptr;
  HFONT font14_underline_ = nullptr;
};

class EvntButton : public CMFButton {
 public:
  EvntButton() = default;
  ~EvntButton() override;

  int ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnLButtonUp(UINT keys, int x, int y) override;
  void Paint(HDC dc, int x_offset, int y_offset) override;
  virtual void DrawDisabled(HDC dc, int x_offset, int y_offset);

  // Takes ownership. Handlers get (id, the caption's address).
  void AddClickHandler(IHandler* handler) { click_handlers_.emplace_back(handler); }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }
  void SetToggle(bool toggle) { toggle_ = toggle; }
  bool IsToggle() const { return toggle_; }
  int width = 0;
  int height = 0;

 protected:
  bool toggle_ = true;
  std::vector<std::unique_ptr<IHandler>> click_handlers_;
  bool enabled_ = true;
};

class GridButton : public EvntButton {
 public:
  GridButton() = default;
  ~GridButton() override;

  void Paint(HDC dc, int x_offset, int y_offset) override;
  void SetPicture(Gdiplus::Image* picture, const RECT& normal, const RECT& hover, const RECT& pressed,
                  const RECT& checked);
  void SetFillColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF checked);
  void SetGridTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF checked);

 private:
  Gdiplus::Image* picture_ = nullptr;
  RECT sources_[4]{};
  COLORREF text_[4] = {RGB(153, 153, 153), RGB(229, 229, 229), RGB(229, 229, 229), RGB(229, 229, 229)};
  COLORREF fill_[4] = {RGB(48, 48, 48), RGB(64, 64, 64), RGB(80, 80, 80), RGB(96, 96, 96)};
};

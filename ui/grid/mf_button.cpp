/*
 * Draws push buttons whose look follows a state and a checked flag, and drives that state from
 * mouse messages. The mouse handlers change state_ through SetStateAndRepaint, which updates the
 * tooltip and paints at once. A process-wide hover pointer lets a button that gains the pointer
 * reset the one that had it, and the tooltip window is shared in the same way. EvntButton adds
 * click handlers and a disabled mode on top, while GridButton replaces the drawing with per-state
 * fills or parts of a single picture.
 */
#include "ui/grid/mf_button.h"

#include <gdiplus.h>

#include "UIlib.h"

using mf_internal::XOf;
using mf_internal::YOf;

namespace {

// One hover button and one tooltip for the whole process, as there is one pointer.
CMFButton* g_hover = nullptr;
HWND g_tip = nullptr;
// The host whose tool was added last; while it stays the same, ShowToolTip does not add the tool
// again.
HWND g_tool_host = nullptr;
TOOLINFOW g_tool{};
// g_tool.lpszText points into this string, so it has to live as long as g_tool does.
std::wstring g_tip_text;

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  // Recolouring the stock brush saves creating one per fill; the old colour goes back for the DC's
  // next user.
  const COLORREF old = SetDCBrushColor(dc, color);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, old);
}

void Frame(HDC dc, const RECT& r, COLORREF color) {
  const COLORREF old = SetDCBrushColor(dc, color);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, old);
}

void DrawCaption(HDC dc, const std::wstring& caption, RECT r, HFONT font, COLORREF color) {
  if (caption.empty()) return;
  // A null font keeps whatever font the DC already has selected.
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF old_color = SetTextColor(dc, color);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  SetTextColor(dc, old_color);
  SetBkMode(dc, old_mode);
  if (font) SelectObject(dc, old_font);
}

RECT Offset(const RECT& r, int x, int y) { return RECT{r.left - x, r.top - y, r.right - x, r.bottom - y}; }

}  // namespace

CMFButton::CMFButton() {
  font12_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
  font14_ = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
  font14_underline_ = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, TRUE, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
}

CMFButton::~CMFButton() {
  // Otherwise the next button to gain the pointer would call SetStateAndRepaint on a deleted
  // object.
  if (g_hover == this) g_hover = nullptr;
  delete normal_picture_;
  delete hover_picture_;
  delete pressed_picture_;
  DeleteObject(font12_);
  DeleteObject(font14_);
  DeleteObject(font14_underline_);
}

CMFButton* CMFButton::CurrentHover() { return g_hover; }

bool CMFButton::Create(HWND host, int x, int y, int width, int height, const char* caption) {
  // A null caption leaves the current one in place.
  if (caption) {
    // With length -1 the count includes the terminating null: "OK" gives n = 3, and the pop_back
    // below brings the size down to 2.
    const int n = MultiByteToWideChar(CP_ACP, 0, caption, -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 0u, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, caption, -1, wide.data(), n);
    if (!wide.empty() && wide.back() == L'\0') wide.pop_back();
    caption_ = wide;
  }
  return CMFBase::Create(x, y, width, height, host);
}

void CMFButton::SetImage(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed) {
  SetImages(normal ? Gdiplus::Image::FromFile(normal) : nullptr, hover ? Gdiplus::Image::FromFile(hover) : nullptr,
            pressed ? Gdiplus::Image::FromFile(pressed) : nullptr);
}

void CMFButton::SetImages(Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed) {
  // Each slot is deleted separately, so the non-null arguments must be distinct objects, and none
  // may be a picture this button already holds.
  delete normal_picture_;
  delete hover_picture_;
  delete pressed_picture_;
  normal_picture_ = normal;
  hover_picture_ = hover;
  pressed_picture_ = pressed;
}

void CMFButton::SetTipTextById(const wchar_t* key) {
  if (!key) return;
  const DuiLib::CDuiString text = DuiLib::CResourceManager::GetInstance().GetText(key);
  // An empty lookup result keeps the previous description and tip.
  if (!text.IsEmpty()) {
    description_ = text.GetData();
    tip_ = description_;
  }
}

void CMFButton::SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed) {
  text_normal_ = normal;
  text_hover_ = hover;
  text_pressed_ = pressed;
}

void CMFButton::ShowToolTip(HWND host, int left, int top, int right, int bottom, const std::wstring& text) {
  if (!host || text.empty()) return;
  if (g_tip && !IsWindow(g_tip)) {  // went with its owner window
    g_tip = nullptr;
    g_tool_host = nullptr;
  }
  if (!g_tip) {
    g_tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, host, nullptr, nullptr, nullptr);
    if (!g_tip) return;
    // Setting a maximum width also lets long tips wrap onto several lines.
    SendMessageW(g_tip, TTM_SETMAXTIPWIDTH, 0, 300);
  }
  g_tip_text = text;
  g_tool.cbSize = sizeof g_tool;
  // TTF_TRACK means the tip shows and moves only on the explicit TTM_TRACK messages; TTF_IDISHWND
  // makes uId a window handle, here the host's.
  g_tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
  g_tool.hwnd = host;
  g_tool.uId = reinterpret_cast<UINT_PTR>(host);
  g_tool.rect = RECT{left, top, right, bottom};
  g_tool.hinst = nullptr;
  g_tool.lpszText = g_tip_text.data();
  if (g_tool_host != host) {
    SendMessageW(g_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&g_tool));
    g_tool_host = host;
  }
  // A visible tip is left alone, so the repeated calls from mouse moves do not place it again; new
  // text or a new position shows only after a hide.
  if (!IsWindowVisible(g_tip)) {
    SendMessageW(g_tip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&g_tool));
    // Two pixels under the rectangle: a bottom of 40 gives client y = 42, then converted because
    // tracking positions are in screen coordinates.
    POINT below{left, bottom + 2};
    ClientToScreen(host, &below);
    SendMessageW(g_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(below.x, below.y));
    SendMessageW(g_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&g_tool));
  }
}

void CMFButton::HideToolTip() {
  if (g_tip && IsWindow(g_tip)) SendMessageW(g_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&g_tool));
}

void CMFButton::UpdateTip() {
  // Only the hover state shows the tip; a press or the normal state hides it.
  if (state_ == kHover) {
    ShowToolTip(host_, rect_.left, rect_.top, rect_.right, rect_.bottom, tip_);
  } else {
    HideToolTip();
  }
}

void CMFButton::SetStateAndRepaint(int state) {
  // Must come first: UpdateTip and the paint started by Invalidate both read state_.
  state_ = state;
  UpdateTip();
  Invalidate();
}

int CMFButton::OnMouseMove(UINT, int x, int y) {
  if (!visible_) return 0;
  const bool inside = Contains(x, y);
  if (inside) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    // Needed besides UpdateTip, which runs only on a state change; a tip hidden while the button
    // stays in hover comes back on the next move.
    if (state_ != kPressed) ShowToolTip(host_, rect_.left, rect_.top, rect_.right, rect_.bottom, tip_);
  }
  if (state_ == kNormal && inside) {
    // Since a visible tip ignores new content, the previous button goes to normal first, which
    // asks for its tip to be hidden; the change to kHover below then shows this one.
    if (g_hover && g_hover != this) {
      CMFButton* previous = g_hover;
      g_hover = nullptr;
      previous->SetStateAndRepaint(kNormal);
    }
    g_hover = this;
    SetStateAndRepaint(kHover);
  } else if ((state_ == kHover || state_ == kPressed) && !inside) {
    // Leaving also cancels a press. Press, move out, move back in and release passes through
    // kNormal to kHover, so EvntButton sees no click.
    if (g_hover == this) g_hover = nullptr;
    SetStateAndRepaint(kNormal);
  }
  return inside ? 1 : 0;
}

int CMFButton::OnLButtonDown(UINT, int x, int y) {
  if (!visible_ || !Contains(x, y)) return 0;
  SetStateAndRepaint(kPressed);
  return 1;
}

int CMFButton::OnLButtonUp(UINT, int x, int y) {
  if (!visible_) return 0;
  if (!Contains(x, y)) {
    if (state_ != kNormal) SetStateAndRepaint(kNormal);
    return 0;
  }
  if (state_ != kHover) SetStateAndRepaint(kHover);
  return 1;
}

int CMFButton::ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) {
  // Once the pointer has left the host no further move arrives to clear the look, so it is reset
  // here.
  if (message == WM_MOUSELEAVE && state_ != kNormal) SetStateAndRepaint(kNormal);
  return CMFBase::ProcessMsg(message, wparam, lparam);
}

bool CMFButton::PaintedByOwner(HDC dc, int x_offset, int y_offset) {
  if (!dc || !visible_) return true;
  if (!custom_paint_) return false;
  custom_paint_(dc, this, x_offset, y_offset);
  return true;
}

void CMFButton::Paint(HDC dc, int x_offset, int y_offset) {
  if (PaintedByOwner(dc, x_offset, y_offset)) return;
  const RECT r = Offset(rect_, x_offset, y_offset);
  Gdiplus::Image* picture = nullptr;
  // Remains in use only if SetState stored a value outside the enum; the initial fill and frame
  // then apply too, with no picture.
  COLORREF text = fallback_text_;
  COLORREF fill = colors_[0], frame = RGB(45, 45, 45);
  // Checked wins over the state, so a checked button looks the same under hover or press.
  if (checked_) {
    picture = pressed_picture_;
    text = text_checked_;
    frame = RGB(75, 75, 75);
  } else if (state_ == kNormal) {
    picture = normal_picture_;
    text = text_normal_;
  } else if (state_ == kPressed) {
    picture = pressed_picture_;
    text = text_pressed_;
    fill = colors_[1];
    frame = RGB(65, 65, 65);
  } else if (state_ == kHover) {
    picture = hover_picture_;
    text = text_hover_;
    fill = colors_[2];
    frame = RGB(55, 55, 55);
  }
  if (picture) {
    // The hover picture sets the drawn size for every state, not the button's rectangle: a 20x20
    // normal picture beside a 24x24 hover one is stretched to 24x24.
    Gdiplus::Image* sizer = hover_picture_ ? hover_picture_ : picture;
    Gdiplus::Graphics g(dc);
    g.DrawImage(picture, static_cast<INT>(r.left), static_cast<INT>(r.top), static_cast<INT>(sizer->GetWidth()),
                static_cast<INT>(sizer->GetHeight()));
  } else {
    FillSolid(dc, r, fill);
    Frame(dc, r, frame);
  }
  if (!caption_.empty()) {
    HFONT font = CreateFontW(-12, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
    DrawCaption(dc, caption_, r, font, text);
    // Works because DrawCaption has already put the DC's old font back; a font still selected must
    // not be deleted.
    DeleteObject(font);
  }
}

EvntButton::~EvntButton() = default;

int EvntButton::ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!enabled_) {
    const bool mouse = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
    if (message == WM_MOUSELEAVE) return 1;
    // Swallowing these keeps a disabled button from changing state or firing a click. Moves
    // outside still pass, so a hover look left from before can clear.
    if (mouse && Contains(XOf(lparam), YOf(lparam))) return 1;
  }
  return CMFButton::ProcessMsg(message, wparam, lparam);
}

int EvntButton::OnLButtonUp(UINT keys, int x, int y) {
  if (!visible_) return 0;
  if (!Contains(x, y)) return CMFButton::OnLButtonUp(keys, x, y);
  // Read before the state changes below, because the click depends on it: a release counts only if
  // the press is still in force on this button.
  const bool was_pressed = state_ == kPressed;
  if (was_pressed) {
    // Goes to normal, not hover, although the pointer is inside; the next mouse move brings the
    // hover look back.
    SetStateAndRepaint(kNormal);
  } else if (state_ != kHover) {
    SetStateAndRepaint(kHover);
  }
  if (was_pressed) {
    // The size is read again on each pass, so a handler added during the loop runs too. The loop
    // uses members after each call, so no handler may delete the button, and the caption pointer
    // holds only until the text changes.
    for (size_t i = 0; i < click_handlers_.size(); ++i) {
      click_handlers_[i]->Invoke(id_, reinterpret_cast<INT_PTR>(caption_.c_str()));
    }
  }
  return 1;
}

void EvntButton::Paint(HDC dc, int x_offset, int y_offset) {
  CMFButton::Paint(dc, x_offset, y_offset);
  // Drawn after the normal look, so it also covers a button painted by a custom function.
  if (dc && visible_ && !enabled_) DrawDisabled(dc, x_offset, y_offset);
}

void EvntButton::DrawDisabled(HDC dc, int x_offset, int y_offset) {
  const RECT r = Offset(rect_, x_offset, y_offset);
  Gdiplus::Graphics g(dc);
  // Alpha 190 of 255 lets about a quarter of the button's look show through.
  Gdiplus::SolidBrush veil(Gdiplus::Color(190, 166, 166, 166));
  g.FillRectangle(&veil, static_cast<INT>(r.left), static_cast<INT>(r.top), static_cast<INT>(r.right - r.left),
                  static_cast<INT>(r.bottom - r.top));
}

GridButton::~GridButton() { delete picture_; }

void GridButton::SetPicture(Gdiplus::Image* picture, const RECT& normal, const RECT& hover, const RECT& pressed,
                            const RECT& checked) {
  // The button owns the picture, so passing the one it already holds would leave picture_ pointing
  // at a deleted object.
  delete picture_;
  picture_ = picture;
  sources_[0] = normal;
  sources_[1] = hover;
  sources_[2] = pressed;
  sources_[3] = checked;
}

void GridButton::SetFillColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF checked) {
  fill_[0] = normal;
  fill_[1] = hover;
  fill_[2] = pressed;
  fill_[3] = checked;
}

void GridButton::SetGridTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF checked) {
  text_[0] = normal;
  text_[1] = hover;
  text_[2] = pressed;
  text_[3] = checked;
}

void GridButton::Paint(HDC dc, int x_offset, int y_offset) {
  if (PaintedByOwner(dc, x_offset, y_offset)) return;
  const RECT r = Offset(rect_, x_offset, y_offset);
  // Laid down first so that transparent parts of the picture show this colour and not what was
  // there before.
  FillSolid(dc, r, RGB(28, 29, 33));
  // The enum values 0, 2 and 4 cannot index the four-entry arrays, so they map to 0, 1 and 2, with
  // 3 for checked: kHover, which is 2, gives 1.
  const int i = checked_ ? 3 : state_ == kPressed ? 2 : state_ == kHover ? 1 : 0;
  if (picture_) {
    const RECT& s = sources_[i];
    Gdiplus::Graphics g(dc);
    // Unlike CMFButton, this scales the source part to fill the whole button rectangle.
    g.DrawImage(picture_, Gdiplus::Rect(r.left, r.top, r.right - r.left, r.bottom - r.top), s.left, s.top,
                s.right - s.left, s.bottom - s.top, Gdiplus::UnitPixel);
  } else {
    FillSolid(dc, r, fill_[i]);
  }
  DrawCaption(dc, caption_, r, font_ ? font_ : font12_, text_[i]);
}

/*
 * Turns a list of pictures into a rotating background with clickable dots. SetAttribute takes the
 * dot pictures, sizes and interval, SetImages starts the timer, and a timer event moves current_
 * on and asks for a repaint. DoPaint then switches the background to the current picture and
 * records the dot rectangles that DoEvent tests clicks against. Indexes count the non-empty
 * pictures, so current_, the dots and the reported index agree.
 */
#include "ui/controls/picture_rotation_ui.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace {

// A picture of the skin (folder or archive) as a GDI+ bitmap; null when it cannot be read.
std::unique_ptr<Gdiplus::Bitmap> LoadSkinPicture(const wchar_t* name) {
  std::string bytes;
  if (!name || !*name || !DuiLib::CPaintManagerUI::LoadSkinFile(name, &bytes)) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bitmap(
      Gdiplus::Bitmap::FromMemory(bytes.data(), bytes.size(), DuiLib::WideToUtf8(std::wstring(name))));
  if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return bitmap;
}

}  // namespace

CPictureRotationUI::~CPictureRotationUI() {
  if (GetManager()) GetManager()->KillTimer(this, kRotationTimer);
}

const wchar_t* CPictureRotationUI::GetClass() const { return L"PictureRotationUI"; }

void CPictureRotationUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
  const std::wstring name = pstrName;
  auto number = [&] { return static_cast<unsigned>(wcstoul(pstrValue, nullptr, 10)); };
  if (name == L"normalpointimage") {
    normalDotName_ = pstrValue;
    normalDot_ = LoadSkinPicture(pstrValue);
  } else if (name == L"selectedpointimage") {
    selectedDotName_ = pstrValue;
    selectedDot_ = LoadSkinPicture(pstrValue);
  } else if (name == L"pointwidth") {
    dotWidth_ = number();
  } else if (name == L"pointheight") {
    dotHeight_ = number();
  } else if (name == L"pointspace") {
    dotSpacing_ = number();
  } else if (name == L"pointtobottomspace") {
    dotBottom_ = number();
  } else if (name == L"timeinterval") {
    // Read when SetImages starts the timer, so a new interval takes effect only with the next
    // SetImages, and the control must have a manager by then.
    interval_ = number();
  }
}

int CPictureRotationUI::PictureCount() const {
  int count = 0;
  for (const auto& p : pictures_) count += !p.IsEmpty();
  return count;
}

void CPictureRotationUI::SetImages(const std::vector<DuiLib::CDuiString>& pictures) {
  pictures_ = pictures;
  current_ = 0;
  if (!pictures_.empty()) SetBkImage(pictures_[0]);
  rotating_ = true;
  // A period of 0 would make the timer due all the time: no rotation without an interval.
  if (pictures_.size() > 1 && interval_ > 0 && GetManager()) GetManager()->SetTimer(this, kRotationTimer, interval_);
}

// Hovering only skips the step while the timer keeps running, so the next change after the mouse
// leaves can come before a full interval has passed.
void CPictureRotationUI::Advance() {
  if (!rotating_) return;
  const int count = PictureCount();
  // Empty entries have no index: the rotation wraps after the last real picture.
  current_ = count > 0 ? (current_ + 1) % count : 0;
  Invalidate();
}

void CPictureRotationUI::DoEvent(DuiLib::TEventUI& event) {
  CControlUI::DoEvent(event);
  switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONUP: {
      // The rectangles are those of the last paint, so the test matches what is on screen. A dot
      // hit returns before the click is reported.
      for (size_t i = 0; i < dotRects_.size(); ++i) {
        if (!PtInRect(&dotRects_[i], event.ptMouse)) continue;
        current_ = static_cast<int>(i);
        Invalidate();
        return;
      }
      if (GetManager()) GetManager()->SendNotify(this, L"click", static_cast<WPARAM>(current_), 0, false);
      break;
    }
    case DuiLib::UIEVENT_TIMER:
      if (event.wParam == kRotationTimer) Advance();
      break;
    case DuiLib::UIEVENT_MOUSEENTER:
      rotating_ = false;
      break;
    case DuiLib::UIEVENT_MOUSELEAVE:
      rotating_ = true;
      break;
    default:
      break;
  }
}

void CPictureRotationUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT dirty{};
  if (!IntersectRect(&dirty, &rcPaint, &m_rcItem)) return;
  CControlUI::DoPaint(hDC, rcPaint);
  const int n = static_cast<int>(pictures_.size());
  // Width left over beside the row of dots: three pictures in a width of 400 with dots 10 wide and
  // 5 apart leave 400 - 10 - 30 = 360, so the dots start at 180, 195 and 210.
  const int row = static_cast<int>(m_rcItem.right - m_rcItem.left) - (n - 1) * static_cast<int>(dotSpacing_) -
                  n * static_cast<int>(dotWidth_);
  // floor keeps rounding to the left when the dots are wider than the control: -5 gives -3, where
  // an integer division would give -2.
  const int offset = static_cast<int>(std::floor(row / 2.0));
  dotRects_.clear();
  Gdiplus::Graphics g(hDC);
  int i = 0;
  for (const auto& picture : pictures_) {
    if (picture.IsEmpty()) continue;
    const int x = m_rcItem.left + offset + i * static_cast<int>(dotWidth_ + dotSpacing_);
    const RECT dot{x, m_rcItem.bottom - static_cast<LONG>(dotBottom_ + dotHeight_), x + static_cast<LONG>(dotWidth_),
                   m_rcItem.bottom - static_cast<LONG>(dotBottom_)};
    // The background follows the current picture from the next paint on.
    if (i == current_ && picture != GetBkImage()) SetBkImage(picture);
    if (n > 1) {
      Gdiplus::Bitmap* image = i == current_ ? selectedDot_.get() : normalDot_.get();
      if (image) g.DrawImage(image, static_cast<INT>(dot.left), static_cast<INT>(dot.top), static_cast<INT>(dotWidth_),
                             static_cast<INT>(dotHeight_));
    }
    dotRects_.push_back(dot);
    ++i;
  }
}

/*
 * Keeps just the path and decodes the picture file at each paint.
 */
#include "app/login/qr_code_image_ui.h"

#include <algorithm>

#include "UIlib.h"
#include "gdiplus.h"

void CQrCodeImageUI::SetImageFile(const std::wstring& path) {
  file_ = path;
  std::replace(file_.begin(), file_.end(), L'\\', L'/');
  Invalidate();
}

void CQrCodeImageUI::PaintBkImage(HDC hdc) {
  if (file_.empty()) return;
  Gdiplus::Bitmap picture(file_.c_str());
  if (picture.GetLastStatus() != Gdiplus::Ok) return;
  const RECT& r = m_rcItem;
  // Margin on each side: a 116 by 116 control draws the picture at 100 by 100.
  const int inset = 8;
  const int w = r.right - r.left - 2 * inset, h = r.bottom - r.top - 2 * inset;
  if (w <= 0 || h <= 0) return;
  Gdiplus::Graphics g(hdc);
  g.DrawImage(&picture, r.left + inset, r.top + inset, w, h);
}

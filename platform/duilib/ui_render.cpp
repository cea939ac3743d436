/*
 * Turns colours, text and image strings into GDI calls on the caller's DC. An image string is
 * parsed into a TDrawInfo, its bitmap is looked up through the paint manager, and DrawImage blends
 * it piece by piece. Colours take one of two paths in DrawColor: a solid brush when opaque, an
 * alpha blend when translucent; gradients are bands of such fills. No state is kept between calls,
 * so pens, brushes and fonts are selected, used and then swapped back out before anything created
 * here is deleted.
 */
#include "ui_render.h"

#include <algorithm>
#include <cwchar>

#include "platform/image.h"
#include "ui_manager.h"

namespace DuiLib {

namespace {

// AlphaBlend with AC_SRC_ALPHA expects colour channels already multiplied by alpha. For example
// 0x80FF0000 has alpha 128, so red becomes 255 * 128 / 255 = 128 and the result is 0x80800000.
uint32_t Premultiply(DWORD argb) {
  uint32_t a = argb >> 24;
  uint32_t r = ((argb >> 16) & 0xFF) * a / 255;
  uint32_t g = ((argb >> 8) & 0xFF) * a / 255;
  uint32_t b = (argb & 0xFF) * a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
  if ((color >> 24) == 0 || IsRectEmpty(&rc)) return;
  if ((color >> 24) == 0xFF) {
    HBRUSH br = CreateSolidBrush(ToColorRef(color));
    FillRect(hDC, &rc, br);
    DeleteObject(br);
    return;
  }
  // FillRect has no notion of alpha, so a translucent colour becomes a one-pixel bitmap that
  // AlphaBlend stretches over the whole rectangle.
  platform::image::Image px;
  px.width = px.height = 1;
  px.pixels.push_back(Premultiply(color));
  HBITMAP bmp = platform::image::ToBitmap(px, "duilib:color");
  HDC mem = CreateCompatibleDC(hDC);
  HGDIOBJ old = SelectObject(mem, bmp);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, mem, 0, 0, 1, 1, bf);
  // The bitmap has to leave the memory DC before it is deleted, because GDI does not delete a
  // bitmap that is still selected.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD c1, DWORD c2, bool bVertical, int nSteps) {
  int len = bVertical ? rc.bottom - rc.top : rc.right - rc.left;
  if (len <= 0) return;
  if (nSteps < 1) nSteps = 1;
  // More steps than pixels would produce empty bands; after this limit each band is at least one
  // pixel thick.
  if (nSteps > len) nSteps = len;
  for (int i = 0; i < nSteps; ++i) {
    auto mix = [&](int shift) {
      int a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
      // Dividing by nSteps - 1 makes the first band exactly c1 and the last exactly c2: a channel
      // going from 0 to 255 in three steps takes 0, 127, 255. With a single step the max avoids a
      // zero divisor and only c1 is drawn.
      return static_cast<DWORD>(a + (b - a) * i / std::max(1, nSteps - 1)) << shift;
    };
    DWORD c = mix(24) | mix(16) | mix(8) | mix(0);
    RECT band = rc;
    // Each band starts where the one before ended, so rounding leaves no gaps: 10 pixels in 3
    // steps split into 0-3, 3-6 and 6-10.
    int from = len * i / nSteps, to = len * (i + 1) / nSteps;
    if (bVertical) {
      band.top = rc.top + from;
      band.bottom = rc.top + to;
    } else {
      band.left = rc.left + from;
      band.right = rc.left + to;
    }
    DrawColor(hDC, band, c);
  }
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD color, int nStyle) {
  HPEN pen = CreatePen(nStyle, nSize, ToColorRef(color));
  HGDIOBJ old = SelectObject(hDC, pen);
  MoveToEx(hDC, rc.left, rc.top, nullptr);
  LineTo(hDC, rc.right, rc.bottom);
  SelectObject(hDC, old);
  DeleteObject(pen);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD color) {
  if (nSize <= 0) return;
  RECT r = rc;
  // FrameRect draws a border one pixel thick, so thickness comes from nested frames moving inward.
  // The loop stops once nothing is left inside: a rectangle 4 pixels high takes two frames even
  // when nSize is 3.
  for (int i = 0; i < nSize && r.right - r.left > 0 && r.bottom - r.top > 0; ++i) {
    HBRUSH br = CreateSolidBrush(ToColorRef(color));
    FrameRect(hDC, &r, br);
    DeleteObject(br);
    InflateRect(&r, -1, -1);
  }
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int w, int h, int nSize, DWORD color) {
  HPEN pen = CreatePen(PS_SOLID, nSize, ToColorRef(color));
  HGDIOBJ oldPen = SelectObject(hDC, pen);
  // The null brush leaves the interior untouched, so only the outline is drawn. It is a stock
  // object and needs no deletion.
  HGDIOBJ oldBrush = SelectObject(hDC, GetStockObject(NULL_BRUSH));
  RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, w, h);
  SelectObject(hDC, oldBrush);
  SelectObject(hDC, oldPen);
  DeleteObject(pen);
}

// The rectangle is passed on by reference, so DT_CALCRECT in uStyle writes the measured size back
// to the caller. DT_NOPREFIX is added to keep '&' as a plain character.
void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pm, RECT& rc, const wchar_t* text, DWORD color,
                             int iFont, UINT uStyle) {
  if (!text || !pm) return;
  HGDIOBJ old = SelectObject(hDC, pm->GetFont(iFont));
  SetBkMode(hDC, TRANSPARENT);
  SetTextColor(hDC, ToColorRef(color));
  ::DrawTextW(hDC, text, -1, &rc, uStyle | DT_NOPREFIX);
  SelectObject(hDC, old);
}

CDuiString CRenderEngine::EscapeMarkup(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    out += *p;
    // Only the opening characters start a tag, so only they are doubled: "a<b>" becomes "a<<b>".
    if (*p == L'{' || *p == L'<') out += *p;
  }
  return out;
}

// --- image strings ----------------------------------------------------------------------------

namespace {

// Reads key='value' pairs into info, overwriting just the fields it meets, which lets a second
// string refine the first. Either quote mark works if the closing one matches. Parsing stops at
// the first malformed pair and keeps what was read before it; unknown keys are skipped. "file" and
// "res" share one field, so the later one wins.
void ApplyImageAttrs(const wchar_t* s, TDrawInfo* info) {
  const wchar_t* p = s;
  while (*p) {
    while (*p == L' ') ++p;
    std::wstring key;
    while (*p && *p != L'=' && *p != L' ') key += *p++;
    while (*p == L' ') ++p;
    if (*p != L'=') break;
    ++p;
    while (*p == L' ') ++p;
    wchar_t quote = *p;
    if (quote != L'\'' && quote != L'"') break;
    ++p;
    std::wstring value;
    while (*p && *p != quote) value += *p++;
    if (*p != quote) break;
    ++p;
    if (key == L"file") info->sFile = value;
    else if (key == L"res") info->sFile = value;
    else if (key == L"restype") info->sResType = value;
    else if (key == L"dest") { info->rcDest = ParseRect(value.c_str()); info->bDest = true; }
    else if (key == L"source") { info->rcSource = ParseRect(value.c_str()); info->bSource = true; }
    else if (key == L"corner") info->rcCorner = ParseRect(value.c_str());
    else if (key == L"mask") { DWORD c = 0; if (ParseColor(value.c_str(), &c)) info->dwMask = c; }
    else if (key == L"fade") info->uFade = static_cast<BYTE>(std::min<long>(255, std::max<long>(0, wcstol(value.c_str(), nullptr, 10))));
    else if (key == L"hole") info->bHole = value == L"true";
    else if (key == L"xtiled") info->bTiledX = value == L"true";
    else if (key == L"ytiled") info->bTiledY = value == L"true";
  }
}

}  // namespace

TDrawInfo ParseImageString(const wchar_t* s) {
  TDrawInfo info;
  if (!s) return info;
  if (!wcschr(s, L'=')) {
    info.sFile = s;
    return info;
  }
  ApplyImageAttrs(s, &info);
  return info;
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pm, const RECT& rcItem, const RECT& rcPaint,
                                    const wchar_t* pStrImage, const wchar_t* pStrModify) {
  if (!pm || !pStrImage || !*pStrImage) return false;
  TDrawInfo info = ParseImageString(pStrImage);
  // Applied on top of the parsed string, so a control can override dest or source at paint time
  // without rebuilding its image string.
  if (pStrModify && *pStrModify) ApplyImageAttrs(pStrModify, &info);
  const TImageInfo* img = pm->GetImageEx(info.sFile, info.sResType, info.dwMask);
  if (!img) return false;
  RECT dest = rcItem;
  if (info.bDest) {
    // The dest attribute is relative to the item's top left corner: with an item at 10,10 a dest
    // of 0,0,50,20 covers 10,10 to 60,30.
    dest = {rcItem.left + info.rcDest.left, rcItem.top + info.rcDest.top,
            rcItem.left + info.rcDest.right, rcItem.top + info.rcDest.bottom};
    dest.right = std::min(dest.right, rcItem.right);
    dest.bottom = std::min(dest.bottom, rcItem.bottom);
  }
  RECT src{0, 0, img->nX, img->nY};
  if (info.bSource) {
    src = info.rcSource;
    src.right = std::min<LONG>(src.right, img->nX);
    src.bottom = std::min<LONG>(src.bottom, img->nY);
  }
  RECT tmp;
  // An image outside the item or the area being painted still counts as success; false is kept for
  // an image that could not be found.
  if (!IntersectRect(&tmp, &dest, &rcItem) || !IntersectRect(&tmp, &dest, &rcPaint)) return true;
  DrawImage(hDC, img->hBitmap, dest, rcPaint, src, info.rcCorner, img->bAlpha, info.uFade, info.bHole,
            info.bTiledX, info.bTiledY);
  return true;
}

// The unnamed alpha flag is ignored: each blit uses the bitmap's own alpha scaled by uFade, which
// calls for premultiplied 32-bit pixels. The bitmap still belongs to the caller and is not deleted
// here.
void CRenderEngine::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint,
                              const RECT& rcBmpPart, const RECT& rcCorners, bool, BYTE uFade, bool hole,
                              bool xtiled, bool ytiled) {
  if (!hBitmap) return;
  HDC mem = CreateCompatibleDC(hDC);
  HGDIOBJ old = SelectObject(mem, hBitmap);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, uFade, AC_SRC_ALPHA};
  auto blit = [&](const RECT& d, const RECT& s) {
    RECT t;
    if (d.right <= d.left || d.bottom <= d.top || s.right <= s.left || s.bottom <= s.top) return;
    // rcPaint only decides whether a piece is skipped; a piece that touches it is drawn whole.
    if (!IntersectRect(&t, &d, &rcPaint)) return;
    AlphaBlend(hDC, d.left, d.top, d.right - d.left, d.bottom - d.top, mem, s.left, s.top,
               s.right - s.left, s.bottom - s.top, bf);
  };
  auto tile = [&](const RECT& d, const RECT& s) {
    if (!xtiled && !ytiled) return blit(d, s);
    int sw = s.right - s.left, sh = s.bottom - s.top;
    if (sw <= 0 || sh <= 0) return;
    // An axis that is not tiled gets one step as long as the target, so the image stretches along
    // it while repeating along the other.
    int stepX = xtiled ? sw : d.right - d.left;
    int stepY = ytiled ? sh : d.bottom - d.top;
    if (stepX <= 0 || stepY <= 0) return;
    for (int y = d.top; y < d.bottom; y += stepY) {
      for (int x = d.left; x < d.right; x += stepX) {
        RECT dd{x, y, std::min<LONG>(x + stepX, d.right), std::min<LONG>(y + stepY, d.bottom)};
        RECT ss = s;
        // The last tile is cropped rather than squeezed: a 10 pixel tile across 25 pixels draws
        // 10, 10 and then the left 5 pixels of the source.
        if (xtiled) ss.right = ss.left + (dd.right - dd.left);
        if (ytiled) ss.bottom = ss.top + (dd.bottom - dd.top);
        blit(dd, ss);
      }
    }
  };
  const RECT& c = rcCorners;
  const RECT& s = rcBmpPart;
  // Corners, edges and middle of the nine-grid; without corners only the middle is drawn.
  RECT dm{rc.left + c.left, rc.top + c.top, rc.right - c.right, rc.bottom - c.bottom};
  // The same corner sizes are cut from target and source, so corners copy one to one. With corners
  // of 5, a source 20 wide and a target 100 wide, the middle takes source columns 5-15 to target
  // columns 5-95. Only this middle goes through tile; the border pieces are scaled by blit.
  RECT sm{s.left + c.left, s.top + c.top, s.right - c.right, s.bottom - c.bottom};
  if (!hole) tile(dm, sm);
  if (c.left || c.top || c.right || c.bottom) {
    blit({rc.left, rc.top, dm.left, dm.top}, {s.left, s.top, sm.left, sm.top});
    blit({dm.left, rc.top, dm.right, dm.top}, {sm.left, s.top, sm.right, sm.top});
    blit({dm.right, rc.top, rc.right, dm.top}, {sm.right, s.top, s.right, sm.top});
    blit({rc.left, dm.top, dm.left, dm.bottom}, {s.left, sm.top, sm.left, sm.bottom});
    blit({dm.right, dm.top, rc.right, dm.bottom}, {sm.right, sm.top, s.right, sm.bottom});
    blit({rc.left, dm.bottom, dm.left, rc.bottom}, {s.left, sm.bottom, sm.left, s.bottom});
    blit({dm.left, dm.bottom, dm.right, rc.bottom}, {sm.left, sm.bottom, sm.right, s.bottom});
    blit({dm.right, dm.bottom, rc.right, rc.bottom}, {sm.right, sm.bottom, s.right, s.bottom});
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}

}  // namespace DuiLib

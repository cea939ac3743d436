// CRenderEngine: the toolkit's drawing calls over GDI: colours (with alpha), gradients, lines,
// rectangles, plain text, the HTML-like text markup with links, and image strings with
// nine-grid corners. Stateless; UI thread only because DCs are.
#pragma once

#include "ui_defines.h"

namespace DuiLib {

class CRenderEngine {
 public:
  static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
  static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical,
                           int nSteps);
  static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle = PS_SOLID);
  static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
  static void DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize,
                            DWORD dwPenColor);
  static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, const wchar_t* pstrText,
                       DWORD dwTextColor, int iFont, UINT uStyle);
  // Markup: {f n} {c #RRGGBB} {b} {u} {i} {a link} {x n} {n} {p} and the closing forms, also
  // written with <...>. "{{" and "<<" are literal. Unknown tags print as text. Fills at most
  // nLinkRects link rectangles and their link texts; nLinkRects returns how many. With
  // DT_CALCRECT only measures and returns the used size in rc.
  static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, const wchar_t* pstrText,
                           DWORD dwTextColor, RECT* pLinks, CDuiString* sLinks, int& nLinkRects,
                           UINT uStyle);
  // Escapes outside text so markup characters print as they are.
  static CDuiString EscapeMarkup(const wchar_t* pstrText);
  // Draws an image string: a bare file name or "file='' res='' dest='' source='' corner=''
  // mask='' fade='' xtiled='' ytiled='' hole=''". False when the image cannot be loaded.
  static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                              const RECT& rcPaint, const wchar_t* pStrImage,
                              const wchar_t* pStrModify = nullptr);
  // Draws rcBmpPart of the bitmap into rc; non-zero rcCorners draw a nine-grid whose corners
  // keep their size and whose edges and middle stretch (or tile when xtiled/ytiled).
  static void DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint,
                        const RECT& rcBmpPart, const RECT& rcCorners, bool bAlpha, BYTE uFade = 255,
                        bool hole = false, bool xtiled = false, bool ytiled = false);
  // Pixel colour for GDI: COLORREF (0x00BBGGRR) of an 0xAARRGGBB value.
  static COLORREF ToColorRef(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
  }
};

// The parts of an image string, parsed.
struct TDrawInfo {
  CDuiString sFile;
  CDuiString sResType;
  RECT rcDest{};
  bool bDest = false;
  RECT rcSource{};
  bool bSource = false;
  RECT rcCorner{};
  DWORD dwMask = 0;
  BYTE uFade = 255;
  bool bHole = false;
  bool bTiledX = false;
  bool bTiledY = false;
};
// Parses an image string; a value without '=' is a bare file name.
TDrawInfo ParseImageString(const wchar_t* pStrImage);

}  // namespace DuiLib

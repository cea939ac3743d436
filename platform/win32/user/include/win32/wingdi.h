// GDI stand-in: device contexts over cairo image surfaces, pens, brushes, fonts, regions,
// bitmaps, blits and text. Drawing is aliased and writes opaque pixels except AlphaBlend.
// Objects are process-wide handles; a DC is used by one thread at a time, as on Windows.
#pragma once

#include "win32/types.h"

// ---- object kinds and stock objects ----
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_REGION 8
#define OBJ_FONT 6
#define OBJ_BITMAP 7
// Memory DCs have a kind of their own, so a check for "is this a DC" has to accept both OBJ_DC (3)
// and OBJ_MEMDC (10).
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11

// Index 0 is a valid stock object, so zero can't serve as "no index" when calling GetStockObject.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17
// On Windows these two stock objects have no fixed colour: they draw with whatever SetDCBrushColor
// or SetDCPenColor last set on the DC.
#define DC_BRUSH 18
#define DC_PEN 19

// ---- pens ----
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// A pen style packs four fields: line style in the low four bits, then end cap, join and type.
// PS_GEOMETRIC | PS_JOIN_MITER | PS_ENDCAP_FLAT | PS_DASH is 0x00012201; masking with 0xF gives 1,
// PS_DASH.
#define PS_STYLE_MASK 0x0000000F
// Round caps, round joins and the cosmetic type are all zero, so testing them with & can't
// succeed. Mask out the field and compare it with zero.
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// ---- brushes ----
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

typedef struct tagLOGPEN {
  UINT lopnStyle;
  // A POINT although a pen has one width: Windows reads x and ignores y.
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Pointer-sized because, depending on lbStyle, Windows stores a hatch index or a handle here.
  // The solid and null styles need neither.
  ULONG_PTR lbHatch;
} LOGBRUSH;

// ---- fonts ----
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
// The default charset is 1, not 0: a zero-filled LOGFONTW asks for ANSI_CHARSET, so set lfCharSet
// explicitly.
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134
#define ANSI_CHARSET 0
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0

typedef struct tagLOGFONTW {
  // In the Windows API the sign picks the measure: -16 asks for characters 16 units high, while 16
  // asks for a cell of 16 that includes internal leading. Zero leaves the height to the system.
  LONG lfHeight;
  LONG lfWidth;
  // Angles are in tenths of a degree, so 900 is a quarter turn.
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // The terminating null takes one of the 32 units, which leaves 31 for the name.
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
typedef LOGFONTW LOGFONT;

typedef struct tagTEXTMETRICW {
  // Height is ascent plus descent. Internal leading lies inside it and external leading outside:
  // ascent 15 and descent 4 give 19, and with internal leading 3 the characters themselves are 16
  // high.
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *LPTEXTMETRICW;
typedef TEXTMETRICW TEXTMETRIC;

// ---- bitmaps ----
#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  // Rows of a DIB are padded to 4 bytes, so the stride is ((width * bits + 31) / 32) * 4. Width 5
  // at 24 bits gives 151 / 32 = 4, times 4 = 16 bytes, not 15.
  LONG biWidth;
  // With a positive height the first row in memory is the bottom one. Take the absolute value
  // before using this as a row count.
  LONG biHeight;  // negative = top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;

// Blue comes first in memory, whereas a COLORREF keeps red in its low byte. Copying one over the
// other swaps red and blue, so convert channel by channel.
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Declared with one entry but used as the start of a longer table; allocate room for the extra
  // entries or, with BI_BITFIELDS, for the channel masks.
  RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct _BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  // Scales the whole source: 255 leaves it unchanged, 0 makes it invisible. With AC_SRC_ALPHA it
  // multiplies the per-pixel alpha, and Windows expects colours already premultiplied by that
  // alpha.
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
} BLENDFUNCTION;
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

// ---- raster ops, modes ----
#define SRCCOPY 0x00CC0020u
// Bits 16 to 23 are a truth table over pattern 0xF0, source 0xCC and destination 0xAA. SRCPAINT is
// 0xCC | 0xAA = 0xEE, SRCAND is 0xCC & 0xAA = 0x88 and SRCINVERT is 0xCC ^ 0xAA = 0x66.
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
// From here on the codes don't depend on the source, which is what PatBlt needs as it takes no
// source DC. PATINVERT, for instance, is 0xF0 ^ 0xAA = 0x5A.
#define PATCOPY 0x00F00021u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// A ROP2 code less one is a truth table over pen 1100 and destination 1010. R2_NOT gives 5 = 0101,
// R2_XORPEN 6 = 0110 and R2_COPYPEN 12 = 1100.
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_COPYPEN 13

#define TRANSPARENT 1
#define OPAQUE 2

#define BLACKONWHITE 1
#define COLORONCOLOR 3
#define HALFTONE 4

#define TA_LEFT 0
#define TA_RIGHT 2
// TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE contains TA_BOTTOM. Compare the masked
// field: (align & TA_CENTER) == TA_RIGHT is true for right alignment and false for centred text.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_UPDATECP 1

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// A real COLORREF has a zero top byte, so this can't be confused with white, 0x00FFFFFF.
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR ((HGDIOBJ)(intptr_t)-1)

// ---- regions ----
#define ERROR 0
// An empty region is a successful result. Testing a return value for non-zero detects failure, not
// emptiness.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// ---- device caps ----
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
// Pixels per logical inch, used to turn points into pixels: 9 pt at 96 is 9 * 96 / 72 = 12, passed
// as lfHeight -12.
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// ---- DrawText formats ----
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
// Vertical centring and DT_BOTTOM take effect on Windows just together with DT_SINGLELINE.
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
// On Windows, DrawText reads the tab width from bits 8 to 15 of the format when this is set, the
// same bits as DT_NOCLIP through DT_END_ELLIPSIS. DrawTextExW takes it from iTabLength instead.
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
// Lets the call write the shortened text back, so the buffer must be writable. DrawTextExW accepts
// a non-const pointer for this; DrawTextW takes a const one.
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

// ---- objects ----
HPEN CreatePen(int style, int width, COLORREF color);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD style_count,
                  const DWORD* style_entries);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontIndirectW(const LOGFONTW* lf);
// The arguments follow the field order of LOGFONTW exactly, from height to face name.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strike_out, DWORD charset,
                  DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCWSTR face);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ obj);
int GetObjectW(HGDIOBJ obj, int size, LPVOID out);
DWORD GetObjectType(HGDIOBJ obj);
// Returns the object that was selected before. Keep it and select it back before deleting the new
// one, since an object must not be deleted while a DC still uses it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

// ---- DCs ----
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
// A positive value names a level returned by SaveDC; a negative one counts back from the top, so
// -1 undoes the latest save.
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT out);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);

// ---- bitmaps and blits ----
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
// Hands out a pointer to the pixels through `bits`. The bitmap owns that memory, so the pointer
// dies with it.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset);
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx,
                int scy, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int cx, int cy, DWORD rop);
BOOL AlphaBlend(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy,
                BLENDFUNCTION blend);
BOOL TransparentBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx,
                    int scy, UINT transparent);

// ---- shapes and lines ----
int FillRect(HDC dc, const RECT* rc, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rc, HBRUSH brush);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
// Draws from the current position up to but not including the end point, then moves the position
// there, so chained calls don't paint a joint twice.
BOOL LineTo(HDC dc, int x, int y);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT out);
BOOL Polyline(HDC dc, const POINT* pts, int count);
BOOL Polygon(HDC dc, const POINT* pts, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ew, int eh);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// ---- regions and clipping ----
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rc);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// `dst` must be an existing region, as its handle is passed by value; it may be one of the
// sources. Order matters for RGN_DIFF, which takes `b` away from `a`.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT out);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rc);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT out);
int GetClipRgn(HDC dc, HRGN out);

// ---- text ----
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rc, LPCWSTR text, UINT count,
                 const INT* dx);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE out);
// `fit` receives how many characters fit in `max_extent`, and `dx` the running widths: characters
// of 7, 8 and 7 units give 7, 15, 22.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int max_extent, LPINT fit,
                           LPINT dx, LPSIZE out);
BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW out);
int GetTextFaceW(HDC dc, int count, LPWSTR out);
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rc, UINT format);

typedef struct tagDRAWTEXTPARAMS {
  UINT cbSize;
  int iTabLength;    // in average character widths, with DT_TABSTOP
  int iLeftMargin;   // px
  int iRightMargin;  // px
  UINT uiLengthDrawn;
} DRAWTEXTPARAMS, *LPDRAWTEXTPARAMS;
int DrawTextExW(HDC dc, LPWSTR text, int count, LPRECT rc, UINT format, LPDRAWTEXTPARAMS params);

// ANSI variants: text and face names are GBK.
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // These 32 units are bytes. A Chinese character takes two in GBK, so at most 15 of them fit
  // before the null.
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;
HFONT CreateFontIndirectA(const LOGFONTA* lf);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count,
                 const INT* dx);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE out);
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rc, UINT format);

#define TextOut TextOutW
#define ExtTextOut ExtTextOutW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetTextMetrics GetTextMetricsW
#define DrawText DrawTextW
#define DrawTextEx DrawTextExW
#define CreateFontIndirect CreateFontIndirectW
#define CreateFont CreateFontW
// Being macros, these rename the token wherever it appears after this header, including a class
// method called GetObject.
#define GetObject GetObjectW

// Icons and gradient fills. Icons load from .ico files (LoadImageW with IMAGE_ICON and
// LR_LOADFROMFILE) or from the .ico bytes of a module's icon resource (LoadIconW); they are
// GDI objects, so LiveObjects counts them until DestroyIcon.
// GradientFill fills horizontal and vertical rectangles; triangles are refused.
#pragma once

#include "win32/types.h"

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_DEFAULTCOLOR 0x00000000
#define LR_LOADFROMFILE 0x00000010
#define LR_DEFAULTSIZE 0x00000040
#define LR_SHARED 0x00008000

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

typedef struct _ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // the caller deletes both bitmaps
  HBITMAP hbmColor;
} ICONINFO, *PICONINFO;

// Null when the file is missing, not an icon or damaged (GetLastError says why). cx/cy pick
// the entry nearest that size and stretch it to cx x cy; 0 keeps the entry's own size
// (LR_DEFAULTSIZE: 32 px).
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
#define LoadImage LoadImageW
// The icon resource `name` (RT_ICON: .ico bytes) of the resource module `instance`, at the
// system icon size. Null when the module has no such resource or it is not an icon.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
#define LoadIcon LoadIconW
BOOL GetIconInfo(HICON icon, PICONINFO info);
// Draws the icon with its alpha at (x, y), stretched to cx x cy (0 = its own size). A brush
// fills the rectangle first.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH background, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

typedef USHORT COLOR16;
typedef struct _TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
} TRIVERTEX, *PTRIVERTEX;
typedef struct _GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
} GRADIENT_RECT, *PGRADIENT_RECT;

#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002

// Colours run from the vertex with the smaller coordinate along the gradient's axis: its
// column (row) has exactly its colour, and each next one moves 1/width of the way on.
BOOL GradientFill(HDC dc, PTRIVERTEX vertices, ULONG vertex_count, PVOID mesh, ULONG mesh_count, ULONG mode);

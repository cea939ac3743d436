// CWndShadow: a soft frame drawn around a top-level window by a popup of its own that sits just
// behind its owner and follows it. Create subclasses the owner: its moves, size changes,
// showing, hiding and minimising move or hide the shadow, and its destruction takes the
// shadow's window with it. Deleting the object removes the shadow at once.
// Not thread safe: UI thread only (the owner's thread).
#pragma once

#include "win32/types.h"

namespace DuiLib {

class CWndShadow {
 public:
  CWndShadow() = default;
  ~CWndShadow();
  CWndShadow(const CWndShadow&) = delete;
  CWndShadow& operator=(const CWndShadow&) = delete;

  // Registers the shadow's window class; true once it exists.
  static bool Initialize(HINSTANCE hInstance);
  // Makes the shadow of `hParentWnd`; false when it already has one or cannot be made.
  bool Create(HWND hParentWnd);

  // Width of the soft edge, 0 to 20 pixels.
  bool SetSize(int NewSize);
  // How quickly the edge fades, 0 to 20.
  bool SetSharpness(unsigned int NewSharpness);
  // How dark the edge is next to the owner, 0 to 255.
  bool SetDarkness(unsigned int NewDarkness);
  // Offset of the shadow against its owner, -20 to 20 pixels each way.
  bool SetPosition(int NewXOffset, int NewYOffset);
  bool SetColor(COLORREF NewColor);

  int GetSize() const { return m_nSize; }
  unsigned int GetSharpness() const { return m_nSharpness; }
  unsigned int GetDarkness() const { return m_nDarkness; }
  int GetXOffset() const { return m_nxOffset; }
  int GetYOffset() const { return m_nyOffset; }
  HWND GetHWND() const { return m_hWnd; }
  HWND GetOwner() const { return m_hParent; }

 private:
  static LRESULT CALLBACK OwnerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ShadowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  // Places the shadow behind its owner, or hides it while the owner is hidden or minimised.
  void Update();
  void Paint(HDC hDC, const RECT& rc) const;
  void Detach();

  HWND m_hWnd = nullptr;
  HWND m_hParent = nullptr;
  int m_nSize = 0;
  unsigned int m_nSharpness = 5;
  unsigned int m_nDarkness = 150;
  int m_nxOffset = 0;
  int m_nyOffset = 0;
  COLORREF m_Color = 0;
};

}  // namespace DuiLib

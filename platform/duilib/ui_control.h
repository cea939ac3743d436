// CControlUI: the base of every toolkit control. It holds the position and size rules the
// layouts read (pos, padding, fixed/min/max sizes, float), the look (colours, border, images,
// text) and the event sources; containers and concrete controls override the virtuals.
// Not thread safe: a control lives on its window's UI thread.
#pragma once

#include <map>

#include "ui_defines.h"

namespace DuiLib {

// Relative float position: each edge moves by this share of the parent's size.
struct TPercentInfo {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Returns the control the search stops at, or null to go on.
typedef CControlUI*(CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();

  virtual CDuiString GetName() const { return m_sName; }
  virtual void SetName(const wchar_t* pstrName);
  virtual const wchar_t* GetClass() const;
  virtual LPVOID GetInterface(const wchar_t* pstrName);
  virtual UINT GetControlFlags() const { return 0; }
  virtual bool Activate();
  virtual CPaintManagerUI* GetManager() const { return m_pManager; }
  virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
  virtual CControlUI* GetParent() const { return m_pParent; }

  // Text; a value that is a text-table key shows the table's text.
  virtual CDuiString GetText() const;
  virtual void SetText(const wchar_t* pstrText);
  // SetText for a control that is laid out and repainted anyway before anyone sees it (a cell of
  // a list whose layout is pending): the text changes without a repaint request of its own.
  // Controls that do more on a new text (a native edit, a width that follows the text) take
  // the full SetText.
  virtual void SetTextBeforeLayout(const wchar_t* pstrText);
  // GetName() == |name|, without copying the name.
  bool HasName(const wchar_t* name) const { return m_sName == name; }
  CDuiString GetToolTip() const;
  void SetToolTip(const wchar_t* pstrText);

  // Look.
  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD dwColor);
  DWORD GetBkColor2() const { return m_dwBackColor2; }
  void SetBkColor2(DWORD dwColor);
  DWORD GetBkColor3() const { return m_dwBackColor3; }
  void SetBkColor3(DWORD dwColor);
  const wchar_t* GetBkImage() const { return m_sBkImage; }
  void SetBkImage(const wchar_t* pStrImage);
  const wchar_t* GetForeImage() const { return m_sForeImage; }
  void SetForeImage(const wchar_t* pStrImage);
  DWORD GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(DWORD dwColor);
  DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
  void SetFocusBorderColor(DWORD dwColor);
  bool IsColorHSL() const { return m_bColorHSL; }
  void SetColorHSL(bool b) { m_bColorHSL = b; Invalidate(); }
  int GetBorderSize() const { return m_rcBorderSize.left; }
  void SetBorderSize(int n);
  RECT GetBorderRect() const { return m_rcBorderSize; }
  void SetBorderSize(RECT rc);
  SIZE GetBorderRound() const { return m_cxyBorderRound; }
  void SetBorderRound(SIZE cxy);

  // Position.
  virtual const RECT& GetPos() const { return m_rcItem; }
  virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
  virtual int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
  virtual int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
  virtual int GetX() const { return m_rcItem.left; }
  virtual int GetY() const { return m_rcItem.top; }
  virtual RECT GetPadding() const { return m_rcPadding; }
  virtual void SetPadding(RECT rcPadding);
  virtual SIZE GetFixedXY() const { return m_cXY; }
  virtual void SetFixedXY(SIZE szXY);
  virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
  virtual void SetFixedHeight(int cy);
  virtual int GetMinWidth() const { return m_cxyMin.cx; }
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const { return m_cxyMax.cx; }
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const { return m_cxyMin.cy; }
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const { return m_cxyMax.cy; }
  virtual void SetMaxHeight(int cy);
  virtual TPercentInfo GetFloatPercent() const { return m_piFloatPercent; }
  virtual void SetFloatPercent(TPercentInfo piFloatPercent);
  // The rect a "pos" attribute set (relative to the parent for floating controls).
  RECT GetRelativePos() const { return m_rcXY; }
  virtual SIZE EstimateSize(SIZE szAvailable);

  // Behaviour.
  virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
  virtual void SetVisible(bool bVisible = true);
  // Set by the parent when an ancestor's visibility changes.
  virtual void SetInternVisible(bool bVisible = true);
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool bEnable = true);
  virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
  virtual void SetMouseEnabled(bool bEnable = true) { m_bMouseEnabled = bEnable; }
  virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
  virtual void SetKeyboardEnabled(bool bEnable = true) { m_bKeyboardEnabled = bEnable; }
  virtual bool IsFocused() const { return m_bFocused; }
  virtual void SetFocus();
  virtual bool IsFloat() const { return m_bFloat; }
  virtual void SetFloat(bool bFloat = true);

  CDuiString GetUserData() const { return m_sUserData; }
  void SetUserData(const wchar_t* p) { m_sUserData = p; }
  UINT_PTR GetTag() const { return m_pTag; }
  void SetTag(UINT_PTR pTag) { m_pTag = pTag; }
  CDuiString GetVirtualWnd() const;
  void SetVirtualWnd(const wchar_t* p);
  const wchar_t* GetCursorName() const { return m_sCursor; }
  // Shows the cursor the `cursor` attribute names; false when it names none.
  bool ApplyCursorAttribute() const;
  int GetClickReportId() const { return m_iClickReportId; }

  virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);

  void Invalidate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  bool IsContextMenuUsed() const { return m_bMenuUsed; }
  void NeedUpdate();
  void NeedParentUpdate();
  DWORD GetAdjustColor(DWORD dwColor) const;

  virtual void Init();
  virtual void DoInit() {}
  virtual void Event(TEventUI& event);
  virtual void DoEvent(TEventUI& event);

  virtual CDuiString GetAttribute(const wchar_t* pstrName);
  virtual void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue);
  // Attributes the control does not know; e.g. "id" or a program's own extras.
  virtual void SetCustomAttribute(const wchar_t* pstrName, const wchar_t* pstrAttr);
  const wchar_t* GetCustomAttribute(const wchar_t* pstrName) const;
  // Forgets one custom attribute; GetCustomAttribute then gives null.
  void RemoveCustomAttribute(const wchar_t* pstrName);
  // Applies `name="value" name2="value2"` lists, as in <Default value=...> and styles.
  CControlUI* ApplyAttributeList(const wchar_t* pstrList);

  virtual void DoPaint(HDC hDC, const RECT& rcPaint);
  // Whether DoPaint writes every pixel of `rect` (a part of the control) over what was there, so
  // that what lies under the control there need not be painted first.
  virtual bool PaintsOpaque(const RECT& /*rect*/) const { return false; }
  virtual void PaintBkColor(HDC hDC);
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC hDC);
  virtual void PaintText(HDC hDC);
  virtual void PaintBorder(HDC hDC);

  virtual void DoPostPaint(HDC, const RECT&) {}

  // Paints an image string inside m_rcItem; false when the image is missing.
  bool DrawImage(HDC hDC, const wchar_t* pStrImage, const wchar_t* pStrModify = nullptr);

  CEventSource OnInit;
  CEventSource OnDestroy;
  CEventSource OnSize;
  CEventSource OnEvent;
  CEventSource OnNotify;

 protected:
  // Sends "visibleseted" to this control and its visible subtree when the effective
  // visibility changed from `was`.
  void ReportVisibility(bool was);

  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CDuiString m_sVirtualWnd;
  CDuiString m_sName;
  bool m_bUpdateNeeded = true;
  bool m_bMenuUsed = false;
  RECT m_rcItem{};
  RECT m_rcPadding{};
  SIZE m_cXY{};
  SIZE m_cxyFixed{};
  SIZE m_cxyMin{};
  SIZE m_cxyMax{9999, 9999};
  RECT m_rcXY{};
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  TPercentInfo m_piFloatPercent;
  bool m_bSetPos = false;

  CDuiString m_sText;
  CDuiString m_sToolTip;
  CDuiString m_sUserData;
  UINT_PTR m_pTag = 0;
  CDuiString m_sCursor;
  int m_iClickReportId = 0;

  DWORD m_dwBackColor = 0;
  DWORD m_dwBackColor2 = 0;
  DWORD m_dwBackColor3 = 0;
  CDuiString m_sBkImage;
  CDuiString m_sForeImage;
  DWORD m_dwBorderColor = 0;
  DWORD m_dwFocusBorderColor = 0;
  bool m_bColorHSL = false;
  RECT m_rcBorderSize{};
  SIZE m_cxyBorderRound{};
  RECT m_rcPaint{};
  std::map<std::wstring, std::wstring> m_mCustomAttrHash;
};

// Parses "#RRGGBB" / "#AARRGGBB" (the '#' optional) into 0xAARRGGBB; 6 digits are opaque.
// Returns false on anything else.
bool ParseColor(const wchar_t* value, DWORD* out);
// "l,t,r,b" -> RECT (missing numbers are 0).
RECT ParseRect(const wchar_t* value);
// "cx,cy" -> SIZE.
SIZE ParseSize(const wchar_t* value);
bool ParseBool(const wchar_t* value);

}  // namespace DuiLib

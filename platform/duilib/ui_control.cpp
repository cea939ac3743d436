/*
 * Gives every control its stored state, attribute parsing, event handling and basic painting.
 * Attributes arrive as name and value strings, singly or as a quoted list, and are turned into
 * setter calls. Setters that affect only the look ask for a repaint, while those that affect size
 * or place ask the parent for a new layout. The layout answers through SetPos, which stores the
 * rectangle that painting, hit testing and clipping all read. Repaints, layout requests, focus and
 * notifications go through the paint manager, so a control without one mostly just stores values.
 */
#include "ui_control.h"

#include <cwchar>
#include <cwctype>
#include <string_view>

#include "platform/input.h"
#include "ui_manager.h"
#include "ui_render.h"
#include "ui_resource_manager.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
bool IsHex(wchar_t c) { return iswxdigit(static_cast<wint_t>(c)) != 0; }
}  // namespace

// Counts the leading hex digits first, then accepts only 6 or 8 of them followed by the end or a
// space; text after that space is ignored. On failure *out is left untouched, so callers can keep
// their old colour.
bool ParseColor(const wchar_t* value, DWORD* out) {
  if (!value) return false;
  while (*value == L' ') ++value;
  if (*value == L'#') ++value;
  size_t n = 0;
  while (value[n] && IsHex(value[n])) ++n;
  if (value[n] != 0 && value[n] != L' ') return false;
  if (n != 6 && n != 8) return false;
  DWORD v = static_cast<DWORD>(wcstoul(std::wstring(value, n).c_str(), nullptr, 16));
  // Six digits carry no alpha, so it is filled in as opaque: "#FF8800" gives 0xFFFF8800, while
  // "#80FF8800" keeps its own 0x80.
  if (n == 6) v |= 0xFF000000u;
  *out = v;
  return true;
}

// Fills the edges in order and leaves the rest at 0, so "4, 8" gives {4, 8, 0, 0}. A run of commas
// and spaces counts as one separator: "1,,2" sets left to 1 and top to 2. Null reads as an empty
// string.
RECT ParseRect(const wchar_t* value) {
  RECT rc{};
  LONG* parts[4] = {&rc.left, &rc.top, &rc.right, &rc.bottom};
  const wchar_t* p = value ? value : L"";
  for (int i = 0; i < 4 && *p; ++i) {
    wchar_t* end = nullptr;
    *parts[i] = static_cast<LONG>(wcstol(p, &end, 10));
    // No digits were consumed, so p would never advance; stop with the remaining edges at 0.
    if (end == p) break;
    p = end;
    while (*p == L',' || *p == L' ') ++p;
  }
  return rc;
}

SIZE ParseSize(const wchar_t* value) {
  RECT rc = ParseRect(value);
  return SIZE{rc.left, rc.top};
}

// Only the exact lower-case "true" counts; "1", "True" and null are all false.
bool ParseBool(const wchar_t* value) { return value && wcscmp(value, L"true") == 0; }

CControlUI::CControlUI() = default;

// Derived destructors have already run here, so an OnDestroy handler can use the pointer only as a
// plain CControlUI. Handlers run before the manager is told to drop the control.
CControlUI::~CControlUI() {
  OnDestroy(this);
  if (m_pManager) m_pManager->ReapObjects(this);
}

void CControlUI::SetName(const wchar_t* pstrName) { m_sName = pstrName; }

const wchar_t* CControlUI::GetClass() const { return L"ControlUI"; }

LPVOID CControlUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Control") == 0) return this;
  return nullptr;
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

// Init runs only when there is a parent, so a control attached with a null parent is not
// initialised by this call.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  m_pManager = pManager;
  m_pParent = pParent;
  if (bInit && m_pParent) Init();
}

// m_sText keeps the raw string, possibly a text-table key, and the lookup happens on each read.
// SetText therefore compares raw strings, not the text shown.
CDuiString CControlUI::GetText() const {
  if (m_sText.IsEmpty()) return m_sText;
  return CResourceManager::GetInstance().TextOrSelf(m_sText);
}

void CControlUI::SetText(const wchar_t* pstrText) {
  if (m_sText == pstrText) return;
  m_sText = pstrText;
  Invalidate();
}

void CControlUI::SetTextBeforeLayout(const wchar_t* pstrText) { m_sText = pstrText; }

CDuiString CControlUI::GetToolTip() const {
  if (m_sToolTip.IsEmpty()) return m_sToolTip;
  return CResourceManager::GetInstance().TextOrSelf(m_sToolTip);
}

void CControlUI::SetToolTip(const wchar_t* pstrText) {
  m_sToolTip = pstrText;
  if (m_pManager) m_pManager->OnToolTipChanged(this);
}

// The look setters in this group store the value and request a repaint, but no layout. They do so
// even when the value is unchanged.
void CControlUI::SetBkColor(DWORD c) { m_dwBackColor = c; Invalidate(); }
void CControlUI::SetBkColor2(DWORD c) { m_dwBackColor2 = c; Invalidate(); }
void CControlUI::SetBkColor3(DWORD c) { m_dwBackColor3 = c; Invalidate(); }
void CControlUI::SetBkImage(const wchar_t* p) { m_sBkImage = p; Invalidate(); }
void CControlUI::SetForeImage(const wchar_t* p) { m_sForeImage = p; Invalidate(); }
void CControlUI::SetBorderColor(DWORD c) { m_dwBorderColor = c; Invalidate(); }
void CControlUI::SetFocusBorderColor(DWORD c) { m_dwFocusBorderColor = c; Invalidate(); }
void CControlUI::SetBorderSize(int n) { m_rcBorderSize = {n, n, n, n}; Invalidate(); }
void CControlUI::SetBorderSize(RECT rc) { m_rcBorderSize = rc; Invalidate(); }
void CControlUI::SetBorderRound(SIZE cxy) { m_cxyBorderRound = cxy; Invalidate(); }

// Called by whoever lays the control out. It stores the final rectangle and does not apply the
// fixed, minimum or maximum sizes itself.
void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // An inverted rectangle collapses to zero size at its left or top edge: left 50 with right 20
  // becomes right 50. GetWidth and GetHeight then do not go negative.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  RECT old = m_rcItem;
  m_rcItem = rc;
  // Cleared before OnSize fires, so a handler that asks for another update does not have its
  // request wiped out.
  m_bUpdateNeeded = false;
  if (bNeedInvalidate && m_pManager) {
    RECT u;
    // The union covers the place the control left as well as the new one. Moving from {0,0,10,10}
    // to {20,0,30,10} repaints {0,0,30,10}, gap included.
    UnionRect(&u, &old, &m_rcItem);
    m_pManager->Invalidate(u);
  }
  // Fires for a pure move as well as for a change of size, but not when the same rectangle is set
  // again.
  if (!EqualRect(&old, &m_rcItem)) OnSize(this);
}

void CControlUI::SetPadding(RECT rc) { m_rcPadding = rc; NeedParentUpdate(); }

void CControlUI::SetFixedXY(SIZE szXY) {
  m_cXY = szXY;
  NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int cx) {
  // A negative width is ignored and the earlier one stays; the "pos" attribute relies on this when
  // its right edge is missing.
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx) { if (cx >= 0) { m_cxyMin.cx = cx; NeedParentUpdate(); } }
void CControlUI::SetMaxWidth(int cx) { if (cx >= 0) { m_cxyMax.cx = cx; NeedParentUpdate(); } }
void CControlUI::SetMinHeight(int cy) { if (cy >= 0) { m_cxyMin.cy = cy; NeedParentUpdate(); } }
void CControlUI::SetMaxHeight(int cy) { if (cy >= 0) { m_cxyMax.cy = cy; NeedParentUpdate(); } }

void CControlUI::SetFloatPercent(TPercentInfo pi) {
  // Shares are kept within 0 to 1: 1.5 becomes 1 and -0.2 becomes 0.
  auto clamp = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
  pi.left = clamp(pi.left);
  pi.top = clamp(pi.top);
  pi.right = clamp(pi.right);
  pi.bottom = clamp(pi.bottom);
  m_piFloatPercent = pi;
  NeedParentUpdate();
}

SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

// `was` must be IsVisible() from before the flag changed. Visibility needs both m_bVisible and
// m_bInternVisible, so flipping one while the other is false changes nothing and sends nothing.
void CControlUI::ReportVisibility(bool was) {
  bool now = IsVisible();
  if (was == now || !m_pManager) return;
  m_pManager->ForgetHit();
  if (!now) m_pManager->OnControlHidden(this);
  m_pManager->SendNotify(this, DUI_MSGTYPE_VISIBLESETED, now ? 1 : 0, 0, false);
}

void CControlUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  bool was = IsVisible();
  m_bVisible = bVisible;
  // Focus is given up after the flag is cleared but before the change is reported, so listeners
  // hear of the hiding once focus has been dropped.
  if (m_bFocused && !bVisible && m_pManager) m_pManager->SetFocus(nullptr);
  ReportVisibility(was);
  // Goes through the parent because NeedUpdate on a control that has just been hidden returns at
  // once, and its siblings may need to move.
  NeedParentUpdate();
}

// Unlike SetVisible, this asks for no layout, so the caller must see to that.
void CControlUI::SetInternVisible(bool bVisible) {
  bool was = IsVisible();
  m_bInternVisible = bVisible;
  if (!bVisible && m_bFocused && m_pManager) m_pManager->SetFocus(nullptr);
  ReportVisibility(was);
}

void CControlUI::SetEnabled(bool bEnable) {
  if (m_bEnabled == bEnable) return;
  m_bEnabled = bEnable;
  Invalidate();
}

void CControlUI::SetFocus() {
  // m_bFocused is not set here; DoEvent sets it when UIEVENT_SETFOCUS arrives.
  if (m_pManager) m_pManager->SetFocus(this);
}

void CControlUI::SetFloat(bool bFloat) {
  if (m_bFloat == bFloat) return;
  m_bFloat = bFloat;
  NeedParentUpdate();
}

CDuiString CControlUI::GetVirtualWnd() const {
  // The nearest one up the tree, copied once.
  for (const CControlUI* c = this; c; c = c->m_pParent) {
    if (!c->m_sVirtualWnd.IsEmpty()) return c->m_sVirtualWnd;
  }
  return CDuiString();
}

void CControlUI::SetVirtualWnd(const wchar_t* p) { m_sVirtualWnd = p; }

// Tests the control against the flags, then lets Proc decide. With UIFIND_HITTEST, pData must
// point to a POINT, since it is read as one before Proc receives it.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((uFlags & UIFIND_HITTEST) != 0 &&
      (!m_bMouseEnabled || !PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))))
    return nullptr;
  return Proc(this, pData);
}

void CControlUI::Invalidate() {
  if (!IsVisible() || !m_pManager) return;
  RECT rc = m_rcItem;
  // Clip to every ancestor so a scrolled-away control repaints nothing.
  for (CControlUI* p = m_pParent; p; p = p->GetParent()) {
    RECT pr = p->GetPos();
    // With the control at {0,90,100,110} in a parent at {0,0,100,100}, only {0,90,100,100} is left
    // to repaint. No overlap with some ancestor means nothing of it shows.
    if (!IntersectRect(&rc, &rc, &pr)) return;
  }
  m_pManager->Invalidate(rc);
}

void CControlUI::NeedUpdate() {
  // A hidden control neither sets its flag nor passes the request on.
  if (!IsVisible()) return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  if (m_pParent) {
    // NeedUpdate invalidates the parent's place already; a hidden parent invalidates nothing.
    m_pParent->NeedUpdate();
  } else {
    NeedUpdate();
  }
  // Needed when the NeedUpdate above returned early for a hidden control; the manager still learns
  // that a layout is due.
  if (m_pManager) m_pManager->NeedUpdate();
}

DWORD CControlUI::GetAdjustColor(DWORD dwColor) const { return dwColor; }

void CControlUI::Init() {
  // DoInit comes first, so OnInit handlers see the control with its own setup done.
  DoInit();
  OnInit(this);
}

bool CControlUI::ApplyCursorAttribute() const {
  HCURSOR c = m_sCursor.IsEmpty() ? nullptr : platform::input::StockCursorByName(m_sCursor);
  if (!c) return false;
  ::SetCursor(c);
  return true;
}

void CControlUI::Event(TEventUI& event) {
  // OnEvent handlers come first, and DoEvent is skipped when they return false. This is how
  // outside code can swallow an event.
  if (OnEvent(&event)) DoEvent(event);
}

// A case that returns ends the event here; one that breaks hands it to the parent. The parent's
// DoEvent is called directly, so its OnEvent handlers are not asked. pSender stays the original
// control on the way up.
void CControlUI::DoEvent(TEventUI& event) {
  if (!m_pManager) return;
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      if (!ApplyCursorAttribute()) ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      return;
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
      return;
    // Enter, leave and double-click concern the control under the mouse only; the wheel is
    // reported by the control it arrived at and then offered to the parents (to scroll).
    case UIEVENT_MOUSEENTER:
      if (event.pSender == this) m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSEENTER, event.wParam, event.lParam);
      return;
    case UIEVENT_MOUSELEAVE:
      if (event.pSender == this) m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSELEAVE, event.wParam, event.lParam);
      return;
    case UIEVENT_DBLCLICK:
      if (event.pSender == this) m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK, event.wParam, event.lParam);
      return;
    case UIEVENT_SCROLLWHEEL:
      // The sender check keeps each parent from reporting the same wheel turn again as the event
      // climbs.
      if (event.pSender == this) m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSEWHEEL, event.wParam, event.lParam);
      break;
    case UIEVENT_CONTEXTMENU:
      m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
      return;
    default:
      break;
  }
  if (m_pParent) m_pParent->DoEvent(event);
}

void CControlUI::SetCustomAttribute(const wchar_t* pstrName, const wchar_t* pstrAttr) {
  if (!pstrName || !*pstrName) return;
  // A null value is stored as an empty string, so a null from GetCustomAttribute means only that
  // the name is absent.
  m_mCustomAttrHash[pstrName] = pstrAttr ? pstrAttr : L"";
}

// The pointer refers to the stored string, so it is valid only until that attribute is changed or
// removed. A null name looks up "", which SetCustomAttribute refuses to store, so it finds
// nothing.
const wchar_t* CControlUI::GetCustomAttribute(const wchar_t* pstrName) const {
  auto it = m_mCustomAttrHash.find(pstrName ? pstrName : L"");
  return it == m_mCustomAttrHash.end() ? nullptr : it->second.c_str();
}

void CControlUI::RemoveCustomAttribute(const wchar_t* pstrName) {
  m_mCustomAttrHash.erase(pstrName ? pstrName : L"");
}

// Reads custom attributes only; a value SetAttribute turned into a setter call, such as "width",
// is not found here.
CDuiString CControlUI::GetAttribute(const wchar_t* pstrName) {
  const wchar_t* v = GetCustomAttribute(pstrName);
  return v ? CDuiString(v) : CDuiString();
}

// Names match exactly, including case, and pstrName must not be null. An unknown name ends up as a
// custom attribute, so a misspelled one is kept without any error.
void CControlUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  DWORD clr = 0;
  if (n == L"pos"sv) {
    RECT rc = ParseRect(pstrValue);
    // "10,20,110,50" gives position 10,20, width 100 and height 30, while m_rcXY keeps the four
    // numbers as written. A bare "10,20" yields -10 and -20, which the size setters ignore.
    m_rcXY = rc;
    SetFixedXY(SIZE{rc.left, rc.top});
    SetFixedWidth(rc.right - rc.left);
    SetFixedHeight(rc.bottom - rc.top);
  } else if (n == L"float"sv) {
    const std::wstring_view v(pstrValue);
    // A comma tells the two forms apart: "true" just switches floating on or off, while
    // "0.5,0,0.5,0" sets the shares and switches it on. Missing shares stay 0.
    if (v.find(L',') == std::wstring::npos) {
      SetFloat(ParseBool(pstrValue));
    } else {
      TPercentInfo pi;
      double* parts[4] = {&pi.left, &pi.top, &pi.right, &pi.bottom};
      const wchar_t* p = pstrValue;
      for (int i = 0; i < 4 && *p; ++i) {
        wchar_t* end = nullptr;
        *parts[i] = wcstod(p, &end);
        if (end == p) break;
        p = end;
        while (*p == L',' || *p == L' ') ++p;
      }
      SetFloatPercent(pi);
      SetFloat(true);
    }
  } else if (n == L"padding"sv) {
    SetPadding(ParseRect(pstrValue));
  } else if (n == L"width"sv) {
    SetFixedWidth(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  } else if (n == L"height"sv) {
    SetFixedHeight(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  } else if (n == L"minwidth"sv) {
    SetMinWidth(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  } else if (n == L"minheight"sv) {
    SetMinHeight(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  } else if (n == L"maxwidth"sv) {
    SetMaxWidth(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  } else if (n == L"maxheight"sv) {
    SetMaxHeight(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  } else if (n == L"bkcolor"sv || n == L"bkcolor1"sv) {
    // A string that does not parse leaves the current colour in place.
    if (ParseColor(pstrValue, &clr)) SetBkColor(clr);
  } else if (n == L"bkcolor2"sv) {
    if (ParseColor(pstrValue, &clr)) SetBkColor2(clr);
  } else if (n == L"bkcolor3"sv) {
    if (ParseColor(pstrValue, &clr)) SetBkColor3(clr);
  } else if (n == L"bordercolor"sv) {
    if (ParseColor(pstrValue, &clr)) SetBorderColor(clr);
  } else if (n == L"focusbordercolor"sv) {
    if (ParseColor(pstrValue, &clr)) SetFocusBorderColor(clr);
  } else if (n == L"colorhsl"sv) {
    SetColorHSL(ParseBool(pstrValue));
  } else if (n == L"bordersize"sv) {
    const std::wstring_view v(pstrValue);
    // One number applies to all four edges. With commas each edge is set separately, and missing
    // ones become 0: "1,2" gives left 1, top 2 and no right or bottom.
    if (v.find(L',') == std::wstring::npos)
      SetBorderSize(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
    else
      SetBorderSize(ParseRect(pstrValue));
  } else if (n == L"leftbordersize"sv) {
    m_rcBorderSize.left = static_cast<LONG>(wcstol(pstrValue, nullptr, 10));
  } else if (n == L"topbordersize"sv) {
    m_rcBorderSize.top = static_cast<LONG>(wcstol(pstrValue, nullptr, 10));
  } else if (n == L"rightbordersize"sv) {
    m_rcBorderSize.right = static_cast<LONG>(wcstol(pstrValue, nullptr, 10));
  } else if (n == L"bottombordersize"sv) {
    m_rcBorderSize.bottom = static_cast<LONG>(wcstol(pstrValue, nullptr, 10));
  } else if (n == L"borderround"sv) {
    SetBorderRound(ParseSize(pstrValue));
  } else if (n == L"bkimage"sv) {
    SetBkImage(pstrValue);
  } else if (n == L"foreimage"sv) {
    SetForeImage(pstrValue);
  } else if (n == L"name"sv) {
    SetName(pstrValue);
  } else if (n == L"text"sv) {
    SetText(pstrValue);
  } else if (n == L"tooltip"sv) {
    SetToolTip(pstrValue);
  } else if (n == L"userdata"sv) {
    SetUserData(pstrValue);
  } else if (n == L"tag"sv) {
    SetTag(static_cast<UINT_PTR>(wcstoull(pstrValue, nullptr, 10)));
  } else if (n == L"enabled"sv) {
    SetEnabled(ParseBool(pstrValue));
  } else if (n == L"mouse"sv) {
    SetMouseEnabled(ParseBool(pstrValue));
  } else if (n == L"keyboard"sv) {
    SetKeyboardEnabled(ParseBool(pstrValue));
  } else if (n == L"visible"sv) {
    SetVisible(ParseBool(pstrValue));
  } else if (n == L"virtualwnd"sv) {
    SetVirtualWnd(pstrValue);
  } else if (n == L"style"sv) {
    // Styles live in the manager, so SetManager must come before a "style" attribute or it has no
    // effect. Attributes applied later override what the style set.
    const wchar_t* style = m_pManager ? m_pManager->GetStyle(pstrValue) : nullptr;
    if (style) ApplyAttributeList(style);
  } else if (n == L"cursor"sv) {
    m_sCursor = pstrValue;
  } else if (n == L"clickreportid"sv) {
    m_iClickReportId = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  } else {
    SetCustomAttribute(pstrName, pstrValue);
  }
}

// Pairs are applied as they are read, so a later duplicate wins. The first malformed pair ends the
// parsing but does not undo earlier ones: width="10" height=20 sets the width and stops at the
// unquoted 20.
CControlUI* CControlUI::ApplyAttributeList(const wchar_t* pstrList) {
  // name="value" pairs; values are quoted with " (or &quot; after XML unescaping).
  const wchar_t* p = pstrList ? pstrList : L"";
  while (*p) {
    while (*p == L' ' || *p == L'\t' || *p == L'\n' || *p == L'\r') ++p;
    if (!*p) break;
    std::wstring name;
    while (*p && *p != L'=' && *p != L' ') name += *p++;
    while (*p == L' ') ++p;
    if (*p != L'=') break;
    ++p;
    while (*p == L' ') ++p;
    if (*p != L'"') break;
    ++p;
    std::wstring value;
    while (*p && *p != L'"') value += *p++;
    // The closing quote is missing, so this value is dropped rather than applied cut short.
    if (*p != L'"') break;
    ++p;
    // SetAttribute is virtual, so derived controls receive their own attributes from the same
    // list.
    SetAttribute(name.c_str(), value.c_str());
  }
  return this;
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // m_rcPaint becomes the part of the control that needs painting; the paint steps below read it,
  // so it must be set first. They run back to front, with the border on top.
  if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintText(hDC);
  PaintBorder(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) {
  // Zero means no colour set. The second colour is looked at only when the first is set, and the
  // third only when the second is.
  if (m_dwBackColor == 0) return;
  if (m_dwBackColor2 != 0) {
    if (m_dwBackColor3 != 0) {
      RECT rc = m_rcItem;
      // Two gradients meet at the middle and share the second colour, so the join does not show.
      // With top 10 and bottom 31 the split is at 20, giving halves of 10 and 11 pixels.
      rc.bottom = (rc.bottom + rc.top) / 2;
      CRenderEngine::DrawGradient(hDC, rc, m_dwBackColor, m_dwBackColor2, true, 8);
      rc.top = rc.bottom;
      rc.bottom = m_rcItem.bottom;
      CRenderEngine::DrawGradient(hDC, rc, m_dwBackColor2, m_dwBackColor3, true, 8);
    } else {
      // Gradients span the whole m_rcItem, not m_rcPaint; otherwise a partial repaint would
      // squeeze the full colour range into the dirty part.
      CRenderEngine::DrawGradient(hDC, m_rcItem, m_dwBackColor, m_dwBackColor2, true, 16);
    }
  } else {
    CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwBackColor);
  }
}

void CControlUI::PaintBkImage(HDC hDC) {
  if (!m_sBkImage.IsEmpty()) DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
  // The focus colour replaces the normal one only when it is set, so a focused control without one
  // keeps its usual border.
  DWORD color = (m_bFocused && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
  if (color == 0) return;
  const RECT& b = m_rcBorderSize;
  // Four equal edges are drawn as one outline, the only case where the corner rounding is used.
  if (b.left == b.top && b.left == b.right && b.left == b.bottom) {
    if (b.left <= 0) return;
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)
      CRenderEngine::DrawRoundRect(hDC, m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy,
                                   b.left, color);
    else
      CRenderEngine::DrawRect(hDC, m_rcItem, b.left, color);
    return;
  }
  const RECT& r = m_rcItem;
  // Uneven edges are filled as separate strips inside the control: left edge 10 with size 2 covers
  // x from 10 to 12. Edges of zero or less are skipped.
  if (b.left > 0) CRenderEngine::DrawColor(hDC, RECT{r.left, r.top, r.left + b.left, r.bottom}, color);
  if (b.top > 0) CRenderEngine::DrawColor(hDC, RECT{r.left, r.top, r.right, r.top + b.top}, color);
  if (b.right > 0) CRenderEngine::DrawColor(hDC, RECT{r.right - b.right, r.top, r.right, r.bottom}, color);
  if (b.bottom > 0)
    CRenderEngine::DrawColor(hDC, RECT{r.left, r.bottom - b.bottom, r.right, r.bottom}, color);
}

bool CControlUI::DrawImage(HDC hDC, const wchar_t* pStrImage, const wchar_t* pStrModify) {
  return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, pStrModify);
}

}  // namespace DuiLib

/*
 * Runs one window's control tree: it turns window messages into TEventUI events, lays the tree out
 * and paints it, and keeps the fonts, images, styles, timers and notifications the controls share.
 * A message can be taken by the pre-message filters in TranslateMessage, then by the message
 * filters at the top of MessageHandler, before the mouse, key, cursor, timer and paint code sees
 * it. Focus, hover, click, tooltip, timers, the name table and the queue all hold raw control
 * pointers, so ReapObjects has to run before a control is deleted. Deletion and asynchronous
 * notifications are both put off until WM_DUI_ASYNC_NOTIFY arrives, so handlers can return first.
 * The skin source is static and therefore common to every manager: a zip when one is set,
 * otherwise a folder.
 */
#include "ui_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/log_sink.h"
#include "ui_container.h"
#include "ui_notice_burst.h"
#include "ui_paint_marker.h"
#include "ui_xml.h"
#include "zip_reader.h"

namespace DuiLib {

HINSTANCE CPaintManagerUI::s_hInstance = nullptr;
CDuiString CPaintManagerUI::s_resourcePath;
UILIB_RESOURCETYPE CPaintManagerUI::s_resourceType = UILIB_FILE;
std::string CPaintManagerUI::s_zipBytes;
std::map<std::wstring, std::wstring> CPaintManagerUI::s_resourceIndex;
// Managers that have been through Init, each once, until their destructor takes them out.
// TranslateMessage and FromWindow search this list by window handle.
std::vector<CPaintManagerUI*> CPaintManagerUI::s_aPreMessages;

namespace {

// Folds option group names so that "Tab" and "tab" mean one group; null becomes the empty name.
std::wstring Lower(const wchar_t* s) {
  std::wstring out(s ? s : L"");
  for (auto& c : out) c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
  return out;
}

// Skin files are small regular files; anything else (devices, huge files) is refused.
constexpr uintmax_t kMaxSkinFileBytes = 64u << 20;

// Leaves *out alone on every false return, so a caller's earlier contents survive a failed read.
bool ReadFileBytes(const std::string& path, std::string* out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  uintmax_t size = std::filesystem::file_size(path, ec);
  // The limit is 64 << 20 = 67108864 bytes; a file of exactly that size still passes.
  if (ec || size > kMaxSkinFileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // For an empty file this insertion sets failbit on ss. The state is not tested, so an empty file
  // gives true with an empty string.
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

// MK_ flags of the buttons and modifiers as the thread's input left them, for events that do
// not come with their own (set-cursor, hover, keys).
WPARAM MouseKeyState() {
  WPARAM w = 0;
  // The high bit of GetKeyState means held down. The low bit is only the toggle state, so a plain
  // nonzero test would also report keys that are up.
  if (GetKeyState(VK_LBUTTON) & 0x8000) w |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) & 0x8000) w |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) & 0x8000) w |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) & 0x8000) w |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) w |= MK_CONTROL;
  return w;
}

// Hands out the holder itself, so callers can test, replace or reset the reader through it. A null
// holder means no zip is set, and LoadSkinFile then goes to the folder.
std::unique_ptr<ZipReader>& SkinZip() {
  static std::unique_ptr<ZipReader> zip;
  return zip;
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() = default;

// The order matters: the manager leaves the static list and drops its queue and notifiers before
// controls are destroyed, and fonts and images go last, so a control's destructor can still reach
// them.
CPaintManagerUI::~CPaintManagerUI() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  s_aPreMessages.erase(std::remove(s_aPreMessages.begin(), s_aPreMessages.end(), this),
                       s_aPreMessages.end());
  RemoveAllTimers();
  m_pTipControl = nullptr;
  if (m_hwndTooltip && IsWindow(m_hwndTooltip)) DestroyWindow(m_hwndTooltip);
  m_hwndTooltip = nullptr;
  m_aAsyncNotify.clear();
  m_aNotifiers.clear();
  // m_pRoot is cleared before the delete, so lookups made while the tree is being torn down find
  // no root instead of a half-destroyed one.
  CControlUI* root = m_pRoot;
  m_pRoot = nullptr;
  delete root;
  // Controls still waiting for WM_DUI_ASYNC_NOTIFY are deleted here, as that message may no longer
  // reach this manager.
  RunDelayedCleanup();
  DeleteFonts();
  for (auto& kv : m_mImages)
    if (kv.second.hBitmap) DeleteObject(kv.second.hBitmap);
}

// May be called again with another window: the handle is replaced, and the find below keeps the
// manager from being listed twice.
void CPaintManagerUI::Init(HWND hWnd, const wchar_t* pstrName) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_hWndPaint = hWnd;
  m_sName = pstrName;
  if (std::find(s_aPreMessages.begin(), s_aPreMessages.end(), this) == s_aPreMessages.end())
    s_aPreMessages.push_back(this);
}

// Replaces the whole tree. The old root is queued rather than deleted, because the call may come
// from an event of one of its own controls. pControl must not be the present root, which this call
// hands over for deletion. With null the old tree still goes, and the result is false.
bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Done while the old tree is still attached, so the focused control receives its kill-focus
  // event.
  SetFocus(nullptr);
  m_pEventKey = m_pEventHover = m_pEventClick = nullptr;
  if (m_pRoot) {
    AddDelayedCleanup(m_pRoot);
  }
  m_pRoot = pControl;
  m_bUpdateNeeded = true;
  // Makes the next successful UpdateLayout send the window-init notification again, once for each
  // attached root.
  m_bFirstLayout = true;
  return InitControls(pControl);
}

// Gives the subtree its manager and enters its names in the table that FindControl(name) reads.
// Without pParent the control keeps the parent it has.
bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!pControl) return false;
  pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
  // The walk is used for its side effect: the callback returns null each time, so no control
  // counts as found and the walk goes on.
  pControl->FindControl(FindControlFromNameHash, this, UIFIND_ALL);
  return true;
}

namespace {
CControlUI* CALLBACK CollectAll(CControlUI* c, LPVOID data) {
  static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
  return nullptr;
}
}  // namespace

// Makes the manager forget a control and everything below it. Any new member that stores a control
// pointer needs a line here, or it will dangle after the control is deleted.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!pControl) return;
  std::vector<CControlUI*> subtree;
  pControl->FindControl(CollectAll, &subtree, UIFIND_ALL);
  // If the walk reports nothing, the control itself is still processed.
  if (subtree.empty()) subtree.push_back(pControl);
  m_bHitCached = false;
  for (CControlUI* c : subtree) {
    if (c == m_pTipControl) HideToolTip();
    if (c == m_pEventKey) m_pEventKey = nullptr;
    if (c == m_pEventHover) m_pEventHover = nullptr;
    if (c == m_pEventClick) m_pEventClick = nullptr;
    if (c == m_pFocus) m_pFocus = nullptr;
    KillTimer(c);
    auto it = m_mNameHash.find(c->GetName().str());
    // The entry goes only if it points at this control. With two controls named "ok" the table
    // holds the first, and removing the second must not unregister it. Removing the first does not
    // promote the second: the name stays unknown until InitControls registers it again.
    if (it != m_mNameHash.end() && it->second == c) m_mNameHash.erase(it);
    // A queued async notification must not outlive its sender.
    m_aAsyncNotify.erase(std::remove_if(m_aAsyncNotify.begin(), m_aAsyncNotify.end(),
                                        [c](const TNotifyUI& n) { return n.pSender == c; }),
                         m_aAsyncNotify.end());
    // A group emptied here stays in the map, so GetOptionGroup then returns an empty vector rather
    // than null.
    for (auto& g : m_mOptionGroups)
      g.second.erase(std::remove(g.second.begin(), g.second.end(), c), g.second.end());
  }
}

// Lays out only when something asked for it or the client size changed. While the client area is
// empty, as in a minimised window, it returns early and the update flags stay set for a later
// call.
void CPaintManagerUI::UpdateLayout() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!m_pRoot) return;
  RECT rc{};
  if (m_hWndPaint) GetClientRect(m_hWndPaint, &rc);
  if (IsRectEmpty(&rc)) return;
  bool firstLayout = m_bFirstLayout;
  if (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded() || !EqualRect(&rc, &m_pRoot->GetPos())) {
    // Cleared before SetPos, so a request made during the layout sets it again and is served by
    // the next call instead of being lost.
    m_bUpdateNeeded = false;
    m_bHitCached = false;
    m_pRoot->SetPos(rc, false);
    // Controls that asked for an update inside the tree get one pass more.
    std::vector<CControlUI*> dirty;
    // Collected first and laid out afterwards, so SetPos does not run in the middle of the walk.
    m_pRoot->FindControl(FindControlFromUpdate, &dirty, UIFIND_VISIBLE | UIFIND_ME_FIRST);
    for (CControlUI* c : dirty) c->SetPos(c->GetPos(), false);
    m_bFirstLayout = false;
  }
  // Sent only after a layout of non-empty size, so receivers can rely on control positions.
  // m_bFirstLayout is already false here, so a nested UpdateLayout from a handler does not send it
  // twice.
  if (firstLayout && !m_bFirstLayout) SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT, 0, 0, false);
}

void CPaintManagerUI::Invalidate(const RECT& rcItem) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_bHitCached = false;
  if (!m_hWndPaint || IsRectEmpty(&rcItem)) return;
  // Many rows shown or hidden before a paint invalidate their list's place each time: the same
  // rectangle again, while the window still waits for its paint, adds nothing.
  if (m_bRepeatInvalid && EqualRect(&rcItem, &m_rcRepeatInvalid) && GetUpdateRect(m_hWndPaint, nullptr, FALSE))
    return;
  // Only the last rectangle is remembered. For A, A, B, A before one paint, the second A is
  // skipped and the last A is passed on again, which is harmless as Windows merges the regions.
  InvalidateRect(m_hWndPaint, &rcItem, FALSE);
  m_rcRepeatInvalid = rcItem;
  m_bRepeatInvalid = true;
}

// The window is resized only while no root is attached; later calls just store the size.
void CPaintManagerUI::SetInitSize(int cx, int cy) {
  m_szInitWindowSize = {cx, cy};
  if (m_pRoot == nullptr && m_hWndPaint)
    SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// --- fonts ------------------------------------------------------------------------------------

HFONT CPaintManagerUI::MakeFont(const wchar_t* face, int size, bool bold, bool underline,
                                bool italic, TEXTMETRICW* tm) {
  LOGFONTW lf{};
  // A negative height asks GDI for the character height without internal leading: size 12 becomes
  // -12, a 12-pixel em. A positive value would mean the cell height and give smaller glyphs.
  lf.lfHeight = -size;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 = 31 characters are copied, and the zeroed LOGFONTW supplies the
  // terminator. A null or empty face takes the default one.
  wcsncpy(lf.lfFaceName, face && *face ? face : L"Microsoft YaHei", LF_FACESIZE - 1);
  HFONT f = CreateFontIndirectW(&lf);
  if (f && tm) {
    // Metrics can be read only for a font selected into a DC. The old object goes back before
    // DeleteDC, because a font still selected cannot be deleted later.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, f);
    GetTextMetricsW(dc, tm);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  return f;
}

// Registers or replaces the font under an id. Replacing deletes the old HFONT, so handles obtained
// earlier for that id must be fetched again. An entry with a negative id is never returned by id,
// since GetFontInfo maps those to the default font.
HFONT CPaintManagerUI::AddFont(int id, const wchar_t* face, int nSize, bool bBold, bool bUnderline,
                               bool bItalic) {
  TFontInfo info;
  // Made before the old font is touched, so a failure returns null and leaves the existing entry
  // usable.
  info.hFont = MakeFont(face, nSize, bBold, bUnderline, bItalic, &info.tm);
  if (!info.hFont) return nullptr;
  info.sFontName = face;
  info.iSize = nSize;
  info.bBold = bBold;
  info.bUnderline = bUnderline;
  info.bItalic = bItalic;
  auto it = m_mFonts.find(id);
  if (it != m_mFonts.end() && it->second.hFont) DeleteObject(it->second.hFont);
  m_mFonts[id] = info;
  // The counter rises whenever a stored handle may have changed, so a holder can compare it with
  // the value it saw before and notice that its handle is stale.
  ++m_nFontGeneration;
  return info.hFont;
}

// Creates the default font on first use. If creation fails, hFont stays null and the next call
// tries again; the returned pointer itself is never null.
TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
  if (!m_DefaultFont.hFont) {
    m_DefaultFont.sFontName = L"Microsoft YaHei";
    m_DefaultFont.iSize = 12;
    m_DefaultFont.hFont = MakeFont(m_DefaultFont.sFontName, 12, false, false, false, &m_DefaultFont.tm);
  }
  return &m_DefaultFont;
}

// If MakeFont fails here, hFont is left null, and the next GetDefaultFontInfo puts the built-in
// 12-pixel font in its place.
void CPaintManagerUI::SetDefaultFont(const wchar_t* face, int nSize, bool bBold, bool bUnderline,
                                     bool bItalic) {
  if (m_DefaultFont.hFont) DeleteObject(m_DefaultFont.hFont);
  m_DefaultFont = TFontInfo();
  m_DefaultFont.hFont = MakeFont(face, nSize, bBold, bUnderline, bItalic, &m_DefaultFont.tm);
  m_DefaultFont.sFontName = face;
  m_DefaultFont.iSize = nSize;
  m_DefaultFont.bBold = bBold;
  m_DefaultFont.bUnderline = bUnderline;
  m_DefaultFont.bItalic = bItalic;
  ++m_nFontGeneration;
}

HFONT CPaintManagerUI::GetFont(int id) { return GetFontInfo(id)->hFont; }

// Falls back to the default font for negative or unknown ids and so never returns null, which
// GetFont relies on when it dereferences the result.
TFontInfo* CPaintManagerUI::GetFontInfo(int id) {
  auto it = m_mFonts.find(id);
  if (id < 0 || it == m_mFonts.end()) return GetDefaultFontInfo();
  return &it->second;
}

// Finds the record by a linear search over the handles; an unknown handle gets the default font's
// record, whose metrics may differ from those of hFont.
TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont) {
  for (auto& kv : m_mFonts)
    if (kv.second.hFont == hFont) return &kv.second;
  return GetDefaultFontInfo();
}

void CPaintManagerUI::DeleteFonts() {
  for (auto& kv : m_mFonts)
    if (kv.second.hFont) DeleteObject(kv.second.hFont);
  m_mFonts.clear();
  if (m_DefaultFont.hFont) DeleteObject(m_DefaultFont.hFont);
  m_DefaultFont = TFontInfo();
  ++m_nFontGeneration;
}

// --- images -----------------------------------------------------------------------------------

const TImageInfo* CPaintManagerUI::GetImageEx(const wchar_t* bitmap, const wchar_t* type, DWORD mask) {
  if (!bitmap || !*bitmap) return nullptr;
  // The cache key is the name, plus the mask in decimal when there is one: "a.png" with mask
  // 0xFFFF00FF becomes "a.png|4294902015". The plain and the masked bitmap are thus separate
  // entries.
  std::wstring key = bitmap;
  if (mask) key += L"|" + std::to_wstring(mask);
  auto it = m_mImages.find(key);
  if (it != m_mImages.end()) return it->second.hBitmap ? &it->second : nullptr;
  TImageInfo& info = m_mImages[key];  // a failure is cached too, so it is logged once
  std::string bytes;
  if (!LoadSkinFile(bitmap, &bytes)) {
    platform::Log(platform::LogLevel::kWarn, "duilib: image not found: " + WideToUtf8(bitmap));
    return nullptr;
  }
  platform::image::Image img;
  std::string error;
  if (!platform::image::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &img,
                               &error)) {
    platform::Log(platform::LogLevel::kWarn, "duilib: image unreadable: " + WideToUtf8(key) + ": " + error);
    return nullptr;
  }
  // Only the low 24 bits of the mask are compared, and only with fully opaque pixels: mask
  // 0xFFFF00FF clears 0xFFFF00FF but leaves the half-transparent 0x80FF00FF as it is.
  if (mask) {
    // The mask colour becomes fully transparent (colour-keyed images).
    for (uint32_t& px : img.pixels)
      if ((px >> 24) == 0xFF && (px & 0x00FFFFFF) == (mask & 0x00FFFFFF)) px = 0;
  }
  info.hBitmap = platform::image::ToBitmap(img, WideToUtf8(bitmap));
  info.nX = img.width;
  info.nY = img.height;
  info.dwMask = mask;
  info.sResType = type;
  return info.hBitmap ? &info : nullptr;
}

// Reads an absolute path straight from disk and stores it under that path, where a GetImageEx call
// without a mask then finds it. LoadSkinFile would strip the leading slash and look inside the
// skin instead. Pointers and bitmaps obtained earlier for this path become invalid, and masked
// entries of the same path are not refreshed.
bool CPaintManagerUI::ReloadImageFile(const wchar_t* path) {
  if (!path || path[0] != L'/') return false;
  const std::wstring key = path;
  auto old = m_mImages.find(key);
  if (old != m_mImages.end()) {
    if (old->second.hBitmap) DeleteObject(old->second.hBitmap);
    m_mImages.erase(old);
  }
  TImageInfo& info = m_mImages[key];  // a failure is cached until the next reload
  std::string bytes;
  platform::image::Image img;
  std::string error;
  if (!ReadFileBytes(WideToUtf8(key), &bytes) ||
      !platform::image::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &img, &error)) {
    platform::Log(platform::LogLevel::kWarn, "duilib: picture file unreadable: " + WideToUtf8(key) + " " + error);
    return false;
  }
  info.hBitmap = platform::image::ToBitmap(img, WideToUtf8(key));
  info.nX = img.width;
  info.nY = img.height;
  return info.hBitmap != nullptr;
}

// --- defaults and styles ----------------------------------------------------------------------

void CPaintManagerUI::AddDefaultAttributeList(const wchar_t* name, const wchar_t* list) {
  m_mDefaultAttrs[name ? name : L""] = list ? list : L"";
}

// Null means no list was set, while an empty string means one was set empty. The pointer refers to
// the stored text and lasts until that entry is replaced.
const wchar_t* CPaintManagerUI::GetDefaultAttributeList(const wchar_t* name) const {
  auto it = m_mDefaultAttrs.find(name ? name : L"");
  return it == m_mDefaultAttrs.end() ? nullptr : it->second.c_str();
}

void CPaintManagerUI::AddStyle(const wchar_t* name, const wchar_t* style) {
  m_mStyles[name ? name : L""] = style ? style : L"";
}

const wchar_t* CPaintManagerUI::GetStyle(const wchar_t* name) const {
  auto it = m_mStyles.find(name ? name : L"");
  return it == m_mStyles.end() ? nullptr : it->second.c_str();
}

// --- option groups ----------------------------------------------------------------------------

bool CPaintManagerUI::AddOptionGroup(const wchar_t* name, CControlUI* pControl) {
  // Indexing creates the group on its first use; false below means the control is already a
  // member.
  auto& group = m_mOptionGroups[Lower(name)];
  if (std::find(group.begin(), group.end(), pControl) != group.end()) return false;
  group.push_back(pControl);
  return true;
}

// The pointer is to the live vector. It dangles once RemoveOptionGroup takes the last member,
// because the group itself is then erased.
std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(const wchar_t* name) {
  auto it = m_mOptionGroups.find(Lower(name));
  return it == m_mOptionGroups.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(const wchar_t* name, CControlUI* pControl) {
  auto it = m_mOptionGroups.find(Lower(name));
  if (it == m_mOptionGroups.end()) return;
  auto& g = it->second;
  g.erase(std::remove(g.begin(), g.end(), pControl), g.end());
  if (g.empty()) m_mOptionGroups.erase(it);
}

void CPaintManagerUI::RemoveAllOptionGroups() { m_mOptionGroups.clear(); }

// --- focus, capture, timers -------------------------------------------------------------------

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // While focus is disabled, null still gets through, so an existing focus can be cleared.
  if (m_bNoFocus && pControl) return;
  if (pControl == m_pFocus) return;
  // Key messages go to the window that has the native focus, so it is taken before the control is
  // told it has focus.
  if (pControl && m_hWndPaint && ::GetFocus() != m_hWndPaint) ::SetFocus(m_hWndPaint);
  if (m_pFocus) {
    TEventUI ev;
    ev.Type = UIEVENT_KILLFOCUS;
    // The sender of a kill-focus event is the control about to gain focus, null when focus is only
    // being cleared; the control losing it is the one receiving the event.
    ev.pSender = pControl;
    ev.dwTimestamp = GetTickCount();
    CControlUI* old = m_pFocus;
    // Cleared before the event, so a handler that calls SetFocus itself does not send a second
    // kill-focus to the same control.
    m_pFocus = nullptr;
    old->Event(ev);
  }
  // Checked after the old control has lost focus: asking for focus on a hidden or disabled control
  // leaves nobody focused.
  if (pControl && pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
    m_pFocus = pControl;
    TEventUI ev;
    ev.Type = UIEVENT_SETFOCUS;
    ev.pSender = pControl;
    ev.dwTimestamp = GetTickCount();
    m_pFocus->Event(ev);
  }
}

void CPaintManagerUI::SetCapture() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (m_hWndPaint) ::SetCapture(m_hWndPaint);
  m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Released only if this window still owns the capture; otherwise the call would take it from
  // another window of the same thread.
  if (m_bMouseCapture && m_hWndPaint && ::GetCapture() == m_hWndPaint) ::ReleaseCapture();
  m_bMouseCapture = false;
}

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!pControl || !m_hWndPaint) return false;
  // The pair of control and local id names a timer. Setting it again restarts the existing window
  // timer with the new interval instead of adding a second one.
  for (auto& t : m_aTimers) {
    if (t.pSender == pControl && t.nLocalID == nTimerID) {
      if (t.bKilled) t.bKilled = false;
      return ::SetTimer(m_hWndPaint, t.uWinTimer, uElapse, nullptr) != 0;
    }
  }
  // Window timers get the manager's own numbers, so two controls may both use local id 1. WM_TIMER
  // maps the number back to the control and its local id.
  UINT_PTR id = ++m_uNextTimerId;
  if (!::SetTimer(m_hWndPaint, id, uElapse, nullptr)) return false;
  m_aTimers.push_back({pControl, nTimerID, id, false});
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  for (auto it = m_aTimers.begin(); it != m_aTimers.end(); ++it) {
    if (it->pSender == pControl && it->nLocalID == nTimerID) {
      if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->uWinTimer);
      m_aTimers.erase(it);
      return true;
    }
  }
  return false;
}

// Stops every timer of one control; ReapObjects depends on it, since a later WM_TIMER would
// otherwise call a deleted control.
void CPaintManagerUI::KillTimer(CControlUI* pControl) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  for (auto it = m_aTimers.begin(); it != m_aTimers.end();) {
    if (it->pSender == pControl) {
      if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->uWinTimer);
      it = m_aTimers.erase(it);
    } else {
      ++it;
    }
  }
}

void CPaintManagerUI::RemoveAllTimers() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  for (auto& t : m_aTimers)
    if (m_hWndPaint) ::KillTimer(m_hWndPaint, t.uWinTimer);
  m_aTimers.clear();
}

// --- lookup -----------------------------------------------------------------------------------

CControlUI* CALLBACK CPaintManagerUI::FindControlFromNameHash(CControlUI* c, LPVOID data) {
  auto* pm = static_cast<CPaintManagerUI*>(data);
  const CDuiString& name = c->GetName();
  if (name.IsEmpty()) return nullptr;
  pm->m_mNameHash.emplace(name.str(), c);  // the first control of a name keeps it
  return nullptr;
}

// PtInRect counts the left and top edges but not the right and bottom ones: a control at
// (0,0,10,10) is hit at (9,9) and not at (10,10), so adjacent controls do not both claim a point.
CControlUI* CALLBACK CPaintManagerUI::FindControlFromPoint(CControlUI* c, LPVOID data) {
  return PtInRect(&c->GetPos(), *static_cast<LPPOINT>(data)) ? c : nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::FindControlFromUpdate(CControlUI* c, LPVOID data) {
  if (c->IsUpdateNeeded()) static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
  return nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::FindControlFromName(CControlUI* c, LPVOID data) {
  return c->HasName(static_cast<const wchar_t*>(data)) ? c : nullptr;
}

namespace {
// One query with two modes: with `all` set every match is collected, otherwise `index` picks a
// single one.
struct ClassQuery {
  const wchar_t* cls;
  int index;
  std::vector<CControlUI*>* all;
};
}  // namespace

CControlUI* CALLBACK CPaintManagerUI::FindControlFromClass(CControlUI* c, LPVOID data) {
  auto* q = static_cast<ClassQuery*>(data);
  if (wcscmp(c->GetClass(), q->cls) != 0) return nullptr;
  if (q->all) {
    q->all->push_back(c);
    return nullptr;
  }
  // Counts down over the matches. With index 2 the first match leaves 1, the second leaves 0, and
  // the third sees 0 and is returned.
  return q->index-- == 0 ? c : nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (!m_pRoot) return nullptr;
  return m_pRoot->FindControl(FindControlFromPoint, &pt,
                              UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// Looks in the name table, so it finds only controls registered through InitControls.
// FindSubControlByName walks the tree instead and does not depend on registration.
CControlUI* CPaintManagerUI::FindControl(const wchar_t* name) const {
  auto it = m_mNameHash.find(name ? name : L"");
  return it == m_mNameHash.end() ? nullptr : it->second;
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
  if (!pParent) pParent = m_pRoot;
  if (!pParent) return nullptr;
  return pParent->FindControl(FindControlFromPoint, &pt,
                              UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, const wchar_t* name) const {
  if (!pParent) pParent = m_pRoot;
  if (!pParent || !name) return nullptr;
  return pParent->FindControl(FindControlFromName, const_cast<wchar_t*>(name), UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, const wchar_t* cls, int iIndex) {
  if (!pParent) pParent = m_pRoot;
  if (!pParent || !cls) return nullptr;
  ClassQuery q{cls, iIndex, nullptr};
  return pParent->FindControl(FindControlFromClass, &q, UIFIND_ALL);
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, const wchar_t* cls) {
  std::vector<CControlUI*> all;
  if (!pParent) pParent = m_pRoot;
  if (!pParent || !cls) return all;
  ClassQuery q{cls, 0, &all};
  pParent->FindControl(FindControlFromClass, &q, UIFIND_ALL);
  return all;
}

// --- notifications ----------------------------------------------------------------------------

void CPaintManagerUI::SendNotify(CControlUI* pControl, const wchar_t* type, WPARAM wParam,
                                 LPARAM lParam, bool bAsync) {
  TNotifyUI msg;
  msg.pSender = pControl;
  msg.sType = type;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, bAsync);
}

void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Within an open burst the first notification stores its time and pointer position and the later
  // ones reuse them, which saves the system calls and gives the whole burst one stamp.
  CNoticeBurstUI::Stamp* burst = CNoticeBurstUI::OpenOn(this);
  if (burst && burst->stamped) {
    Msg.dwTimestamp = burst->timestamp;
    if (burst->has_mouse) Msg.ptMouse = burst->mouse;
  } else {
    Msg.dwTimestamp = GetTickCount();
    if (m_hWndPaint) {
      POINT pt{};
      GetCursorPos(&pt);
      ScreenToClient(m_hWndPaint, &pt);
      Msg.ptMouse = pt;
    }
    if (burst) *burst = {this, true, Msg.dwTimestamp, m_hWndPaint != nullptr, Msg.ptMouse};
  }
  if (Msg.pSender) Msg.sVirtualWnd = Msg.pSender->GetVirtualWnd();
  if (bAsync) {
    // Only the notification that finds the queue empty posts a message: three queued in a row
    // cause one WM_DUI_ASYNC_NOTIFY, which delivers all three.
    bool first = m_aAsyncNotify.empty();
    m_aAsyncNotify.push_back(Msg);
    if (first && m_hWndPaint) PostMessageW(m_hWndPaint, WM_DUI_ASYNC_NOTIFY, 0, 0);
    return;
  }
  // The sender sees the notification before any notifier does.
  if (Msg.pSender) Msg.pSender->OnNotify(&Msg);
  // The round's notifiers as they stand now; a few fit on the stack, as most managers have.
  constexpr size_t kOnStack = 8;
  INotifyUI* few[kOnStack];
  std::vector<INotifyUI*> many;
  INotifyUI** notifiers = few;
  // The list is copied because Notify may add or remove notifiers. One added during the round is
  // not called until the next notification.
  const size_t count = m_aNotifiers.size();
  if (count <= kOnStack) {
    std::copy(m_aNotifiers.begin(), m_aNotifiers.end(), few);
  } else {
    many = m_aNotifiers;
    notifiers = many.data();
  }
  for (size_t i = 0; i < count; ++i) {
    INotifyUI* n = notifiers[i];
    // A notifier removed by an earlier one in this round is skipped.
    if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n) == m_aNotifiers.end()) continue;
    n->Notify(Msg);
  }
}

void CPaintManagerUI::DispatchAsyncNotify() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // A handler that pumps messages can bring WM_DUI_ASYNC_NOTIFY here again. The nested call
  // returns, and the outer loop delivers what is left, which keeps the order.
  if (m_bInAsyncDispatch) return;
  m_bInAsyncDispatch = true;
  // Notifications queued while these run are delivered in the same pass, in order.
  while (!m_aAsyncNotify.empty()) {
    // Copied and taken off the queue before delivery, because handlers may queue more or reap
    // controls, and both change the vector.
    TNotifyUI msg = m_aAsyncNotify.front();
    m_aAsyncNotify.erase(m_aAsyncNotify.begin());
    if (msg.pSender) msg.pSender->OnNotify(&msg);
    std::vector<INotifyUI*> notifiers = m_aNotifiers;
    for (INotifyUI* n : notifiers) {
      if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n) == m_aNotifiers.end()) continue;
      n->Notify(msg);
    }
  }
  m_bInAsyncDispatch = false;
}

namespace {
// Notifier and filter lists hold each listener once, in the order they were added.
template <typename T>
bool AddOnce(std::vector<T*>& list, T* p) {
  if (!p || std::find(list.begin(), list.end(), p) != list.end()) return false;
  list.push_back(p);
  return true;
}

template <typename T>
bool RemoveOnce(std::vector<T*>& list, T* p) {
  auto it = std::find(list.begin(), list.end(), p);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}
}  // namespace

bool CPaintManagerUI::AddNotifier(INotifyUI* p) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  return AddOnce(m_aNotifiers, p);
}
bool CPaintManagerUI::RemoveNotifier(INotifyUI* p) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  return RemoveOnce(m_aNotifiers, p);
}
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* p) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  return AddOnce(m_aMessageFilters, p);
}
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* p) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  return RemoveOnce(m_aMessageFilters, p);
}
// These filters run in TranslateMessage, before the message is dispatched to its window; those
// from AddMessageFilter run inside MessageHandler.
bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* p) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  return AddOnce(m_aPreMessageFilters, p);
}
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* p) {
  return RemoveOnce(m_aPreMessageFilters, p);
}

// Takes ownership and deletes later, so a control can be discarded from its own event handler. The
// caller must already have detached it from its parent, and must queue it only once, as each entry
// is deleted.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!pControl) return;
  ReapObjects(pControl);
  pControl->SetManager(this, nullptr, false);
  m_aDelayedCleanup.push_back(pControl);
  // Wakes RunDelayedCleanup through the message also used for notifications. Without a window the
  // control waits for the next cleanup run, at the latest the one in the destructor.
  if (m_hWndPaint) PostMessageW(m_hWndPaint, WM_DUI_ASYNC_NOTIFY, 0, 0);
}

void CPaintManagerUI::RunDelayedCleanup() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  std::vector<CControlUI*> items;
  // Swapped out first, so a control queued by one of these destructors lands in a fresh list and
  // waits for the next run.
  items.swap(m_aDelayedCleanup);
  for (CControlUI* c : items) delete c;
}

// --- message handling -------------------------------------------------------------------------

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Works on a copy, since a filter may unregister itself while it runs. The first filter that
  // reports the message handled ends the round, and lRes is written only then.
  std::vector<IMessageFilterUI*> filters = m_aPreMessageFilters;
  for (IMessageFilterUI* f : filters) {
    bool handled = false;
    LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) {
      lRes = r;
      return true;
    }
  }
  return false;
}

// Climbs from the message's window to the nearest window that has a manager and asks only that
// manager's pre-message filters; managers of windows further out are not consulted. True means the
// message must not be dispatched.
bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
  for (HWND h = pMsg->hwnd; h; h = GetParent(h)) {
    // A filter may create or destroy managers, so the loop runs over a copy and looks each pointer
    // up in the live list before using it.
    for (CPaintManagerUI* pm : std::vector<CPaintManagerUI*>(s_aPreMessages)) {
      if (std::find(s_aPreMessages.begin(), s_aPreMessages.end(), pm) == s_aPreMessages.end()) continue;
      if (pm->GetPaintWindow() != h) continue;
      LRESULT lRes = 0;
      if (pm->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes)) return true;
      return false;
    }
  }
  return false;
}

CPaintManagerUI* CPaintManagerUI::FromWindow(HWND hWnd) {
  for (CPaintManagerUI* pm : s_aPreMessages)
    if (pm->GetPaintWindow() == hWnd) return pm;
  return nullptr;
}

void CPaintManagerUI::MessageLoop() {
  MSG msg{};
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Posts the quit again with the same exit code, so that an enclosing message loop ends too when
  // this one ran nested.
  if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
}

void CPaintManagerUI::Paint() {
  // BeginPaint empties the update region, so the rectangle Invalidate remembers no longer stands
  // for a pending paint.
  m_bRepeatInvalid = false;
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hWndPaint, &ps);
  if (!dc) return;
  // Pending layout is settled before drawing, so controls are painted where they now belong.
  UpdateLayout();
  if (m_pRoot) {
    // Clipping, fonts and colours that controls leave selected in the DC are undone as a whole by
    // RestoreDC.
    int saved = SaveDC(dc);
    PaintChild(m_pRoot, dc, ps.rcPaint);
    RestoreDC(dc, saved);
  }
  EndPaint(m_hWndPaint, &ps);
}

// True means handled, with lRes as the answer; false lets the message go on to default processing,
// even where work was done here, as for WM_SIZE and WM_DESTROY.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!m_hWndPaint) return false;
  // The hit found for WM_SETCURSOR is meant for the WM_MOUSEMOVE that follows it. Any message
  // other than these three may change the tree, so the cached pointer is dropped.
  if (uMsg != WM_SETCURSOR && uMsg != WM_MOUSEMOVE && uMsg != WM_NCHITTEST) m_bHitCached = false;
  std::vector<IMessageFilterUI*> filters = m_aMessageFilters;
  for (IMessageFilterUI* f : filters) {
    bool handled = false;
    LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) {
      lRes = r;
      return true;
    }
  }
  switch (uMsg) {
    case WM_DUI_ASYNC_NOTIFY:
      // Controls go before notifications are delivered; AddDelayedCleanup has already taken the
      // notifications they sent out of the queue.
      RunDelayedCleanup();
      DispatchAsyncNotify();
      return true;
    case WM_ERASEBKGND:
      // A nonzero answer says the background is done, so Windows does not fill it first and cause
      // flicker before WM_PAINT draws the tree.
      lRes = 1;
      return true;
    case WM_PAINT:
      Paint();
      return true;
    case WM_SIZE:
      if (m_pRoot) {
        m_bUpdateNeeded = true;
        UpdateLayout();
        InvalidateRect(m_hWndPaint, nullptr, FALSE);
      }
      return false;
    case WM_TIMER:
      for (size_t i = 0; i < m_aTimers.size(); ++i) {
        if (m_aTimers[i].uWinTimer != wParam || m_aTimers[i].bKilled) continue;
        TEventUI ev;
        ev.Type = UIEVENT_TIMER;
        ev.pSender = m_aTimers[i].pSender;
        ev.wParam = m_aTimers[i].nLocalID;
        ev.dwTimestamp = GetTickCount();
        ev.pSender->Event(ev);
        // Returns straight after the event because the handler may add or kill timers, which would
        // upset the loop over m_aTimers.
        return true;
      }
      return false;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_MOUSEHOVER:
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      HandleMouse(uMsg, wParam, lParam);
      // The right release goes on to DefWindowProcW, which turns it into WM_CONTEXTMENU.
      return uMsg != WM_CONTEXTMENU && uMsg != WM_RBUTTONUP;
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return HandleKey(uMsg, wParam, lParam);
    case WM_CAPTURECHANGED:
      // Windows also sends this when another window takes the capture, so the flag does not stay
      // set without a button release.
      m_bMouseCapture = false;
      return false;
    case WM_SETCURSOR:
      if (!HandleSetCursor(wParam, lParam)) return false;
      lRes = TRUE;
      return true;
    case WM_DESTROY:
      RemoveAllTimers();
      m_pTipControl = nullptr;
      if (m_hwndTooltip && IsWindow(m_hwndTooltip)) DestroyWindow(m_hwndTooltip);
      m_hwndTooltip = nullptr;
      return false;
    default:
      return false;
  }
}

void CPaintManagerUI::HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // These macros keep the sign, which plain LOWORD would lose: during a captured drag to the left
  // of the window x can be -5, not 65531.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // These two messages carry screen coordinates; the other mouse messages already use client
  // coordinates.
  if (uMsg == WM_MOUSEWHEEL || uMsg == WM_CONTEXTMENU) ScreenToClient(m_hWndPaint, &pt);
  TEventUI ev;
  ev.ptMouse = pt;
  ev.wParam = wParam;
  ev.lParam = lParam;
  ev.wKeyState = static_cast<WORD>(wParam);
  ev.dwTimestamp = GetTickCount();
  if (uMsg != WM_MOUSEMOVE && uMsg != WM_MOUSEHOVER && uMsg != WM_MOUSELEAVE) HideToolTip();
  switch (uMsg) {
    case WM_MOUSEMOVE: {
      // Leave and hover messages arrive only on request, and each request is used up by the leave,
      // or by the hover, which clears the flag as well.
      if (!m_bMouseTracking) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE | TME_HOVER, m_hWndPaint, HOVER_DEFAULT};
        TrackMouseEvent(&tme);
        m_bMouseTracking = true;
      }
      CControlUI* hit = m_bHitCached && m_ptHitCache.x == pt.x && m_ptHitCache.y == pt.y ? m_pHitCache : FindControl(pt);
      m_bHitCached = false;
      if (hit && hit->GetManager() != this) hit = nullptr;
      if (hit != m_pEventHover) {
        HideToolTip();
        if (m_pEventHover) {
          ev.Type = UIEVENT_MOUSELEAVE;
          ev.pSender = m_pEventHover;
          CControlUI* old = m_pEventHover;
          // Cleared before the leave event, so a handler that gets here again does not send the
          // leave twice.
          m_pEventHover = nullptr;
          old->Event(ev);
        }
        m_pEventHover = hit;
        if (hit) {
          ev.Type = UIEVENT_MOUSEENTER;
          ev.pSender = hit;
          hit->Event(ev);
        }
      }
      // While a button is held, moves go to the pressed control even when the pointer is
      // elsewhere, which keeps drags working. Enter and leave above still follow the pointer.
      CControlUI* target = m_pEventClick ? m_pEventClick : m_pEventHover;
      if (target) {
        ev.Type = UIEVENT_MOUSEMOVE;
        ev.pSender = target;
        target->Event(ev);
      }
      return;
    }
    case WM_MOUSEHOVER: {
      // Hover fires once per tracking request; the next move asks again.
      m_bMouseTracking = false;
      CControlUI* c = FindControl(pt);
      if (!c || c->GetManager() != this || c != m_pEventHover) return;
      ev.Type = UIEVENT_MOUSEHOVER;
      ev.pSender = c;
      c->Event(ev);
      // The handler may have removed c. ReapObjects would then have cleared m_pEventHover, so the
      // first comparison fails before c is dereferenced.
      if (c == m_pEventHover && c->GetManager() == this) ShowToolTip(c);
      return;
    }
    case WM_MOUSELEAVE:
      m_bMouseTracking = false;
      HideToolTip();
      if (m_pEventHover) {
        ev.Type = UIEVENT_MOUSELEAVE;
        ev.pSender = m_pEventHover;
        CControlUI* old = m_pEventHover;
        m_pEventHover = nullptr;
        old->Event(ev);
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (::GetFocus() != m_hWndPaint) ::SetFocus(m_hWndPaint);
      CControlUI* c = FindControl(pt);
      if (!c || c->GetManager() != this) return;
      m_pEventClick = c;
      if (!m_bNoFocusOnPress) c->SetFocus();
      SetCapture();
      // Windows sends down, up, double-click, up, so a control gets a button-up after a
      // double-click event as well.
      ev.Type = uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK;
      ev.pSender = c;
      c->Event(ev);
      return;
    }
    case WM_LBUTTONUP: {
      ReleaseCapture();
      CControlUI* c = m_pEventClick;
      // Cleared before the event, so moves caused by the handler go to the hovered control again.
      // A release whose press hit no control is ignored.
      m_pEventClick = nullptr;
      if (!c) return;
      ev.Type = UIEVENT_BUTTONUP;
      ev.pSender = c;
      c->Event(ev);
      return;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
      CControlUI* c = FindControl(pt);
      if (!c || c->GetManager() != this) return;
      if (!m_bNoFocusOnPress) c->SetFocus();
      // Right drags (zoom boxes, panning) keep their events outside the window, as left ones do.
      m_pEventClick = c;
      SetCapture();
      ev.Type = UIEVENT_RBUTTONDOWN;
      ev.pSender = c;
      c->Event(ev);
      return;
    }
    case WM_RBUTTONUP: {
      ReleaseCapture();
      // Unlike the left button, a right release without a remembered press goes to the control
      // under the pointer.
      CControlUI* c = m_pEventClick ? m_pEventClick : FindControl(pt);
      m_pEventClick = nullptr;
      if (!c || c->GetManager() != this) return;
      ev.Type = UIEVENT_RBUTTONUP;
      ev.pSender = c;
      c->Event(ev);
      return;
    }
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP: {
      CControlUI* c = FindControl(pt);
      if (!c || c->GetManager() != this) return;
      ev.Type = uMsg == WM_MBUTTONUP ? UIEVENT_MBUTTONUP : UIEVENT_MBUTTONDOWN;
      ev.pSender = c;
      c->Event(ev);
      return;
    }
    case WM_CONTEXTMENU: {
      CControlUI* c = FindControl(pt);
      if (!c || c->GetManager() != this) return;
      ev.Type = UIEVENT_CONTEXTMENU;
      ev.pSender = c;
      c->Event(ev);
      return;
    }
    case WM_MOUSEWHEEL: {
      // The wheel goes to the control under the pointer; the focused one gets it only when the
      // pointer is over none.
      CControlUI* c = FindControl(pt);
      if (!c) c = m_pFocus;
      if (!c || c->GetManager() != this) return;
      ev.Type = UIEVENT_SCROLLWHEEL;
      ev.pSender = c;
      c->Event(ev);
      return;
    }
    default:
      return;
  }
}

void CPaintManagerUI::ShowToolTip(CControlUI* pControl) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  CDuiString text = pControl->GetToolTip();
  if (text.IsEmpty()) {
    HideToolTip();
    return;
  }
  // The tooltip window is created on first use and kept for later tips; it is made again only if
  // it has been destroyed.
  if (!m_hwndTooltip || !IsWindow(m_hwndTooltip)) {
    m_hwndTooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint, nullptr, nullptr, nullptr);
    if (!m_hwndTooltip) return;
  }
  // lpszText wants a writable pointer, so the text is copied into a local buffer, which only has
  // to live until the SendMessageW calls return.
  std::wstring buffer = text.str();
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_TRACK;
  ti.hwnd = m_hWndPaint;
  ti.uId = reinterpret_cast<UINT_PTR>(m_hWndPaint);
  ti.rect = pControl->GetPos();
  ti.lpszText = buffer.data();
  ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  POINT pt{};
  GetCursorPos(&pt);
  ::SendMessageW(m_hwndTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x, pt.y));
  ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  // Records whose tip is showing. HideToolTip, OnToolTipChanged, OnControlHidden and ReapObjects
  // all go by this pointer.
  m_pTipControl = pControl;
}

void CPaintManagerUI::HideToolTip() {
  if (!m_pTipControl) return;
  m_pTipControl = nullptr;
  if (m_hwndTooltip && IsWindow(m_hwndTooltip)) ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, 0);
}

// Updates the text of a tip already on screen. Changes on other controls need nothing, because
// ShowToolTip reads the text afresh each time.
void CPaintManagerUI::OnToolTipChanged(CControlUI* pControl) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (pControl != m_pTipControl) return;
  CDuiString text = pControl->GetToolTip();
  if (text.IsEmpty()) {
    HideToolTip();
    return;
  }
  std::wstring buffer = text.str();
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = m_hWndPaint;
  ti.uId = reinterpret_cast<UINT_PTR>(m_hWndPaint);
  ti.lpszText = buffer.data();
  ::SendMessageW(m_hwndTooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CPaintManagerUI::OnControlHidden(CControlUI* pControl) {
  if (pControl == m_pTipControl) HideToolTip();
}

bool CPaintManagerUI::HandleSetCursor(WPARAM wParam, LPARAM lParam) {
  // A native child passing its set-cursor up is not over any of our controls.
  if (reinterpret_cast<HWND>(wParam) != m_hWndPaint || LOWORD(lParam) != HTCLIENT) return false;
  if (m_bMouseCapture) return true;  // the capturing control keeps its cursor
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(m_hWndPaint, &pt);
  CControlUI* c = FindControl(pt);
  // Saves the tree walk for the WM_MOUSEMOVE that normally follows at the same point; HandleMouse
  // uses it only when the coordinates match exactly.
  m_ptHitCache = pt;
  m_pHitCache = c;
  m_bHitCached = true;
  if (!c || c->GetManager() != this) return false;
  // Controls with this flag choose their cursor in the event; for the others the cursor attribute
  // decides, and false leaves the choice to default processing.
  if (c->GetControlFlags() & UIFLAG_SETCURSOR) {
    TEventUI ev;
    ev.Type = UIEVENT_SETCURSOR;
    ev.pSender = c;
    ev.ptMouse = pt;
    ev.wParam = wParam;
    ev.lParam = lParam;
    ev.wKeyState = static_cast<WORD>(MouseKeyState());
    ev.dwTimestamp = GetTickCount();
    c->Event(ev);
    return true;
  }
  return c->ApplyCursorAttribute();
}

namespace {
CControlUI* CALLBACK CollectTabStops(CControlUI* c, LPVOID data) {
  if ((c->GetControlFlags() & UIFLAG_TABSTOP) != 0 && c->IsKeyboardEnabled())
    static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
  return nullptr;
}
}  // namespace

// Moves focus to the next or previous tab stop in tree order, wrapping at both ends. False means
// there is no stop at all.
bool CPaintManagerUI::SetNextTabControl(bool bForward) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!m_pRoot) return false;
  std::vector<CControlUI*> stops;
  m_pRoot->FindControl(CollectTabStops, &stops, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
  if (stops.empty()) return false;
  auto it = std::find(stops.begin(), stops.end(), m_pFocus);
  // Without a focused stop, the start is chosen so the step lands on an end. With 3 stops, forward
  // gives at = 2 and (2 + 1) % 3 = 0, the first; backward gives at = 0 and (0 + 3 - 1) % 3 = 2,
  // the last. Adding n before subtracting keeps the unsigned index from wrapping below zero.
  size_t n = stops.size(), at = it == stops.end() ? (bForward ? n - 1 : 0) : static_cast<size_t>(it - stops.begin());
  SetFocus(stops[bForward ? (at + 1) % n : (at + n - 1) % n]);
  return true;
}

bool CPaintManagerUI::HandleKey(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Tab moves focus, backwards with Shift, unless the focused control has UIFLAG_WANTRETURN; then
  // it gets the key as an ordinary event.
  if (uMsg == WM_KEYDOWN && wParam == VK_TAB &&
      (!m_pFocus || (m_pFocus->GetControlFlags() & UIFLAG_WANTRETURN) == 0))
    return SetNextTabControl((GetKeyState(VK_SHIFT) & 0x8000) == 0);
  if (!m_pFocus) return false;
  const bool sys = uMsg == WM_SYSKEYDOWN || uMsg == WM_SYSKEYUP || uMsg == WM_SYSCHAR;
  TEventUI ev;
  ev.Type = sys ? UIEVENT_SYSKEY
                : uMsg == WM_CHAR ? UIEVENT_CHAR : uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : UIEVENT_KEYUP;
  ev.pSender = m_pFocus;
  ev.chKey = static_cast<wchar_t>(wParam);
  ev.wParam = wParam;
  ev.lParam = lParam;
  ev.wKeyState = static_cast<WORD>(MouseKeyState());
  // Key messages carry no client position, so the current pointer position is filled in for
  // handlers that want it.
  GetCursorPos(&ev.ptMouse);
  ScreenToClient(m_hWndPaint, &ev.ptMouse);
  ev.dwTimestamp = GetTickCount();
  m_pEventKey = m_pFocus;
  m_pFocus->Event(ev);
  m_pEventKey = nullptr;
  // System keys still reach DefWindowProcW (Alt+F4 closes the window).
  return !sys;
}

// --- skin source ------------------------------------------------------------------------------

void CPaintManagerUI::SetResourcePath(const wchar_t* path) {
  s_resourcePath = path;
  // Ends the folder in a slash so that LoadSkinFile can simply append names: "/opt/skin" becomes
  // "/opt/skin/". An empty path stays empty, which lets the environment variable take over there.
  if (!s_resourcePath.IsEmpty() && s_resourcePath[s_resourcePath.GetLength() - 1] != L'/')
    s_resourcePath += L"/";
}

// Loads a zip from disk; a path without a leading slash is taken relative to the resource path,
// which must then be set first. If the file cannot be read, the previous skin source stays in
// force.
void CPaintManagerUI::SetResourceZip(const wchar_t* zip) {
  std::string path = WideToUtf8(zip ? zip : L"");
  if (!path.empty() && path[0] != '/') path = WideToUtf8(s_resourcePath.str()) + path;
  std::string bytes;
  if (!ReadFileBytes(path, &bytes)) {
    platform::Log(platform::LogLevel::kWarn, "duilib: skin zip not found: " + path);
    return;
  }
  SetResourceZip(bytes.data(), bytes.size());
  // Set after the call above, which marks the source as UILIB_ZIPRESOURCE when it was still
  // UILIB_FILE.
  s_resourceType = UILIB_ZIP;
}

void CPaintManagerUI::SetResourceZip(const void* data, size_t len) {
  // The bytes are copied, so the caller may free its buffer afterwards.
  s_zipBytes.assign(static_cast<const char*>(data), len);
  SkinZip() = std::make_unique<ZipReader>(s_zipBytes);
  if (s_resourceType == UILIB_FILE) s_resourceType = UILIB_ZIPRESOURCE;
}

bool CPaintManagerUI::LoadSkinFile(const wchar_t* name, std::string* out) {
  std::string n = WideToUtf8(name ? name : L"");
  for (char& c : n)
    if (c == '\\') c = '/';
  if (n.empty()) return false;
  // Once a zip is set it is the only source: a name missing from it is not looked for in the
  // folder.
  if (SkinZip()) return SkinZip()->Read(n, out);
  std::string folder = WideToUtf8(s_resourcePath.str());
  if (folder.empty()) {
    const char* env = getenv("QRVL_SKIN_DIR");
    if (env && *env) folder = std::string(env) + "/";
  }
  // Names are relative to the skin; layouts cannot reach files outside it.
  while (!n.empty() && n[0] == '/') n.erase(0, 1);
  // Any ".." is refused, even inside a name such as "a..b.png". With separators already turned,
  // "\img\a.png" arrives here as "img/a.png" and passes.
  if (n.empty() || n.find("..") != std::string::npos) return false;
  return ReadFileBytes(folder + n, out);
}

// Adds the id and file pairs of the root's direct children to the shared index. Calls add up, a
// repeated id takes the later file, and nodes lacking either attribute are skipped.
bool CPaintManagerUI::LoadResourceIndex(const wchar_t* file) {
  std::string bytes;
  if (!LoadSkinFile(file, &bytes)) return false;
  std::string error;
  auto root = ParseXml(bytes, &error);
  if (!root) {
    platform::Log(platform::LogLevel::kWarn, "duilib: resource index unreadable: " + error);
    return false;
  }
  for (const auto& node : root->children) {
    const wchar_t* id = node->Attr(L"id");
    const wchar_t* f = node->Attr(L"file");
    if (id && f) s_resourceIndex[id] = f;
  }
  return true;
}

// An unknown id comes back unchanged, so callers can pass plain file names as well as ids.
CDuiString CPaintManagerUI::ResolveResourceId(const wchar_t* id) {
  auto it = s_resourceIndex.find(id ? id : L"");
  return it == s_resourceIndex.end() ? CDuiString(id) : CDuiString(it->second);
}

// Clears the static skin source for all managers at once. Images a manager has already cached stay
// in its own map.
void CPaintManagerUI::ResetSkin() {
  s_resourcePath.Empty();
  s_resourceType = UILIB_FILE;
  s_zipBytes.clear();
  SkinZip().reset();
  s_resourceIndex.clear();
}

}  // namespace DuiLib

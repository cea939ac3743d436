// CPaintManagerUI: one per toolkit window. It owns the control tree of the window, turns window
// messages into control events, routes notifications (sync and async), keeps focus, capture,
// hover, control timers, option groups, fonts, default attributes and styles. Statics hold the
// process-wide skin source (folder, zip or pack) and its index of ids.
// Not thread safe: a manager lives on its window's UI thread; the statics are set at start-up.
// The manager is bound to the thread that constructs it, and its window-facing methods (the
// message handlers, notifications, focus, capture, timers, layout) check that thread in builds
// with thread checks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/threading/thread_checker.h"
#include "ui_control.h"

namespace DuiLib {

struct TFontInfo {
  HFONT hFont = nullptr;
  CDuiString sFontName;
  int iSize = 0;
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
  TEXTMETRICW tm{};
};

struct TImageInfo {
  HBITMAP hBitmap = nullptr;
  int nX = 0;
  int nY = 0;
  bool bAlpha = true;
  DWORD dwMask = 0;
  CDuiString sResType;
};

enum UILIB_RESOURCETYPE {
  UILIB_FILE = 1,      // a skin folder
  UILIB_ZIP = 2,       // a zip file in the skin folder
  UILIB_RESOURCE = 3,  // resources of the instance
  UILIB_ZIPRESOURCE = 4,  // a zip held as a resource (the pack)
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();

  void Init(HWND hWnd, const wchar_t* pstrName = nullptr);
  HWND GetPaintWindow() const { return m_hWndPaint; }
  const CDuiString& GetName() const { return m_sName; }
  CControlUI* GetRoot() const { return m_pRoot; }
  bool AttachDialog(CControlUI* pControl);
  bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
  void ReapObjects(CControlUI* pControl);
  // Lays the tree out now if anything asked for it (normally done on WM_SIZE and WM_PAINT).
  void UpdateLayout();
  void Invalidate(const RECT& rcItem);
  void NeedUpdate() { m_bUpdateNeeded = true; }

  // Window properties from <Window>.
  SIZE GetInitSize() const { return m_szInitWindowSize; }
  void SetInitSize(int cx, int cy);
  RECT GetSizeBox() const { return m_rcSizeBox; }
  void SetSizeBox(const RECT& rc) { m_rcSizeBox = rc; }
  RECT GetCaptionRect() const { return m_rcCaption; }
  void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
  SIZE GetRoundCorner() const { return m_szRoundCorner; }
  void SetRoundCorner(int cx, int cy) { m_szRoundCorner = {cx, cy}; }
  SIZE GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
  SIZE GetMaxInfo() const { return m_szMaxWindow; }
  void SetMaxInfo(int cx, int cy) { m_szMaxWindow = {cx, cy}; }
  void SetNoFocusOnPress(bool b) { m_bNoFocusOnPress = b; }   // "mouse-press-focus" off
  void SetNoFocus(bool b) { m_bNoFocus = b; }                 // controls never take focus

  // Default colours.
  DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
  void SetDefaultDisabledColor(DWORD c) { m_dwDefaultDisabledColor = c; }
  DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
  void SetDefaultFontColor(DWORD c) { m_dwDefaultFontColor = c; }
  DWORD GetDefaultLinkFontColor() const { return m_dwDefaultLinkFontColor; }
  void SetDefaultLinkFontColor(DWORD c) { m_dwDefaultLinkFontColor = c; }
  DWORD GetDefaultLinkHoverFontColor() const { return m_dwDefaultLinkHoverFontColor; }
  void SetDefaultLinkHoverFontColor(DWORD c) { m_dwDefaultLinkHoverFontColor = c; }
  DWORD GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }
  void SetDefaultSelectedBkColor(DWORD c) { m_dwDefaultSelectedBkColor = c; }

  // Fonts by id. Id -1 (or unknown) is the default font.
  HFONT AddFont(int id, const wchar_t* pStrFontName, int nSize, bool bBold, bool bUnderline,
                bool bItalic);
  HFONT GetFont(int id);
  TFontInfo* GetFontInfo(int id);
  TFontInfo* GetFontInfo(HFONT hFont);
  TFontInfo* GetDefaultFontInfo();
  void SetDefaultFont(const wchar_t* pStrFontName, int nSize, bool bBold, bool bUnderline,
                      bool bItalic);
  // Changes whenever a font id is (re)defined or the fonts go: what was measured in the
  // manager's fonts before is stale then.
  uint32_t GetFontGeneration() const { return m_nFontGeneration; }

  // Images by image-string file name; cached per manager.
  const TImageInfo* GetImageEx(const wchar_t* bitmap, const wchar_t* type = nullptr,
                               DWORD mask = 0);
  // A picture outside the skin that the program itself names (a downloaded file): reads the
  // file at the absolute `path` afresh, replacing what the cache held under that name, so a
  // control's bkimage of `path` draws it. Layouts still reach only the skin: a name is read
  // from outside it only through this call. False (and nothing drawn) when the file is
  // missing or not a picture.
  bool ReloadImageFile(const wchar_t* path);

  // Default attribute lists per class and named styles.
  void AddDefaultAttributeList(const wchar_t* pStrControlName, const wchar_t* pStrControlAttrList);
  const wchar_t* GetDefaultAttributeList(const wchar_t* pStrControlName) const;
  void AddStyle(const wchar_t* pName, const wchar_t* pStyle);
  const wchar_t* GetStyle(const wchar_t* pName) const;

  // Option groups (names compare case-insensitively).
  bool AddOptionGroup(const wchar_t* pStrGroupName, CControlUI* pControl);
  std::vector<CControlUI*>* GetOptionGroup(const wchar_t* pStrGroupName);
  void RemoveOptionGroup(const wchar_t* pStrGroupName, CControlUI* pControl);
  void RemoveAllOptionGroups();

  // Focus and capture.
  CControlUI* GetFocus() const { return m_pFocus; }
  void SetFocus(CControlUI* pControl);
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const { return m_bMouseCapture; }
  CControlUI* GetHoverControl() const { return m_pEventHover; }

  // The tip of the hovered control's `tooltip`. Controls report changes to their tip text and
  // visibility here; leaving, pressing, the wheel, hiding and deleting the control hide it.
  void OnToolTipChanged(CControlUI* pControl);
  void OnControlHidden(CControlUI* pControl);
  // Drops the remembered hit test of the last set-cursor (the tree changed).
  void ForgetHit() { m_bHitCached = false; }
  CControlUI* GetToolTipControl() const { return m_pTipControl; }
  HWND GetTooltipWindow() const { return m_hwndTooltip; }
  // Moves focus to the next (or previous) visible, enabled tab stop, wrapping around.
  bool SetNextTabControl(bool bForward = true);

  // Control timers: UIEVENT_TIMER, then a "timer" notification with wParam = id.
  bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
  bool KillTimer(CControlUI* pControl, UINT nTimerID);
  void KillTimer(CControlUI* pControl);
  void RemoveAllTimers();

  // Lookup.
  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindControl(const wchar_t* pstrName) const;
  CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
  CControlUI* FindSubControlByName(CControlUI* pParent, const wchar_t* pstrName) const;
  CControlUI* FindSubControlByClass(CControlUI* pParent, const wchar_t* pstrClass, int iIndex = 0);
  std::vector<CControlUI*> FindSubControlsByClass(CControlUI* pParent, const wchar_t* pstrClass);

  // Notifications.
  void SendNotify(TNotifyUI& Msg, bool bAsync = false);
  void SendNotify(CControlUI* pControl, const wchar_t* pstrMessage, WPARAM wParam = 0,
                  LPARAM lParam = 0, bool bAsync = false);
  bool AddNotifier(INotifyUI* pControl);
  bool RemoveNotifier(INotifyUI* pControl);
  bool AddMessageFilter(IMessageFilterUI* pFilter);
  bool RemoveMessageFilter(IMessageFilterUI* pFilter);
  bool AddPreMessageFilter(IMessageFilterUI* pFilter);
  bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
  // Controls scheduled for deletion once the current message is handled.
  void AddDelayedCleanup(CControlUI* pControl);

  bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // The message pump's filter: runs the pre-message filters of the manager owning msg's window
  // (or its ancestors). True when the message was consumed.
  static bool TranslateMessage(const LPMSG pMsg);
  static void MessageLoop();
  // The manager painting `hWnd`, or null.
  static CPaintManagerUI* FromWindow(HWND hWnd);

  // Skin source.
  static HINSTANCE GetInstance() { return s_hInstance; }
  static void SetInstance(HINSTANCE h) { s_hInstance = h; }
  static CDuiString GetResourcePath() { return s_resourcePath; }
  static void SetResourcePath(const wchar_t* pStrPath);
  static void SetResourceZip(const wchar_t* pstrZip);        // a zip file (path)
  static void SetResourceZip(const void* pData, size_t len);  // zip bytes (copied)
  static UILIB_RESOURCETYPE GetResourceType() { return s_resourceType; }
  static void SetResourceType(UILIB_RESOURCETYPE t) { s_resourceType = t; }
  static bool IsCachedResourceZip() { return !s_zipBytes.empty(); }
  // Loads "id -> file" pairs from an index file of the skin (<Res id="" file=""/> elements).
  static bool LoadResourceIndex(const wchar_t* pstrIndexFile);
  // The file an index id names; the id itself when it is not indexed.
  static CDuiString ResolveResourceId(const wchar_t* id);
  // Reads a skin file (names case-insensitive, '\\' = '/'). False when it is not there.
  static bool LoadSkinFile(const wchar_t* pstrName, std::string* out);
  static void ResetSkin();  // tests

 private:
  struct TimerInfo {
    CControlUI* pSender;
    UINT nLocalID;
    UINT_PTR uWinTimer;
    bool bKilled;
  };
  static CControlUI* CALLBACK FindControlFromNameHash(CControlUI*, LPVOID);
  static CControlUI* CALLBACK FindControlFromPoint(CControlUI*, LPVOID);
  static CControlUI* CALLBACK FindControlFromUpdate(CControlUI*, LPVOID);
  static CControlUI* CALLBACK FindControlFromName(CControlUI*, LPVOID);
  static CControlUI* CALLBACK FindControlFromClass(CControlUI*, LPVOID);
  void DispatchAsyncNotify();
  void HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam);
  bool HandleSetCursor(WPARAM wParam, LPARAM lParam);
  void ShowToolTip(CControlUI* pControl);
  void HideToolTip();
  bool HandleKey(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void Paint();
  void DeleteFonts();
  void RunDelayedCleanup();
  HFONT MakeFont(const wchar_t* face, int size, bool bold, bool underline, bool italic,
                 TEXTMETRICW* tm);

  HWND m_hWndPaint = nullptr;
  CDuiString m_sName;
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  CControlUI* m_pEventKey = nullptr;
  CControlUI* m_pTipControl = nullptr;
  // The router asks for the cursor right before each move, at the same point: the control
  // found then serves the move, unless anything changed in between.
  bool m_bHitCached = false;
  // The rectangle last invalidated since the last paint (Invalidate's repeat check).
  RECT m_rcRepeatInvalid{};
  bool m_bRepeatInvalid = false;
  POINT m_ptHitCache{};
  CControlUI* m_pHitCache = nullptr;
  HWND m_hwndTooltip = nullptr;
  bool m_bUpdateNeeded = false;
  bool m_bFirstLayout = true;
  bool m_bMouseCapture = false;
  bool m_bMouseTracking = false;
  bool m_bNoFocusOnPress = false;
  bool m_bNoFocus = false;
  bool m_bInAsyncDispatch = false;
  SIZE m_szInitWindowSize{};
  SIZE m_szMinWindow{};
  SIZE m_szMaxWindow{};
  SIZE m_szRoundCorner{};
  RECT m_rcSizeBox{};
  RECT m_rcCaption{};
  DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;
  DWORD m_dwDefaultFontColor = 0xFF000000;
  DWORD m_dwDefaultLinkFontColor = 0xFF0000FF;
  DWORD m_dwDefaultLinkHoverFontColor = 0xFFD3215F;
  DWORD m_dwDefaultSelectedBkColor = 0xFFBAE4FF;
  TFontInfo m_DefaultFont;
  std::map<int, TFontInfo> m_mFonts;
  uint32_t m_nFontGeneration = 0;
  std::map<std::wstring, TImageInfo> m_mImages;
  std::map<std::wstring, std::wstring> m_mDefaultAttrs;
  std::map<std::wstring, std::wstring> m_mStyles;
  std::map<std::wstring, std::vector<CControlUI*>> m_mOptionGroups;  // key lower-cased
  std::unordered_map<std::wstring, CControlUI*> m_mNameHash;
  std::vector<TimerInfo> m_aTimers;
  UINT_PTR m_uNextTimerId = 0x1000;
  std::vector<TNotifyUI> m_aAsyncNotify;
  std::vector<INotifyUI*> m_aNotifiers;
  std::vector<IMessageFilterUI*> m_aMessageFilters;
  std::vector<IMessageFilterUI*> m_aPreMessageFilters;
  std::vector<CControlUI*> m_aDelayedCleanup;
  platform::ThreadChecker m_threadChecker;

  static HINSTANCE s_hInstance;
  static CDuiString s_resourcePath;
  static UILIB_RESOURCETYPE s_resourceType;
  static std::string s_zipBytes;
  static std::map<std::wstring, std::wstring> s_resourceIndex;
  static std::vector<CPaintManagerUI*> s_aPreMessages;
};

}  // namespace DuiLib

// The browser engine's base vocabulary as the program uses it: reference counting
// (CefBase, CefRefPtr, IMPLEMENT_REFCOUNTING), its string type, and the plain records and
// enumerations of the engine interface. This is our own stand-in for an engine that does not
// exist here (see platform/cef/engine_control.h for what it does and what tests can drive).
//
// Thread safety: reference counts are atomic; CefString is a value type.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include <windows.h>

// Every engine object is counted. A class that implements engine interfaces adds
// IMPLEMENT_REFCOUNTING(ClassName) once; the interfaces themselves declare the three calls.
class CefBase {
 public:
  virtual ~CefBase() = default;
  virtual void AddRef() const = 0;
  // True when this call released the last reference (the object is gone).
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;
};

namespace platform::cef {
// The counter behind IMPLEMENT_REFCOUNTING.
class RefCount {
 public:
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }

 private:
  mutable std::atomic<int> count_{0};
};
}  // namespace platform::cef

#define IMPLEMENT_REFCOUNTING(ClassName)                              \
 public:                                                              \
  void AddRef() const override { ref_count_.AddRef(); }               \
  bool Release() const override {                                     \
    if (ref_count_.Release()) {                                       \
      delete static_cast<const ClassName*>(this);                     \
      return true;                                                    \
    }                                                                 \
    return false;                                                     \
  }                                                                   \
  bool HasOneRef() const override { return ref_count_.HasOneRef(); } \
                                                                      \
 private:                                                             \
  platform::cef::RefCount ref_count_

// A counted reference; null by default.
template <typename T>
class CefRefPtr {
 public:
  CefRefPtr() = default;
  CefRefPtr(std::nullptr_t) {}  // NOLINT: implicit, as the engine's
  CefRefPtr(T* p) : p_(p) {     // NOLINT
    if (p_) p_->AddRef();
  }
  CefRefPtr(const CefRefPtr& o) : CefRefPtr(o.p_) {}
  template <typename U>
  CefRefPtr(const CefRefPtr<U>& o) : CefRefPtr(o.get()) {}  // NOLINT
  CefRefPtr(CefRefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~CefRefPtr() {
    if (p_) p_->Release();
  }
  CefRefPtr& operator=(CefRefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const CefRefPtr& o) const { return p_ == o.p_; }
  bool operator!=(const CefRefPtr& o) const { return p_ != o.p_; }
  bool operator==(std::nullptr_t) const { return p_ == nullptr; }
  bool operator!=(std::nullptr_t) const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// The engine's string: wide inside; UTF-8 in and out where the program asks for narrow text.
class CefString {
 public:
  CefString() = default;
  CefString(const wchar_t* s) : s_(s ? s : L"") {}       // NOLINT
  CefString(const std::wstring& s) : s_(s) {}            // NOLINT
  CefString(const char* utf8);                           // NOLINT
  CefString(const std::string& utf8);                    // NOLINT
  const std::wstring& ToWString() const { return s_; }
  std::string ToString() const;  // UTF-8
  const wchar_t* c_str() const { return s_.c_str(); }
  size_t length() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  void clear() { s_.clear(); }
  bool operator==(const CefString& o) const { return s_ == o.s_; }
  bool operator!=(const CefString& o) const { return s_ != o.s_; }

 private:
  std::wstring s_;
};

typedef uint32_t cef_color_t;
typedef HWND CefWindowHandle;
typedef MSG* CefEventHandle;

enum cef_state_t { STATE_DEFAULT = 0, STATE_ENABLED, STATE_DISABLED };

enum cef_log_severity_t {
  LOGSEVERITY_DEFAULT = 0,
  LOGSEVERITY_VERBOSE,
  LOGSEVERITY_INFO,
  LOGSEVERITY_WARNING,
  LOGSEVERITY_ERROR,
  LOGSEVERITY_DISABLE = 99,
};

enum CefThreadId { TID_UI = 0, TID_DB, TID_FILE, TID_FILE_USER_BLOCKING, TID_PROCESS_LAUNCHER,
                   TID_CACHE, TID_IO, TID_RENDERER };

enum CefProcessId { PID_BROWSER = 0, PID_RENDERER };

// The engine's network error codes that the stand-in reports.
enum cef_errorcode_t {
  ERR_NONE = 0,
  ERR_FAILED = -2,
  ERR_ABORTED = -3,
  ERR_TIMED_OUT = -7,
  ERR_FILE_TOO_BIG = -8,
  ERR_CONNECTION_CLOSED = -100,
  ERR_CONNECTION_RESET = -101,
  ERR_CONNECTION_REFUSED = -102,
  ERR_NAME_NOT_RESOLVED = -105,
  ERR_INTERNET_DISCONNECTED = -106,
  ERR_SSL_PROTOCOL_ERROR = -107,
  ERR_ADDRESS_UNREACHABLE = -109,
  ERR_CONNECTION_TIMED_OUT = -118,
  ERR_CERT_AUTHORITY_INVALID = -202,
  ERR_INVALID_URL = -300,
  ERR_UNKNOWN_URL_SCHEME = -302,
  ERR_TOO_MANY_REDIRECTS = -310,
  ERR_EMPTY_RESPONSE = -324,
};

enum cef_return_value_t { RV_CANCEL = 0, RV_CONTINUE, RV_CONTINUE_ASYNC };

enum cef_resource_type_t { RT_MAIN_FRAME = 0, RT_SUB_FRAME, RT_STYLESHEET, RT_SCRIPT, RT_IMAGE };

enum cef_focus_source_t { FOCUS_SOURCE_NAVIGATION = 0, FOCUS_SOURCE_SYSTEM };

enum cef_jsdialog_type_t { JSDIALOGTYPE_ALERT = 0, JSDIALOGTYPE_CONFIRM, JSDIALOGTYPE_PROMPT };

enum cef_key_event_type_t { KEYEVENT_RAWKEYDOWN = 0, KEYEVENT_KEYDOWN, KEYEVENT_KEYUP, KEYEVENT_CHAR };

enum cef_event_flags_t {
  EVENTFLAG_NONE = 0,
  EVENTFLAG_CAPS_LOCK_ON = 1 << 0,
  EVENTFLAG_SHIFT_DOWN = 1 << 1,
  EVENTFLAG_CONTROL_DOWN = 1 << 2,
  EVENTFLAG_ALT_DOWN = 1 << 3,
  EVENTFLAG_LEFT_MOUSE_BUTTON = 1 << 4,
  EVENTFLAG_MIDDLE_MOUSE_BUTTON = 1 << 5,
  EVENTFLAG_RIGHT_MOUSE_BUTTON = 1 << 6,
  EVENTFLAG_COMMAND_DOWN = 1 << 7,
  EVENTFLAG_NUM_LOCK_ON = 1 << 8,
  EVENTFLAG_IS_KEY_PAD = 1 << 9,
  EVENTFLAG_IS_LEFT = 1 << 10,
  EVENTFLAG_IS_RIGHT = 1 << 11,
};

enum cef_context_menu_type_flags_t {
  CM_TYPEFLAG_NONE = 0,
  CM_TYPEFLAG_PAGE = 1 << 0,
  CM_TYPEFLAG_FRAME = 1 << 1,
  CM_TYPEFLAG_LINK = 1 << 2,
  CM_TYPEFLAG_MEDIA = 1 << 3,
  CM_TYPEFLAG_SELECTION = 1 << 4,
  CM_TYPEFLAG_EDITABLE = 1 << 5,
};

enum cef_v8_propertyattribute_t {
  V8_PROPERTY_ATTRIBUTE_NONE = 0,
  V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,
  V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
  V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2,
};

struct CefKeyEvent {
  cef_key_event_type_t type = KEYEVENT_RAWKEYDOWN;
  uint32_t modifiers = 0;
  int windows_key_code = 0;
  int native_key_code = 0;
  int is_system_key = 0;
  wchar_t character = 0;
  wchar_t unmodified_character = 0;
  int focus_on_editable_field = 0;
};

struct CefPoint {
  int x = 0;
  int y = 0;
  CefPoint() = default;
  CefPoint(int px, int py) : x(px), y(py) {}
};

// Engine settings handed to CefInitialize; fields not set keep the engine's defaults.
struct CefSettings {
  size_t size = 0;
  int no_sandbox = 0;
  CefString browser_subprocess_path;
  int multi_threaded_message_loop = 0;
  CefString cache_path;
  CefString locale;
  CefString accept_language_list;
  CefString log_file;
  int log_severity = LOGSEVERITY_DEFAULT;
  int remote_debugging_port = 0;
};

// Per-browser settings.
struct CefBrowserSettings {
  size_t size = sizeof(CefBrowserSettings);
  CefString default_encoding;
  cef_state_t universal_access_from_file_urls = STATE_DEFAULT;
  cef_state_t image_loading = STATE_DEFAULT;
  cef_state_t application_cache = STATE_DEFAULT;
  cef_color_t background_color = 0;
};

// Where and how a browser's window is made.
class CefWindowInfo {
 public:
  // A visible child of `parent` at `rect` (the engine's usual child style).
  void SetAsChild(CefWindowHandle parent, RECT rect) {
    style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
    parent_window = parent;
    x = rect.left;
    y = rect.top;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
  }
  // A top-level window owned by `parent` (may be null) with a title.
  void SetAsPopup(CefWindowHandle parent, const CefString& name) {
    style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
    parent_window = parent;
    x = y = width = height = CW_USEDEFAULT;
    window_name = name;
  }

  DWORD ex_style = 0;
  CefString window_name;
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  CefWindowHandle parent_window = nullptr;
  CefWindowHandle window = nullptr;  // set by the engine once made
};

// A native message the engine reports with a key event.
struct CefMainArgs {
  CefMainArgs() = default;
  // The process's own command line (GetCommandLineW) is the engine's.
  explicit CefMainArgs(HINSTANCE instance);
  // An explicit command line, as "program --switch=value ...".
  CefMainArgs(HINSTANCE instance, const std::wstring& command_line)
      : instance(instance), command_line(command_line), has_command_line(true) {}
  HINSTANCE instance = nullptr;
  std::wstring command_line;
  bool has_command_line = false;
};

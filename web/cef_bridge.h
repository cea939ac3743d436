// The JavaScript bridge between a page in an embedded browser control and the program: a page's
// call arrives at its control as a JsonInfo (command name, the page's callback id, arguments as
// JSON), and the control hands it to every listener registered for that command. Listeners
// answer by running a script in the calling control.
//
// Thread safety: UI thread only (the bridge delivers page calls there).
//
// The control itself is web/cef_web_ui.h, included at the end so that users of the bridge see
// the whole control.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "UIlib.h"

namespace cefrel {

// One page call. All texts are UTF-8, as the page sent them. `origin` is the calling frame's
// origin as the engine reports it (a sub-frame may call), so a listener can refuse a frame it
// does not trust.
struct JsonInfo {
  std::string cmdline;
  std::string callbackid;
  std::string jsoncode;
  std::string origin;
};

// The page commands. Registration and dispatch use the names, never the numbers.
enum JSONCMD_TYPE {
  JSONCMD_TYPE_CLICKID = 0,
  JSONCMD_TYPE_USERINFO,
  JSONCMD_TYPE_OPEN_ZX_INFO_LIST,
  JSONCMD_TYPE_WEB_USER_LOGIN,
  JSONCMD_TYPE_SET_OPENID,
  JSONCMD_TYPE_REGISTER,
  JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT,
  JSONCMD_TYPE_OPEN_WEB,
  JSONCMD_TYPE_OPENSTOCK,
  JSONCMD_TYPE_DB_OPERATION,
  JSONCMD_TYPE_OPEN_LOGINFRAME,
  JSONCMD_TYPE_VELKGO_NOTIFY_UNREAD_MSG_COUNT,
  JSONCMD_TYPE_OPEN_PDF,
  JSONCMD_TYPE_USER_BASE_INFO,
  JSONCMD_TYPE_POPUP_WEBWND,
  JSONCMD_TYPE_OPEN_BROWSER,
  JSONCMD_TYPE_LOGIN_OUT,
  JSONCMD_TYPE_COUNT
};

// The command name of `index`; empty outside the table.
std::string GetJsCommandName(int index);

// Reads a page's prompt default text (UTF-8) as a bridge call: "velk://[" (any letter case),
// the command name in double quotes, ",", the callback id as written, ",", the argument text
// (commas allowed) and "]". False when the text is not a call (the engine then shows the
// page's prompt as usual). `info->origin` is left alone.
bool ParseJsCall(const std::string& prompt_text, JsonInfo* info);

// Escapes UTF-8 `text` for the inside of a single-quoted JavaScript string: backslash, single
// quote, CR, LF, U+2028 and U+2029 (the last two end a line in older script engines).
std::string EscapeJsString(const std::string& text);

// The answer to a page call: "nativeCallback('<id>', <status>, '<json>');" with both texts
// escaped. Every listener that answers a page forms its script here.
std::string MakeNativeCallbackScript(const std::string& callbackid, int status,
                                     const std::string& json);

class IOnjsDialogHandler;

// The listeners of one control by command name, each list in registration order. Not owning.
class JsListenerRegistry {
 public:
  // False for an empty name; a listener already in the command's list is not added again.
  bool Register(const std::string& command, IOnjsDialogHandler* listener);
  // Removes `listener` from every command's list.
  void Unregister(IOnjsDialogHandler* listener);
  bool IsRegistered(const std::string& command, IOnjsDialogHandler* listener) const;
  std::vector<IOnjsDialogHandler*> ListenersOf(const std::string& command) const;
  void Clear() { lists_.clear(); }

 private:
  std::map<std::string, std::vector<IOnjsDialogHandler*>> lists_;
};

}  // namespace cefrel

class CCefWebUI;

namespace cefrel {

class IOnjsDialogHandler {
 public:
  // |control| is the browser control the page called from; null when unknown.
  virtual void OnjsCallback(const JsonInfo& info, CCefWebUI* control) = 0;

 protected:
  ~IOnjsDialogHandler() = default;
};

// Hands a copy of `info` to every listener of its command, in registration order. The list is
// copied first, so listeners may register or unregister during the dispatch; one removed by an
// earlier listener of the same dispatch is not called any more (it may already be gone), and
// one added is called from the next call on. A command without listeners is dropped.
void DispatchJsCall(const JsListenerRegistry& registry, const JsonInfo& info, CCefWebUI* control);

}  // namespace cefrel

#include "web/cef_web_ui.h"  // IWYU pragma: export

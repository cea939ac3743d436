/*
 * Turns a page's prompt text into a named call and carries it to the listeners registered for that
 * name. ParseJsCall splits the text, DispatchJsCall looks the name up in the control's registry
 * and calls the listeners in turn, and a listener answers with the script built by
 * MakeNativeCallbackScript.
 */
#include "web/cef_bridge.h"

#include <algorithm>
#include <cctype>

namespace cefrel {

namespace {

constexpr char kCallPrefix[] = "velk://[";
// Leaves out the terminating zero, giving 8.
constexpr size_t kCallPrefixLength = sizeof(kCallPrefix) - 1;

// Fixed 128-byte fields, as pages and listeners of other programs know the table.
constexpr char kCommandNames[JSONCMD_TYPE_COUNT][128] = {
    "click.id",
    "user.info",
    "open.zx-info-list",
    "web_user_login",
    "cmd_setopenid",
    "native.event",
    "msgcenter.notify_unread_msg_count",
    "open.web",
    "open.stock",
    "db.operation",
    "open.loginframe",
    "velkgo.notify_unread_msg_count",
    "open.pdf",
    "userbase.info",
    "popup.webwnd",
    "open_browser",
    "loginOut",
};

bool HasCallPrefix(const std::string& text) {
  if (text.size() < kCallPrefixLength) return false;
  for (size_t i = 0; i < kCallPrefixLength; ++i) {
    // std::tolower is undefined for negative values, which bytes of non-ASCII text would be as
    // plain char.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::tolower(c) != kCallPrefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string GetJsCommandName(int index) {
  if (index < 0 || index >= JSONCMD_TYPE_COUNT) return std::string();
  // The index is a JSONCMD_TYPE value, so table and enum must keep the same order: 7 is
  // JSONCMD_TYPE_OPEN_WEB and gives "open.web".
  return kCommandNames[index];
}

bool ParseJsCall(const std::string& prompt_text, JsonInfo* info) {
  if (!info || !HasCallPrefix(prompt_text)) return false;
  const std::string body = prompt_text.substr(kCallPrefixLength);
  const size_t first_comma = body.find(',');
  if (first_comma == std::string::npos) return false;
  // The name stands in double quotes: drop the first character and the one before the comma.
  // A comma at 0 or 1 leaves no room for both; the rest from the second character is kept.
  std::string cmdline =
      first_comma <= 1 ? body.substr(1) : body.substr(1, first_comma - 2);
  // For the body "open.web",12,{"a":1,"b":2}] the first comma is at 10, so 8 characters from
  // position 1 give open.web. The next comma ends the id 12, and later commas stay in the
  // arguments.
  const std::string rest = body.substr(first_comma + 1);
  const size_t second_comma = rest.find(',');
  if (second_comma == std::string::npos) return false;
  const std::string tail = rest.substr(second_comma + 1);
  if (tail.empty()) return false;
  // Written only once every check has passed, so a failed parse leaves the caller's record
  // untouched.
  info->cmdline = std::move(cmdline);
  info->callbackid = rest.substr(0, second_comma);
  // Drops the closing bracket.
  info->jsoncode = tail.substr(0, tail.size() - 1);
  return true;
}

std::string EscapeJsString(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == '\'') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
               (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // Skips the two remaining bytes of the three-byte separator. Other characters starting with
      // the same byte, such as the euro sign, are copied unchanged.
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string MakeNativeCallbackScript(const std::string& callbackid, int status,
                                     const std::string& json) {
  // The JSON is passed as a string, not as an object: id 12, status 0 and {"a":1} give
  // nativeCallback('12', 0, '{"a":1}');
  return "nativeCallback('" + EscapeJsString(callbackid) + "', " + std::to_string(status) +
         ", '" + EscapeJsString(json) + "');";
}

bool JsListenerRegistry::Register(const std::string& command, IOnjsDialogHandler* listener) {
  if (command.empty()) return false;
  std::vector<IOnjsDialogHandler*>& list = lists_[command];
  if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
  return true;
}

void JsListenerRegistry::Unregister(IOnjsDialogHandler* listener) {
  for (auto& entry : lists_) {
    auto& list = entry.second;
    // May leave an empty list under the name, which lookups treat like a missing one.
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
  }
}

bool JsListenerRegistry::IsRegistered(const std::string& command,
                                      IOnjsDialogHandler* listener) const {
  const auto it = lists_.find(command);
  return it != lists_.end() &&
         std::find(it->second.begin(), it->second.end(), listener) != it->second.end();
}

std::vector<IOnjsDialogHandler*> JsListenerRegistry::ListenersOf(const std::string& command) const {
  const auto it = lists_.find(command);
  return it == lists_.end() ? std::vector<IOnjsDialogHandler*>() : it->second;
}

void DispatchJsCall(const JsListenerRegistry& registry, const JsonInfo& info, CCefWebUI* control) {
  const JsonInfo call = info;
  const std::vector<IOnjsDialogHandler*> listeners = registry.ListenersOf(call.cmdline);
  for (IOnjsDialogHandler* listener : listeners) {
    // Asks the live registry again before each call, so the registry must outlive the whole loop.
    if (!listener || !registry.IsRegistered(call.cmdline, listener)) continue;
    const JsonInfo copy = call;
    listener->OnjsCallback(copy, control);
  }
}

}  // namespace cefrel

// The JavaScript bridge between a page in an embedded browser control and the program: a page's
// call arrives at its control as a JsonInfo (command name, the page's callback id, arguments as
// JSON), and the control hands it to every listener registered for that command. Listeners
// answer by running a script in the calling control.
//
// Thread safety: UI thread only (the bridge delivers page calls there).
#pragma once

#include <string>

#include "UIlib.h"

namespace cefrel {

// One page call. All three texts are UTF-8, as the page sent them.
struct JsonInfo {
  std::string cmdline;
  std::string callbackid;
  std::string jsoncode;
};

class IOnjsDialogHandler;

}  // namespace cefrel

// The embedded browser control. Only what the page listeners call is declared here; the control
// itself belongs to the browser layer.
class CCefWebUI : public DuiLib::CControlUI {
 public:
  // Runs |script| (UTF-8) in the control's page.
  virtual void ExecuteJavaScript(const std::string& script) = 0;
  // The address of the page shown now (UTF-8), for listeners that serve only some hosts.
  virtual std::string GetPageUrl() const = 0;
};

namespace cefrel {

class IOnjsDialogHandler {
 public:
  // |control| is the browser control the page called from; null when unknown.
  virtual void OnjsCallback(const JsonInfo& info, CCefWebUI* control) = 0;

 protected:
  ~IOnjsDialogHandler() = default;
};

}  // namespace cefrel

// The top-trader pages' web control as the tests see it: it records the scripts it is asked to
// run, reports a load when told, and can be made to show another address than the one it was
// given (a page the user navigated to).
#pragma once

#include <string>
#include <vector>

#include "web/cef_web_ui.h"

namespace longhubang_test {

class RecordingWeb : public CCefWebUI {
 public:
  void ExecuteJavaScript(const std::string& script) override { scripts.push_back(script); }
  std::string GetPageUrl() const override { return shown.empty() ? CCefWebUI::GetPageUrl() : shown; }
  // The browser's report that the page it was given has loaded.
  void ReportLoaded() {
    cefrel::LoadStateRecord record;
    record.control = this;
    record.url = page_url();
    if (load_end_callback) load_end_callback(record.url, record, load_end_user_data);
  }
  std::vector<std::string> scripts;
  std::string shown;  // UTF-8; empty: the page it was given
};

}  // namespace longhubang_test

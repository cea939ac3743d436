// The analysis areas' browser control as tests see it: a real CCefWebUI (so page commands reach
// its listeners as in the program, through DispatchJsCall) whose loads and reloads are recorded
// instead of handed to the browser engine. RecordingWebs installs the creator for its lifetime.
#pragma once

#include <cwchar>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/stock/analysis/analysis_web.h"

namespace analysis_test {

class RecordingWeb : public CCefWebUI, public IAnalysisWeb {
 public:
  LPVOID GetInterface(const wchar_t* name) override {
    if (name && std::wcscmp(name, kAnalysisWebInterface) == 0) return static_cast<IAnalysisWeb*>(this);
    return CCefWebUI::GetInterface(name);
  }
  CCefWebUI* Control() override { return this; }
  void LoadUrl(const std::wstring& url) override { loads.push_back(WideToUtf8(url)); }
  void Reload() override { ++reloads; }

  // Delivers a page command to the listeners registered for it.
  void Deliver(const std::string& command, const std::string& json) {
    cefrel::JsonInfo info;
    info.cmdline = command;
    info.jsoncode = json;
    DispatchJsCall(info);
  }
  std::string LastLoad() const { return loads.empty() ? "" : loads.back(); }
  // The browser's three load reports for the last address (started, finished, failed), as
  // the engine calls them on the owner's callbacks.
  void ReportLastLoad() {
    cefrel::LoadStateRecord record;
    record.control = this;
    record.url = Utf8ToWide(LastLoad());
    for (const auto& report : {std::make_pair(loading_callback, loading_user_data),
                               std::make_pair(load_end_callback, load_end_user_data),
                               std::make_pair(load_failed_callback, load_failed_user_data)}) {
      if (report.first) report.first(record.url, record, report.second);
    }
  }

  std::vector<std::string> loads;
  int reloads = 0;
};

class RecordingWebs {
 public:
  RecordingWebs() {
    SetAnalysisWebCreator([this]() -> IAnalysisWeb* {
      ++made;
      return new RecordingWeb();
    });
  }
  ~RecordingWebs() { SetAnalysisWebCreator({}); }
  RecordingWebs(const RecordingWebs&) = delete;
  RecordingWebs& operator=(const RecordingWebs&) = delete;

  int made = 0;
};

inline RecordingWeb* Recorded(IAnalysisWeb* web) { return dynamic_cast<RecordingWeb*>(web); }

}  // namespace analysis_test

/*
 * Makes the panels' web controls and finds them again later. In the program's own control one
 * object is both the browser and its IAnalysisWeb face, and GetInterface leads from a plain layout
 * control back to that face. Creation goes through CreateAnalysisWeb, which asks an installed
 * creator first.
 */
#include "panels/stock/analysis/analysis_web.h"

#include <cwchar>
#include <utility>

namespace analysis_web_local {

// The program's browser control: the face forwards to the control's own operations.
class CAnalysisCefWebUI : public CCefWebUI, public IAnalysisWeb {
 public:
  LPVOID GetInterface(const wchar_t* name) override {
    // The cast has to come before the conversion to LPVOID: with two base classes the face can sit
    // at another address than the control, and AnalysisWebOf casts the raw pointer straight back
    // to IAnalysisWeb*.
    if (name && std::wcscmp(name, kAnalysisWebInterface) == 0) return static_cast<IAnalysisWeb*>(this);
    return CCefWebUI::GetInterface(name);
  }
  CCefWebUI* Control() override { return this; }
  // The qualified name reaches the base class's loader; without it this override would call itself
  // without end.
  void LoadUrl(const std::wstring& url) override { CCefWebUI::LoadUrl(url); }
  void Reload() override { CCefWebUI::Reload(); }
};

AnalysisWebCreator& Creator() {
  static AnalysisWebCreator creator;
  return creator;
}

}  // namespace analysis_web_local

using namespace analysis_web_local;

void SetAnalysisWebCreator(AnalysisWebCreator creator) { Creator() = std::move(creator); }

IAnalysisWeb* CreateAnalysisWeb() {
  if (Creator()) return Creator()();
  return new CAnalysisCefWebUI();
}

DuiLib::CControlUI* CreateAnalysisWebControl(const wchar_t* className) {
  if (!className || std::wcscmp(className, L"CefWeb") != 0) return nullptr;
  IAnalysisWeb* web = CreateAnalysisWeb();
  return web ? web->Control() : nullptr;
}

IAnalysisWeb* AnalysisWebOf(DuiLib::CControlUI* control) {
  return control ? static_cast<IAnalysisWeb*>(control->GetInterface(kAnalysisWebInterface)) : nullptr;
}

void SetWebLoadCallbacks(CCefWebUI* web, cefrel::LoadCallback loading, cefrel::LoadCallback loaded,
                         cefrel::LoadCallback failed, void* user) {
  if (!web) return;
  web->loading_callback = loading;
  web->loading_user_data = user;
  web->load_end_callback = loaded;
  web->load_end_user_data = user;
  web->load_failed_callback = failed;
  web->load_failed_user_data = user;
}

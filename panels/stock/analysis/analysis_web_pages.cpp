/*
 * Prepares one browser for the tabs of an analysis area and places it into a tab page.
 * MakeSharedBrowser creates the control with its listener, load logs and error pages.
 * AttachWebPanel moves it from its holder into the page, writes the page's name into an attribute
 * and loads the address, and CurrentPageName reads that name back.
 */
#include "panels/stock/analysis/analysis_web_pages.h"

#include "shell/page_tag_handler.h"
#include "base/util/param_template.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "web/pop_web_frame.h"

namespace analysis_web {

namespace analysis_web_pages_local {

const wchar_t* LogOwner(void* user) { return user ? static_cast<const wchar_t*>(user) : L""; }

void OnLoading(const std::wstring& url, const cefrel::LoadStateRecord&, void* user) {
  fw::log::LogInfo(L"[%s] loading url[%s].", LogOwner(user), fw::log::RedactUrl(url));
}
void OnLoaded(const std::wstring& url, const cefrel::LoadStateRecord&, void* user) {
  fw::log::LogDebug(L"[%s] success to load url[%s].", LogOwner(user), fw::log::RedactUrl(url));
}
void OnFailed(const std::wstring& url, const cefrel::LoadStateRecord&, void* user) {
  fw::log::LogError(L"[%s] failed to load url[%s].", LogOwner(user), fw::log::RedactUrl(url));
}

}  // namespace analysis_web_pages_local

using namespace analysis_web_pages_local;

void InstallLoadLogs(CCefWebUI* web, const wchar_t* owner) {
  // The callbacks' user value is a plain void*, so the const is cast away here; LogOwner casts it
  // back and only reads it. The pointer is passed on, not a copy of the text.
  SetWebLoadCallbacks(web, &OnLoading, &OnLoaded, &OnFailed, const_cast<wchar_t*>(owner));
}

CCefWebUI* MakeSharedBrowser(cefrel::IOnjsDialogHandler* listener, const wchar_t* owner) {
  IAnalysisWeb* web = CreateAnalysisWeb();
  if (!web) return nullptr;
  CCefWebUI* control = web->Control();
  // The listener is registered by bare pointer, so its owner has to unregister it before it is
  // destroyed, as BlockStockAnalysis does in its destructor.
  control->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_ZX_INFO_LIST), listener);
  InstallLoadLogs(control, owner);
  control->SetAttribute(L"loadfailedpage", L"control_layout/web_load_error_s.xml");
  control->SetAttribute(L"offnetpage", L"control_layout/web_off_net_s.xml");
  return control;
}

bool ShowInWindowPopup(DuiLib::CPaintManagerUI* manager, const std::wstring& title, const std::wstring& url) {
  // Each lookup needs the one before it, and a null at any stage carries through to the single
  // check on |popup|.
  global::IPageTagHandler* handler = manager ? duilib_base::GetMainPanelHandler(manager->GetPaintWindow()) : nullptr;
  PopWebFrame* popup = handler ? handler->GetPopWebFrame() : nullptr;
  if (!popup) return false;
  popup->ShowWebPopWindow(title, url);
  return true;
}

IAnalysisWeb* AttachWebPanel(duilib_base::ControlHolder* holder, DuiLib::CContainerUI* page, const std::wstring& name,
                             const std::wstring& url, cefrel::IOnjsDialogHandler* listener,
                             const wchar_t* registerFailedLine) {
  if (!holder || !page) return nullptr;
  // AnalysisWebOf accepts null, so a failed move and a control without the face both end in the
  // check below.
  IAnalysisWeb* web = AnalysisWebOf(holder->MoveTo(page));
  if (!web) return nullptr;
  // A failed registration is only logged: the page is still named and loaded.
  if (!web->Control()->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_USER_BASE_INFO), listener)) {
    fw::log::LogError(L"%s", registerFailedLine);
  }
  web->Control()->RemoveCustomAttribute(kCurrentPageAttr);
  web->Control()->SetCustomAttribute(kCurrentPageAttr, name.c_str());
  // The date is added here, so callers pass the address without it.
  web->LoadUrl(AppendDateParam(url));
  return web;
}

std::wstring CurrentPageName(duilib_base::ControlHolder* holder) {
  // A browser that is in no container counts as showing no page, even if its attribute still names
  // an earlier one.
  if (!holder || !holder->GetControl() || !holder->GetContainer()) return L"";
  const wchar_t* name = holder->GetControl()->GetCustomAttribute(kCurrentPageAttr);
  return name ? name : L"";
}

}  // namespace analysis_web

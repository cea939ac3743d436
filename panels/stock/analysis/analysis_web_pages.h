// Steps the detail panels share for their web pages: the log lines of a page's three load
// callbacks, and placing the shared browser of an analysis area into a tab page.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "UIlib.h"
#include "panels/stock/analysis/analysis_web.h"

namespace duilib_base {
class ControlHolder;
}

namespace analysis_web {

// The custom attribute that names the page the shared browser shows.
inline constexpr const wchar_t* kCurrentPageAttr = L"cef_web_attr_current_name";

// Installs the load callbacks that log "[<owner>] loading url[...]." (info), "success to load"
// (debug) and "failed to load" (error), each address through RedactUrl. |owner| must outlive
// the control (a literal).
void InstallLoadLogs(CCefWebUI* web, const wchar_t* owner);

// A new shared browser of an analysis area: |listener| registered for "open.zx-info-list", the
// load logs of |owner| and the short error pages. Owned by the caller (the area's holder).
CCefWebUI* MakeSharedBrowser(cefrel::IOnjsDialogHandler* listener, const wchar_t* owner);

// Shows |url| under |title| in the popup web window of the page-tag handler registered for
// |manager|'s window; false (nothing shown) without a handler or popup.
bool ShowInWindowPopup(DuiLib::CPaintManagerUI* manager, const std::wstring& title, const std::wstring& url);

// Moves the held browser into |page|, registers |listener| for "userbase.info" on it (logging
// |registerFailedLine| when that fails), names the page in the browser's current-page attribute
// and loads |url| with today's date added. Null when the browser could not be moved.
IAnalysisWeb* AttachWebPanel(duilib_base::ControlHolder* holder, DuiLib::CContainerUI* page, const std::wstring& name,
                             const std::wstring& url, cefrel::IOnjsDialogHandler* listener,
                             const wchar_t* registerFailedLine);

// The page the held browser shows now (empty when it is in no page or names none).
std::wstring CurrentPageName(duilib_base::ControlHolder* holder);

}  // namespace analysis_web

// The embedded web control as the detail panels' analysis areas and F10 view use it: load and
// reload a page, register listeners for the page's commands. Panels never create the control
// themselves: they ask CreateAnalysisWeb, which makes the program's browser control unless a
// creator was installed (tests install one that records what is loaded), and they find the
// face of a control their layout built through AnalysisWebOf. A browser element of a panel's
// layout ("CefWeb") is made the same way (the panels' dialog-builder callback asks here).
//
// The face is a CCefWebUI, so page commands reach listeners with the sending control as usual;
// only what the control does with an address is the face's.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <string>

#include "web/cef_web_ui.h"

inline constexpr const wchar_t* kAnalysisWebInterface = L"IAnalysisWeb";

class IAnalysisWeb {
 public:
  virtual ~IAnalysisWeb() = default;
  // The control itself, to be placed into a container (which then owns it).
  virtual CCefWebUI* Control() = 0;
  // Stores the address and loads it; the browser is made at the first load when there is none.
  virtual void LoadUrl(const std::wstring& url) = 0;
  // Loads the current page again (the stored address when no browser exists yet).
  virtual void Reload() = 0;
};

// Makes a new web control with its face, owned by the caller until it is placed.
using AnalysisWebCreator = std::function<IAnalysisWeb*()>;
// Installs the creator; an empty one brings back the program's browser control.
void SetAnalysisWebCreator(AnalysisWebCreator creator);
IAnalysisWeb* CreateAnalysisWeb();
// The dialog-builder step of the panels: a new web control for the layout element "CefWeb";
// null for any other class.
DuiLib::CControlUI* CreateAnalysisWebControl(const wchar_t* className);

// The face of |control|, or null when it is no analysis web control.
IAnalysisWeb* AnalysisWebOf(DuiLib::CControlUI* control);

// Installs the three page callbacks of |web| (started, finished, failed), each with |user|;
// nulls clear them, as a panel does before it lets go of a control.
void SetWebLoadCallbacks(CCefWebUI* web, cefrel::LoadCallback loading, cefrel::LoadCallback loaded,
                         cefrel::LoadCallback failed, void* user);

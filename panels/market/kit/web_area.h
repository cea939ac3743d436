// The kit's web area: the web page panel (web_layout_panel.h) made inside a bound container of
// a page and pointed at an address. The panel reloads its page itself when the quote link
// comes back; its page commands reach |listener| first when one is given.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "UIlib.h"

class IWebLayoutPage;
namespace cefrel {
class IOnjsDialogHandler;
}

namespace page_kit {

// Makes the panel in |area| (bound) and loads |url| in it; null (with the panel's own line)
// when it does not build. |layout_type| is the page's web-layout descriptor.
IWebLayoutPage* ShowWebArea(DuiLib::CContainerUI* area, const std::wstring& url, int16_t layout_type,
                            cefrel::IOnjsDialogHandler* listener = nullptr);

}  // namespace page_kit

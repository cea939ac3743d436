/*
 * Creates a web panel inside a page's container; the listener is attached before loading, so it is
 * in place when the page starts.
 */
#include "panels/market/kit/web_area.h"

#include "web/web_layout_panel.h"

namespace page_kit {

IWebLayoutPage* ShowWebArea(DuiLib::CContainerUI* area, const std::wstring& url, int16_t layout_type,
                            cefrel::IOnjsDialogHandler* listener) {
  IWebLayoutPage* web = CreateWebLayoutPanel(area, nullptr);
  if (!web) return nullptr;
  if (listener) web->SetJsListener(listener);
  web->LoadWeb(url, layout_type);
  return web;
}

}  // namespace page_kit

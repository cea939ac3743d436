// What the statistics pages of the top-trader list share below and beside their list: the
// paging bar of the selected row's listings ("第%d/%d页" and the two buttons, hidden without
// pages) and the service's web page, loaded once with an empty ID and today's date.
//
// Thread safety: UI thread only.
#pragma once

#include "UIlib.h"
#include "web/cef_web_ui.h"
#include "webapi/web_records.h"

namespace longhubang {

struct ListingPaging {
  DuiLib::CControlUI* bar = nullptr;
  DuiLib::CControlUI* label = nullptr;
  DuiLib::CControlUI* up = nullptr;
  DuiLib::CControlUI* down = nullptr;

  // Shows |page|'s position and which way it may go.
  void Show(const data_web_signal::PagedRecord& page) const;
  // The page a click on "page_up_btn" or "page_down_btn" goes to; 0 for another sender or a
  // direction |page| does not have.
  static int Target(const DuiLib::TNotifyUI& msg, const data_web_signal::PagedRecord& page);
};

struct ServicePageCallbacks {
  cefrel::LoadCallback loading = nullptr;
  cefrel::LoadCallback loaded = nullptr;
  cefrel::LoadCallback failed = nullptr;
};
// Gives |web| the callbacks (with |user|) and loads the address of |url_key|; the address the
// control then shows (UTF-8), or empty without a control.
std::string LoadServicePage(CCefWebUI* web, const wchar_t* url_key, void* user, const ServicePageCallbacks& callbacks);

}  // namespace longhubang

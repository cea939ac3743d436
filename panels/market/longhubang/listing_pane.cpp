/*
 * Fills the paging bar from the paged reply the caller holds, and points a web control at the
 * service's address with its load callbacks already in place. Show only displays and Target only
 * names a page, so the caller itself sends the request and calls Show again with the reply.
 */
#include "panels/market/longhubang/listing_pane.h"

#include <cwchar>

#include "base/util/param_template.h"
#include "platform/respack/string_bundle.h"

namespace longhubang {

void ListingPaging::Show(const data_web_signal::PagedRecord& page) const {
  if (!bar) return;
  // With pages at 0 the bar hides instead of reading 第0/0页.
  if (page.pages < 1) {
    bar->SetVisible(false);
    return;
  }
  bar->SetVisible(true);
  if (label) {
    wchar_t text[64];
    std::swprintf(text, 64, L"第%d/%d页", page.pageNum, page.pages);
    label->SetText(text);
  }
  if (up) up->SetEnabled(page.hasPreviousPage);
  if (down) down->SetEnabled(page.hasNextPage);
}

int ListingPaging::Target(const DuiLib::TNotifyUI& msg, const data_web_signal::PagedRecord& page) {
  if (!msg.pSender) return 0;
  if (msg.pSender->GetName() == L"page_up_btn" && page.hasPreviousPage) return page.prePage;
  if (msg.pSender->GetName() == L"page_down_btn" && page.hasNextPage) return page.nextPage;
  return 0;
}

std::string LoadServicePage(CCefWebUI* web, const wchar_t* url_key, void* user, const ServicePageCallbacks& callbacks) {
  if (!web) return std::string();
  // The callbacks go in before LoadUrl, so an early load event still reaches |user|.
  web->loading_callback = callbacks.loading;
  web->loading_user_data = user;
  web->load_end_callback = callbacks.loaded;
  web->load_end_user_data = user;
  web->load_failed_callback = callbacks.failed;
  web->load_failed_user_data = user;
  CParamTemplate params;
  params.SetParam(L"ID", L"");
  web->LoadUrl(AppendDateParam(params.ExpandToStr(StringBundle::GetText(url_key).c_str())));
  return web->GetPageUrl();
}

}  // namespace longhubang

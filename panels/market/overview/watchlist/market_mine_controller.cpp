/*
 * Turns a list page's request into a pop-up in one pass: the command name is matched, the address
 * is read and classified, and only then is the name of the holding control mapped to a caption key
 * through a fixed table. An early return opens nothing.
 */
#include "panels/market/overview/watchlist/market_mine_controller.h"

#include <cwchar>

#include "base/text/encoding.h"
#include "panels/stock/analysis/analysis_web_pages.h"
#include "panels/stock/index/news_page_command.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "web/cef_web_ui.h"

namespace {

struct CaptionOfPage {
  const wchar_t* page;
  const wchar_t* key;
};
constexpr CaptionOfPage kCaptions[] = {
    {L"zxg_news_web", L"IDR_TEXT_WEB_CAPTION_ZXG_NEWS"},
    {L"zxg_notice_web", L"IDR_TEXT_WEB_CAPTION_ZXG_NOTICE"},
    {L"zxg_report_web", L"IDR_TEXT_WEB_CAPTION_ZXG_REPORT"},
};

}  // namespace

// An unknown page yields an empty string, not null, so OnjsCallback can test the first character
// directly.
const wchar_t* MarketMineController::CaptionKeyOf(const std::wstring& page) {
  for (const CaptionOfPage& c : kCaptions) {
    if (page == c.page) return c.key;
  }
  return L"";
}

void MarketMineController::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* web) {
  if (info.cmdline != cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_ZX_INFO_LIST)) return;
  const NewsPageUrl url = ReadNewsPageUrl(info.jsoncode);
  if (url.kind == NewsPageUrlKind::kEmpty) return;
  if (url.kind == NewsPageUrlKind::kRefused) {
    // The pages are outside content: only a web address may reach the pop-up.
    fw::log::LogWarning(L"[MarketMineController] open.zx-info-list: not an http(s) address, dropped: [%s].",
                        Utf8ToWide(fw::log::RedactUrl(url.url)));
    return;
  }
  // Tested after the address, so a refused one is logged even when no control came with the call.
  if (!web) return;
  DuiLib::CControlUI* page = web->GetParent();
  // Without a parent the lookup uses an empty name, which matches no table entry: the pop-up still
  // opens, with an empty caption.
  const wchar_t* key = CaptionKeyOf(page ? page->GetName().GetData() : L"");
  const std::wstring caption = *key ? StringBundle::GetText(key) : std::wstring();
  analysis_web::ShowInWindowPopup(web->GetManager(), caption, Utf8ToWide(url.url));
}

bool MarketMineController::OnTitleChange(const std::wstring&, CCefWebUI*) { return true; }

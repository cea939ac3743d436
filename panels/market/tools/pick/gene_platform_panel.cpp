/*
 * Runs a page that goes from a typed search to a chart. OnCreated shows the before-search tab and
 * hooks the edit box and the button; an event from either runs Search, which puts the first hit on
 * the chart and then turns to the chart tab. Visibility changes come by another path, the paint
 * manager's notifier list, and are passed on to the chart. The destructor undoes both kinds of
 * subscription. Optional controls may be null and are tested before they are called.
 */
#include "panels/market/tools/pick/gene_platform_panel.h"

#include <cwchar>

#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "shell/keyboard_search/search_result_item.h"
#include "ui/search_windows/search_result_frame.h"

namespace gene_platform_page {

constexpr const wchar_t* kKLineChartClass = L"KLineChartPanel";
constexpr int kDailyPeriod = 0;
constexpr int kFullChart = 0;
// No last-bar limit for a chart's SetStock.
constexpr int kOpenEnd = 2147483647;
// The category of a hit that is a program function, not a security.
constexpr const wchar_t* kFunctionHit = L"功能";

}  // namespace gene_platform_page

namespace gpp = gene_platform_page;

MarketHuShenToolGenePlatformPanel::MarketHuShenToolGenePlatformPanel(const PageCreateContext& context)
    : MarketHuShenToolGenePlatformPanel(context, kLayout) {}

MarketHuShenToolGenePlatformPanel::MarketHuShenToolGenePlatformPanel(const PageCreateContext& context, std::wstring layout)
    : KitPageOn(context, std::move(layout)) {}

MarketHuShenToolGenePlatformPanel::~MarketHuShenToolGenePlatformPanel() {
  // notifying_ holds what AddNotifier returned, so a page whose creation stopped before that point
  // has nothing to remove.
  if (notifying_ && GetManager()) GetManager()->RemoveNotifier(this);
  for (DuiLib::CControlUI* control : {search_key_, search_button_}) {
    if (control) control->OnNotify.Remove(this);
  }
}

// Supplies the chart when the layout names its class; null tells the caller that the class is not
// one this page makes.
DuiLib::CControlUI* MarketHuShenToolGenePlatformPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, gpp::kKLineChartClass) == 0) return new CKLineChartPanelUI();
  return nullptr;
}

std::vector<page_kit::RoleBinding> MarketHuShenToolGenePlatformPanel::Roles() {
  return {
      page_kit::OptionalRole("tab", L"gene_main_tab", &main_tab_),
      // Every search reads the typed text.
      page_kit::Role("search_key", L"search_key", &search_key_),
      page_kit::OptionalRole("search_button", L"searchBtn", &search_button_),
      page_kit::OptionalRole("kline", L"kline", &kline_),
  };
}

bool MarketHuShenToolGenePlatformPanel::OnCreated() {
  DuiLib::CPaintManagerUI* manager = GetManager();
  // Without a manager the page still counts as created, but gets no handlers, first tab or chart
  // settings.
  if (!manager) return true;
  if (main_tab_) main_tab_->SelectItem(kBeforeSearchPage);
  for (DuiLib::CControlUI* control : {search_key_, search_button_}) {
    if (control) control->OnNotify.Add(this, [this](void* param) { return OnSearchNotify(param); });
  }
  if (kline_) {
    // Set once, ahead of any search, because Search hands the chart a security but no mode or
    // period.
    kline_->SetShowMode(gpp::kFullChart);
    kline_->SetPeriod(gpp::kDailyPeriod);
  }
  notifying_ = manager->AddNotifier(this);
  return true;
}

// DuiLib stops calling a control's remaining handlers when one returns false, so events that start
// no search still return true.
bool MarketHuShenToolGenePlatformPanel::OnSearchNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return false;
  const bool click = msg->pSender == search_button_ && msg->sType == DUI_MSGTYPE_CLICK;
  const bool enter = msg->pSender == search_key_ && msg->sType == DUI_MSGTYPE_RETURN;
  if (click || enter) Search();
  return true;
}

// Empty text, a search without hits and a function as first hit all return early and leave the
// current chart and tab as they were. The edit box needs no null test because Roles binds it as
// required.
void MarketHuShenToolGenePlatformPanel::Search() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const std::wstring text = search_key_->GetText().GetData();
  if (text.empty()) return;
  std::vector<SearchResultItem> hits;
  if (!DoKeyboardSearch(text, hits) || hits.empty()) return;
  const SearchResultItem& first = hits.front();
  if (first.typeText == gpp::kFunctionHit) return;
  if (kline_) kline_->SetStock(first.market, first.code, true, gpp::kOpenEnd, 0);
  if (main_tab_) main_tab_->SelectItem(kChartPage);
}

// A notifier hears the controls of the whole window, hence the test that the sender is this page
// itself.
void MarketHuShenToolGenePlatformPanel::Notify(DuiLib::TNotifyUI& msg) {
  // Hidden, the chart stops its data and its bar window goes; shown, the data comes back.
  if (msg.sType != DUI_MSGTYPE_VISIBLESETED || msg.pSender != this || !kline_) return;
  kline_->OnVisible(IsVisible());
  kline_->HideFxtInfoFrame();
}

void RegisterGenePlatformPage() {
  page_kit::RegisterKitPage<MarketHuShenToolGenePlatformPanel>(MarketHuShenToolGenePlatformPanel::kType);
}

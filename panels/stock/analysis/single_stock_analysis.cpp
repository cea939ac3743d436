/*
 * Runs the area below a single stock's chart: its tabs, a browser shared by the news, notice and
 * report pages, a separate F10 browser, the holder and block-trade lists and the industry buttons.
 * InitSimpleAnalysis prepares the fold and the browser's holder, and LookupControls finds the date
 * pickers, the F10 page and the holder controls. RefreshStock then updates the F10 state and the
 * buttons for the panel's stock and requests the lists, whose requests carry an owner and a serial
 * so that late answers can be told apart. Page addresses are built from the panel's current stock
 * at each load, and commands from the pages arrive in OnjsCallback.
 */
#include "panels/stock/analysis/single_stock_analysis.h"

#include <atomic>
#include <cwchar>

#include "shell/page_tag_handler.h"
#include "base/task/app_loops.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/date_number_format.h"
#include "base/util/param_template.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/analysis/analysis_urls.h"
#include "panels/stock/analysis/analysis_web_pages.h"
#include "panels/stock/analysis/block_trade_model.h"
#include "panels/stock/analysis/page_command_reader.h"
#include "panels/stock/detail_host/detail_period_options.h"
#include "panels/stock/index/news_page_command.h"
#include "panels/stock/single/single_stock_market_controller.h"
#include "panels/stock/single/single_stock_panel.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/zxg_requests.h"

namespace single_stock_analysis_local {

constexpr const wchar_t* kSingleOwner = L"SingleStockPanel";
// The second-level industry kind of the block files.
constexpr int32_t kSecondLevelIndustry = 6;
// The show calls' period that keeps the panel's chart period.
constexpr int kKeepPeriod = 18;

// The order must match the Page values, which index this array. Block trade has to stay last: it
// is the one tab the layout may lack, and InitSimpleAnalysis requires the tabs before it.
const wchar_t* const kSingleTabNames[] = {L"simple_analysis_tab_cost_fund",        L"simple_analysis_tab_news",
                                    L"simple_analysis_tab_notice",           L"simple_analysis_tab_research_report",
                                    L"simple_analysis_tab_owner_block",      L"simple_analysis_tab_block_trade"};

struct SingleWebPage {
  const wchar_t* name;        // the tab page's name in the layout
  const wchar_t* urlKey;      // its address
  const char* captionKey;     // the popup's title for a list the page opens
};
constexpr SingleWebPage kSingleWebPages[] = {
    {L"st_news_web", analysis_url::kStockNews, "IDR_TEXT_WEB_CAPTION_STOCK_NEWS"},
    {L"st_notice_web", analysis_url::kStockNotice, "IDR_TEXT_WEB_CAPTION_STOCK_NOTICE"},
    {L"st_report_web", analysis_url::kStockReport, "IDR_TEXT_WEB_CAPTION_STOCK_REPORT"},
};

// Ignores letter case. Null means the name is not one of the web pages, which callers turn into an
// empty address or an empty caption.
const SingleWebPage* SingleWebPageNamed(const std::wstring& name) {
  for (const SingleWebPage& page : kSingleWebPages) {
    if (wcscasecmp(name.c_str(), page.name) == 0) return &page;
  }
  return nullptr;
}

}  // namespace single_stock_analysis_local

using namespace single_stock_analysis_local;

namespace {

// Each analysis area names its list requests with a number of its own.
int32_t NextListOwner() {
  static std::atomic<int32_t> next{0};
  // The first area gets 1, the next 2, and so on. Answers bring the number back, which lets an
  // area tell its own from those of another panel.
  return ++next;
}

}  // namespace

SingleStockAnalysis::SingleStockAnalysis(SingleStockPanel* panel)
    : panel_(panel),
      listOwner_(NextListOwner()),
      holderReplies_(ui_data::web_answers::GetStockHolderList{},
                     [this](bool ok, const data_web_signal::GetStockHolderListRsp& reply) {
                       OnStockHolderListRsp(ok, reply);
                     }),
      blockTradeReplies_(ui_data::web_answers::GetBlockTradeList{},
                         [this](bool ok, const data_web_signal::GetBlockTradeListRsp& reply) {
                           OnBlockTradeListRsp(ok, reply);
                         }) {
  holderReplies_.TakeEveryRecord();
  blockTradeReplies_.TakeEveryRecord();
}

SingleStockAnalysis::~SingleStockAnalysis() {
  // The browsers may outlive the area inside the panel's tree until it is released: nothing of
  // theirs may call back into it.
  for (IAnalysisWeb* web : {SharedWeb(), f10Web_}) {
    // Either may be null, for instance when the holder was never made or the layout has no F10
    // page.
    if (!web) continue;
    web->Control()->UnRegOnjsCallback(this);
    SetWebLoadCallbacks(web->Control(), nullptr, nullptr, nullptr, nullptr);
  }
  disconnect_all();
}

DuiLib::CControlUI* SingleStockAnalysis::Find(const wchar_t* name) const {
  DuiLib::CPaintManagerUI* manager = panel_->GetManager();
  // Searches below this panel only, because several panels in one window can contain controls of
  // the same name.
  return manager ? manager->FindSubControlByName(panel_, name) : nullptr;
}

IAnalysisWeb* SingleStockAnalysis::SharedWeb() const {
  // Null until InitSimpleAnalysis has made the holder, so callers must check the result.
  return webHolder_ ? AnalysisWebOf(webHolder_->GetControl()) : nullptr;
}

void SingleStockAnalysis::RequestMFlowByDay() {
  if (panel_->GetController()) panel_->GetController()->RequestMFlowByDay();
}

// ---- the area ------------------------------------------------------------------------------

bool SingleStockAnalysis::InitSimpleAnalysis() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // A false return here or below leaves the holder unmade, and SharedWeb then keeps returning
  // null.
  if (!fold_.Prepare(panel_->GetManager(), panel_, 1)) return false;
  std::vector<DuiLib::COptionUI*> tabs;
  for (const wchar_t* name : kSingleTabNames) tabs.push_back(fold_.Option(name));
  // Hidden at the start and allowed to be missing, unlike the tabs checked next.
  if (tabs[kBlockTrade]) tabs[kBlockTrade]->SetVisible(false);
  for (int i = 0; i < kBlockTrade; ++i) {
    if (!tabs[static_cast<size_t>(i)]) return false;
  }
  tabs[kCostFund]->SetVisible(true);
  tabs[kCostFund]->Selected(true, false);
  tabs[kNews]->Selected(false, false);
  // One group per panel instance, so that one panel's tab never clears another panel's.
  std::vector<DuiLib::COptionUI*> group = {tabs[kOwnerBlock]};
  for (DuiLib::COptionUI* tab : tabs) {
    // Skips a missing block-trade tab, so GroupOptions gets no null pointer.
    if (tab && tab != tabs[kOwnerBlock]) group.push_back(tab);
  }
  detail_period::GroupOptions(group, panel_);
  if (DuiLib::CPaintManagerUI* manager = panel_->GetManager()) set_owner_window(manager->GetPaintWindow());
  // The holder gets its browser from this object through CreateHeldControl.
  webHolder_ = std::make_unique<duilib_base::ControlHolder>(this);
  CollapseAnalysisPanel();
  return true;
}

void SingleStockAnalysis::LookupControls() {
  newsStart_ = dynamic_cast<DuiLib::CDateTimeExUI*>(Find(L"news_start_datetime"));
  newsEnd_ = dynamic_cast<DuiLib::CDateTimeExUI*>(Find(L"news_end_datetime"));
  if (newsStart_ && newsEnd_) {
    // The start date is derived from the end picker's date, so it needs both controls. The field
    // is written directly, which is why the repaint and the text update follow;
    // BuildAnalysisWebUrl reads the pickers' text, not this field, and would otherwise send the
    // old start.
    newsStart_->selectedDate = SystemTimeMinus90Days(newsEnd_->selectedDate);
    newsStart_->Invalidate();
    newsStart_->UpdateDateText();
  }
  if (DuiLib::CControlUI* dates = Find(L"news_datetime_layout")) {
    auto* news = dynamic_cast<DuiLib::COptionUI*>(Find(L"simple_analysis_tab_news"));
    if (news) news->Selected(false, false);
    // The news tab has just been cleared, so the date row starts hidden; it is hidden as well when
    // there is no news tab.
    dates->SetVisible(news && news->IsSelected());
  }
  f10Web_ = AnalysisWebOf(Find(L"stockInfoWeb"));
  if (f10Web_) {
    // No address is loaded here. The F10 page gets its first one from LoadF10IfNeeded or
    // RefreshStock.
    f10Web_->Control()->delay_create = true;
    analysis_web::InstallLoadLogs(f10Web_->Control(), kSingleOwner);
    f10Web_->Control()->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_USER_BASE_INFO), this);
    // A failed registration is logged and initialisation goes on; the page can still load, but its
    // popup requests do not reach OnjsCallback.
    if (!f10Web_->Control()->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_WEB), this)) {
      fw::log::LogError(L"[MarketXuanGuPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败");
    }
  }
  holders_.LookupControls(panel_->GetManager(), panel_);
}

void SingleStockAnalysis::CollapseAnalysisPanel() { fold_.Fold(); }

void SingleStockAnalysis::SwitchOnAnalysisPanel() { fold_.SwitchOn(); }

void SingleStockAnalysis::OnAnalysisPanelSwitchClicked() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!fold_.IsPrepared() || !fold_.RequireTabBar()) return;
  // Tag 1 stands for an open area and 0 for a folded one; another value changes nothing.
  if (fold_.SwitchTag() == 1) {
    fold_.Fold();
    fw::log::LogDebug(L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 将个股分析面板收起");
  } else if (fold_.SwitchTag() == 0) {
    fold_.Open();
    const int page = fold_.CurrentPage();
    // The same two pages ask for the money flow when their tabs are clicked. A web page is not
    // loaded by the switch, only by its own tab.
    if (page == kCostFund || page == kOwnerBlock) RequestMFlowByDay();
    fw::log::LogDebug(L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 将个股分析面板打开");
  }
}

void SingleStockAnalysis::OnCostFundTabClick() {
  fw::log::LogDebug(L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：资金 尝试打开分析面板");
  if (fold_.Tab()) fold_.Tab()->SelectItem(kCostFund);
  SwitchOnAnalysisPanel();
  // Asked for at each click, also when the area was already open on this page.
  RequestMFlowByDay();
}

void SingleStockAnalysis::OnOwnerBlockTabClick() {
  fw::log::LogDebug(L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：所属板块 尝试打开分析面板");
  if (fold_.Tab()) fold_.Tab()->SelectItem(kOwnerBlock);
  SwitchOnAnalysisPanel();
  RequestMFlowByDay();
}

// Requests nothing: RefreshStock has already asked for the trades through RequestStockLists, and
// the answer fills the grid whether or not this page shows.
void SingleStockAnalysis::OnBlockTradeTabClick() {
  if (fold_.Tab()) fold_.Tab()->SelectItem(kBlockTrade);
  SwitchOnAnalysisPanel();
}

// Shared by the three web tabs. It selects the page, gives it the browser if it has none, and
// opens the area last, so that it opens on the chosen page.
void SingleStockAnalysis::OpenWebTab(Page page, const wchar_t* line) {
  fw::log::LogInfo(L"%s", line);
  if (!fold_.Tab()) return;
  fold_.Tab()->SelectItem(page);
  if (DuiLib::CContainerUI* container = fold_.Page(page)) CreateWebPanelByName(container);
  SwitchOnAnalysisPanel();
}

void SingleStockAnalysis::OnNewsTabClick() {
  OpenWebTab(kNews, L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：新闻 尝试打开分析面板");
}
void SingleStockAnalysis::OnNoticeTabClick() {
  OpenWebTab(kNotice, L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：公告 尝试打开分析面板");
}
void SingleStockAnalysis::OnReportTabClick() {
  OpenWebTab(kReport, L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：研报 尝试打开分析面板");
}

void SingleStockAnalysis::ShowBlockTradeTab() {
  // Meant for opening the page without a click on its tab, so the button has to be selected here
  // as well as the page.
  if (DuiLib::COptionUI* tab = fold_.Option(kSingleTabNames[kBlockTrade])) tab->Selected(true);
  if (fold_.Tab()) fold_.Tab()->SelectItem(kBlockTrade);
  SwitchOnAnalysisPanel();
}

void SingleStockAnalysis::OnSimpleAnalysisLayoutVisibleChanged(bool visible) {
  const int32_t market = panel_->GetStockSetcode();
  const std::wstring& code = panel_->GetStockCode();
  // Without a bound stock there is nothing to ask for. B shares are left out below, and hiding the
  // layout requests nothing either.
  if (market < 0 || code.empty()) {
    fw::log::LogWarning(L"[SingleStockPanel] OnSimpleAnalysisLayoutVisibleChanged setcode[%d], code[%s].", market, code);
    return;
  }
  if (stockcategory::Is_B_stock(static_cast<int16_t>(market), code)) {
    fw::log::LogDebug(L"[SingleStockPanel] b股没什么板块吧，不显示了。。。 setcode[%d], code[%s].", market, code);
    return;
  }
  if (visible) RequestMFlowByDay();
}

// ---- web pages -------------------------------------------------------------------------------

DuiLib::CControlUI* SingleStockAnalysis::CreateHeldControl() {
  return analysis_web::MakeSharedBrowser(this, kSingleOwner);
}

bool SingleStockAnalysis::CreateWebPanelByName(DuiLib::CContainerUI* page) {
  if (!page) return false;
  const std::wstring name = page->GetName().GetData();
  // A page with a child already has its content, so clicking its tab again neither rebuilds nor
  // reloads it. False therefore does not always mean a failure.
  if (name.empty() || page->GetCount() > 0) return false;
  const std::wstring url = BuildWebUrlByName(name);
  if (url.empty()) {
    fw::log::LogError(L"[SingleStockPanel] CreateWebPanelByName name[%s].", name);
    return false;
  }
  return analysis_web::AttachWebPanel(webHolder_.get(), page, name, url, this,
                                      L"[MarketXuanGuPanel] JSONCMD_TYPE_USER_BASE_INFO OnjsCallback 注册失败") != nullptr;
}

std::wstring SingleStockAnalysis::BuildWebUrlByName(const std::wstring& name) const {
  const SingleWebPage* page = SingleWebPageNamed(name);
  return page ? BuildAnalysisWebUrl(page->urlKey) : L"";
}

std::wstring SingleStockAnalysis::BuildAnalysisWebUrl(const wchar_t* key) const {
  analysis_url::DateRange dates;
  // The date range is used only as a pair; if either picker is missing, the address is built
  // without dates. This holds for the notice and report pages as well as the news.
  const bool withDates = newsStart_ && newsEnd_;
  if (withDates) {
    dates.start = newsStart_->GetText().GetData();
    dates.end = newsEnd_->GetText().GetData();
  }
  return analysis_url::StockPageUrl(key, panel_->GetStockSetcode(), panel_->GetStockCode(), withDates ? &dates : nullptr);
}

std::wstring SingleStockAnalysis::BuildF10Url() const {
  // The token is read at each call, so a page loaded earlier keeps the address made with the token
  // of that time.
  return analysis_url::F10Url(panel_->GetStockSetcode(), panel_->GetStockCode(), UserDataMgr::GetInstance().GetToken());
}

void SingleStockAnalysis::OnNewsDateChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring sender = msg.pSender->GetName().GetData();
  if (wcscasecmp(sender.c_str(), L"news_start_datetime") != 0 && wcscasecmp(sender.c_str(), L"news_end_datetime") != 0) {
    return;
  }
  IAnalysisWeb* web = SharedWeb();
  // The new dates go to whichever web page holds the shared browser now, not just to the news.
  // With no such page there is nothing to reload, and the next page opened reads the pickers
  // itself.
  const std::wstring name = analysis_web::CurrentPageName(webHolder_.get());
  if (!web || name.empty()) return;
  const std::wstring url = BuildWebUrlByName(name);
  if (!url.empty()) web->LoadUrl(AppendDateParam(url));
}

void SingleStockAnalysis::LoadF10IfNeeded() {
  // Loads once per refresh: the flag stays set until RefreshStock clears it. It is set when the
  // load is started, not when it succeeds, so a failed load is not repeated here.
  if (f10Loaded_ || !f10Web_) return;
  f10Web_->LoadUrl(BuildF10Url());
  f10Loaded_ = true;
}

void SingleStockAnalysis::RequestStockLists() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // A client set in web_ takes precedence over the shared instance.
  DataWeb* web = web_ ? web_ : DataWeb::GetInstance();
  // The lists' answers come back through the UI loop: without one they would arrive on the
  // web client's worker, where this panel may not be touched.
  if (!web || !panel_->IsBound() || !async_task::AppLoops::ready()) return;
  // A new serial makes earlier answers stale. If request 4 is still under way when the stock
  // changes, the expected serial becomes 5 and the block-trade answer carrying 4 is dropped.
  ++listSerial_;
  CParamTemplate params;
  params.SetParam(L"STOCKCODE", ZxgStockKey(panel_->GetStockSetcode(), panel_->GetStockCode()).c_str());
  auto owned = [&](const wchar_t* key) {
    HttpRequestOwnedInfo request;
    // NewRequest fills only the base part; the owner and serial are then added so that the answer
    // can be matched.
    static_cast<HttpRequestInfo&>(request) = web->NewRequest(key, params);
    request.requestOwner = listOwner_;
    request.requestSerial = listSerial_;
    return request;
  };
  // The expected owner and serial are recorded before anything is sent, so an answer cannot arrive
  // ahead of them.
  SetHolderRequest(listOwner_, listSerial_);
  SetBlockTradeRequest(listOwner_, listSerial_);
  web->GetStockHolderList(owned(L"IDR_URL_GET_STOCK_HOLDER_LIST"));
  web->GetBlockTradeList(owned(L"IDR_URL_GET_BLOCK_TRADE_LIST"));
}

void SingleStockAnalysis::RefreshStock(uint16_t period) {
  // On the stock-info period the F10 page is visible work and loads at once. On another period the
  // flag is cleared instead, so that LoadF10IfNeeded fetches the page for the new stock when it is
  // next called.
  if (period == kStockInfoPeriod && f10Web_) {
    f10Web_->LoadUrl(BuildF10Url());
    f10Loaded_ = true;
  } else {
    f10Loaded_ = false;
  }
  ShowIndustryButton(L"level1_btn_swej_hycatefory");
  ShowIndustryButton(L"level1_btn_swej_hycatefory3");
  RequestStockLists();
}

void SingleStockAnalysis::ReloadCurrentPage() {
  IAnalysisWeb* web = SharedWeb();
  const std::wstring name = analysis_web::CurrentPageName(webHolder_.get());
  if (!web || name.empty()) return;
  // Builds the address again, so the page follows a changed stock or date range; the reconnect
  // path below merely repeats the loaded address.
  const std::wstring url = BuildWebUrlByName(name);
  if (!url.empty()) web->LoadUrl(url);
}

void SingleStockAnalysis::OnNetStatusChanged(bool connected) {
  if (!connected) return;
  const int page = fold_.CurrentPage();
  IAnalysisWeb* web = SharedWeb();
  // The range test relies on news, notice and report being consecutive Page values. The other
  // pages hold no shared browser to reload.
  if (web && page >= kNews && page <= kReport) {
    fw::log::LogInfo(L"[SingleStockPanel][NetStatusChanged]断线重连重新加载底部资讯!!!");
    web->Reload();
  }
}

// ---- page commands ---------------------------------------------------------------------------

void SingleStockAnalysis::ShowPopup(const std::wstring& title, const std::wstring& url) {
  analysis_web::ShowInWindowPopup(panel_->GetManager(), title, url);
}

// Handles the list and popup commands and then passes them, like commands it does not know, to the
// base class. An empty, refused or unparsable request returns early and does not reach the base.
void SingleStockAnalysis::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (info.cmdline == cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_ZX_INFO_LIST)) {
    const NewsPageUrl url = ReadNewsPageUrl(info.jsoncode);
    if (url.kind == NewsPageUrlKind::kEmpty) {
      fw::log::LogError(L"[SingleStockPanel] info.cmdline == \"open.zx - info - list\", url is empty, json[%s].",
                        Utf8ToWide(fw::log::RedactBody(info.jsoncode)));
      return;
    }
    if (url.kind == NewsPageUrlKind::kRefused) {
      fw::log::LogWarning(L"[SingleStockPanel] open.zx-info-list: not an http(s) address, dropped: [%s].",
                          Utf8ToWide(fw::log::RedactUrl(url.url)));
      return;
    }
    DuiLib::CControlUI* owner = control ? control->GetParent() : nullptr;
    // The caption depends on the page that holds the calling browser: a parent named st_notice_web
    // gives the notice caption. An unknown or missing parent leaves the caption template empty.
    const SingleWebPage* page = owner ? SingleWebPageNamed(owner->GetName().GetData()) : nullptr;
    CParamTemplate caption;
    caption.SetParam(L"NAME", panel_->GetStockName().c_str());
    caption.SetParam(L"CODE", panel_->GetStockCode().c_str());
    const std::wstring text = page ? StringBundle::GetText(AnsiToWide(page->captionKey)) : L"";
    // The name and code must be set before this call, which puts them into the template.
    caption.Expand(text.c_str());
    ShowPopup(caption.result(), Utf8ToWide(url.url));
  } else if (info.cmdline == cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_WEB)) {
    const OpenWebCommand command = ReadOpenWebCommand(info.jsoncode);
    if (command.kind == OpenWebKind::kUnparsable) {
      fw::log::LogWarning(L"[WebLayoutPanel][OnjsCallback]unparsable json! %s", Utf8ToWide(fw::log::RedactBody(info.jsoncode)));
      return;
    }
    if (command.kind == OpenWebKind::kRefused) {
      fw::log::LogWarning(L"[SingleStockPanel] open.web: not an http(s) address, dropped: [%s].",
                          Utf8ToWide(fw::log::RedactUrl(command.url)));
      return;
    }
    // A request of kind kNone opens nothing but is still passed on below.
    if (command.kind == OpenWebKind::kPopup) ShowPopup(Utf8ToWide(command.title), Utf8ToWide(command.url));
  }
  ++passedOn_;
  CJsDialogHandlerBase::OnjsCallback(info, control);
}

// ---- lists -----------------------------------------------------------------------------------

void SingleStockAnalysis::OnStockHolderListRsp(int success, const data_web_signal::GetStockHolderListRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // The success flag goes along to the holder lists; the block-trade handler below does not read
  // its own.
  holders_.OnStockHolderListRsp(success, reply);
}

void SingleStockAnalysis::OnBlockTradeListRsp(int, const data_web_signal::GetBlockTradeListRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Drops answers meant for another area or an earlier request, and answers that come before the
  // area is prepared.
  if (reply.requestOwner != blockTradeOwner_ || reply.requestSerial != blockTradeSerial_ || !fold_.IsPrepared()) return;
  // Page 1 is shown for an empty list and page 0 for one with trades, whatever the reason the list
  // is empty.
  if (auto* pages = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"stock_bt_tab"))) pages->SelectItem(reply.list.empty() ? 1 : 0);
  blockTrades_ = reply.list;
  if (auto* grid = dynamic_cast<CGridCtrlUI*>(Find(L"grid_block_trade"))) {
    // The model takes its own copy of the trades, so replacing blockTrades_ later does not change
    // the rows on display.
    if (GridCtrl* inner = grid->GetGrid()) inner->setDataModel(new GridModelBlockTrade(blockTrades_), true, 1);
    grid->Invalidate();
  }
}

void SingleStockAnalysis::ShowIndustryButton(const wchar_t* name) {
  DuiLib::CControlUI* button = Find(name);
  if (!button) return;
  button->OnNotify.Add(this, [this](void* param) { return OnIndustryButtonNotify(param); });
  data_center::BlockFileData& blocks = data_center::CPTDBEngine::GetInstance()->Blocks();
  std::vector<data_center::BlockInfo> owners;
  // Goes from the stock to the codes of its blocks and from those codes to the block records,
  // whose names the button shows.
  blocks.GetBlocksByCode(static_cast<int16_t>(panel_->GetStockSetcode()), WideToAnsi(panel_->GetStockCode()), owners);
  std::vector<std::string> codes;
  for (const data_center::BlockInfo& block : owners) codes.push_back(block.code);
  std::vector<data_center::BlockInfo> records;
  if (!codes.empty()) blocks.GetBlksByBlkCodes(codes, records);
  for (const data_center::BlockInfo& block : records) {
    // The first block of the second industry level wins; blocks of other kinds are passed over.
    if (blocks.GetBlockType(block.code) != kSecondLevelIndustry) continue;
    // OnIndustryButtonNotify reads the code from the user data and the name from the text, so both
    // must be set together.
    button->SetUserData(AnsiToWide(block.code).c_str());
    button->SetText(AnsiToWide(block.name).c_str());
    button->SetVisible(true);
    return;
  }
  // Hides the button when no such block is found, so that it does not go on showing the previous
  // stock's industry.
  button->SetVisible(false);
}

bool SingleStockAnalysis::OnIndustryButtonNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender) return false;
  if (msg->sType == DUI_MSGTYPE_CLICK) {
    DuiLib::CPaintManagerUI* manager = panel_->GetManager();
    global::IPageTagHandler* handler = manager ? duilib_base::GetMainPanelHandler(manager->GetPaintWindow()) : nullptr;
    // The handler is looked up at click time from the panel's window; without a manager or handler
    // the click does nothing.
    if (handler) {
      handler->ShowBlockStock(msg->pSender->GetUserData().GetData(), msg->pSender->GetText().GetData(), 0, 0,
                              kKeepPeriod, {});
    }
  }
  return true;
}

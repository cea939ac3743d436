/*
 * Runs the decision stock-pool pages: a web view whose messages fill a paged stock list with
 * charts, steered by the page's DecisionMember row. OwnCommand reads a message into content_ and
 * shown_, copies the list to full_ and sends the member's list_ready notification, which
 * OnOwnNotify answers with ShowStockList and FillStockPage. A search replaces shown_ alone, so
 * clearing it can restore the list from full_. start_, the index of the first item on the current
 * page, is shared by paging, refresh and the page label. Controls are bound as optional roles, so
 * code that uses them checks for null first.
 */
#include "panels/market/overview/decision/decision_page.h"

#include <cwchar>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_defs.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/usage_report.h"
#include "shell/page_tag_handler.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_services.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"

namespace decision_pool {

namespace {

// Translates a member's row into the description the kit builds a web page from. It works on the
// constructor's parameter because the base class needs the result before member_ is initialised.
webpages::WebPageSpec WebSpecOf(const DecisionMember& member) {
  webpages::WebPageSpec spec;
  spec.name = member.name;
  spec.container = member.container;
  spec.layout = member.layout;
  spec.build_failure = member.failure_text;
  spec.web_control = member.web_control;
  spec.tag = member.tag;
  for (cefrel::JSONCMD_TYPE command : member.commands) spec.commands.push_back({command});
  spec.url_key = member.url_key;
  spec.params = member.url_params;
  // A window the article opens is cancelled, and the default handling opens stocks through
  // the main window's page-tag handler.
  spec.popup_handler = false;
  spec.owner_window = false;
  return spec;
}

// The parent whose name tells which list a row belongs to.
DuiLib::CControlUI* ListOfRow(DuiLib::CControlUI* row) {
  // Either cast gives null when the sender is no list row or its owner is no control, so callers
  // can pass any message sender.
  auto* element = dynamic_cast<DuiLib::IListItemUI*>(row);
  return element ? dynamic_cast<DuiLib::CControlUI*>(element->GetOwner()) : nullptr;
}

// Item messages reach the page's map from any list in it, so the list is recognised by name,
// ignoring case. Null counts as some other list.
bool IsStockList(DuiLib::CControlUI* list) {
  return list && wcscasecmp(list->GetName().GetData(), L"stock_info_list") == 0;
}

// Returns null when the layout cannot be built. The row has no parent yet; it belongs to the
// caller until it is added to a list.
DuiLib::CControlUI* BuildRow(const wchar_t* layout) {
  DuiLib::CDialogBuilder builder;
  return builder.Create(layout, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// The shown-since time and its report. The kit keeps it with the page's feeds: a page destroyed
// while shown reports after its own members have gone.
struct DecisionPoolPage::Visit {
  // Read by Hide, which can run after the page's own members are gone, so the row pointed to has
  // to outlast the page.
  const DecisionMember* member = nullptr;
  int64_t since = 0;
  void Show() { since = webpages::UsageNow(); }
  void Hide() const { webpages::SendUsage(member->usage_module, member->usage_event, since, webpages::UsageNow()); }
};

// Binds one receiver to one of two answer kinds, both of which end in OnSearchResult. The choice
// is made once, by the member's kind, and has to agree with the request OnSearch sends: a hot-spot
// page that sent a stock-pool search would wait for the wrong answer.
struct DecisionPoolPage::Search {
  using Receiver = ui_data::WebAnswerReceiver<data_web_signal::GetJueceStockSearchResultRsp>;
  explicit Search(DecisionPoolPage* page)
      : receiver(page->member_.kind == PoolKind::kHotSpot
                     ? Receiver(ui_data::web_answers::GetJrfkStockSearchResult{},
                                [page](bool ok, const auto& reply) { page->OnSearchResult(ok, reply); })
                     : Receiver(ui_data::web_answers::GetStrategyStockPoolStockSearchResult{},
                                [page](bool ok, const auto& reply) { page->OnSearchResult(ok, reply); })) {}
  Receiver receiver;
};

DUI_BEGIN_MESSAGE_MAP(DecisionPoolPage, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_CLICK_CTRNAME(L"page_up_btn", DecisionPoolPage::OnPageUp)
DUI_ON_CLICK_CTRNAME(L"page_down_btn", DecisionPoolPage::OnPageDown)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMACTIVATE, DecisionPoolPage::OnItemActivate)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMRCLICK, DecisionPoolPage::OnItemRClick)
DUI_ON_CLICK_CTRNAME(L"search_btn", DecisionPoolPage::OnSearch)
DUI_ON_CLICK_CTRNAME(L"clear_search_btn", DecisionPoolPage::OnClearSearch)
DUI_END_MESSAGE_MAP()

DecisionPoolPage::DecisionPoolPage(const PageCreateContext& context, const DecisionMember& member)
    : KitPageOn(context, WebSpecOf(member)),
      member_(member),
      menu_(
          this, [this](int16_t market, const std::wstring& code, const std::wstring&) { OpenStock(market, code); },
          [this] { RefreshStockPage(); }),
      visit_(std::make_shared<Visit>()) {
  visit_->member = &member_;
  // Registered for the whole life of the page, not just while it is shown, so OnShortCut checks
  // visibility itself. The destructor removes it under the same condition.
  if (member_.f1_opens) ShortcutMgr::GetInstance()->RegisterShortcutHandler(kF1Shortcut, this, nullptr);
  // Search reads member_ and calls back into the page, so it is made once the members are in
  // place.
  search_ = std::make_unique<Search>(this);
}

// Withdraws what holds a plain pointer to the page: the shortcut handler, the watch-list signal
// and the receiver's callbacks. After this no search answer can call into a page that is being
// destroyed.
DecisionPoolPage::~DecisionPoolPage() {
  if (member_.f1_opens) ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(kF1Shortcut, this);
  GetZxgStockChangedSignal().disconnect(this);
  search_.reset();
}

// Every role is optional, so a layout may lack any of these controls and the page still builds.
// The last three are asked for only where the member uses them; the hot-spot page, for one, binds
// no fchart.
std::vector<page_kit::RoleBinding> DecisionPoolPage::PageRoles() {
  std::vector<page_kit::RoleBinding> roles = {
      page_kit::OptionalRole("list", L"stock_info_list", &list_),
      page_kit::OptionalRole("page_label", L"page_info_label", &page_label_),
      page_kit::OptionalRole("page_up", L"page_up_btn", &page_up_),
      page_kit::OptionalRole("page_down", L"page_down_btn", &page_down_),
      page_kit::OptionalRole("search_edit", L"search_edit", &search_edit_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("list_tab", member_.list_tab, &list_tab_),
  };
  if (member_.charts_follow_row) roles.push_back(page_kit::OptionalRole("fchart", L"fchart", &fchart_));
  if (member_.outer_tab) roles.push_back(page_kit::OptionalRole("outer_tab", member_.outer_tab, &outer_tab_));
  if (member_.paging_layout) roles.push_back(page_kit::OptionalRole("paging", L"page_info_layout", &paging_layout_));
  return roles;
}

bool DecisionPoolPage::InitPage() {
  // The base listens on the same source under the page's own address.
  OnNotify.Add(&content_, [this](void* param) { return OnOwnNotify(param); });
  // On these pages selecting a row drives both charts. The hot-spot page does not listen, since
  // its chart shows the block and not the selected stock.
  if (list_ && member_.charts_follow_row) list_->OnNotify.Add(this, [this](void* param) { return OnListNotify(param); });
  BindChart(fchart_, kIntradayPeriod);
  BindChart(kchart_, kDayPeriod);
  // Before the first list arrives the page shows as waiting. With an outer tab its page 1 does
  // that and the list tab can already stand on the list; without one the list tab itself has to
  // show its waiting page.
  if (outer_tab_) outer_tab_->SelectItem(1);
  if (list_tab_) {
    if (outer_tab_) list_tab_->SelectItem(0);
    else list_tab_->SelectItem(1);
  }
  if (paging_layout_) paging_layout_->SetVisible(false);
  menu_.SetList(list_);
  GetZxgStockChangedSignal().connect(this, &DecisionPoolPage::OnZxgStockChanged);
  // The charts' visibility follows the page in the base; here the refresh and the timing.
  Follow([this] { RefreshStockPage(); }, [] {});
  Visit* visit = visit_.get();
  // The callbacks hold a plain pointer to the Visit; handing over visit_ as well is what keeps
  // that object alive for them.
  Follow([visit] { visit->Show(); }, [visit] { visit->Hide(); }, visit_);
  return true;
}

// True means the command is finished with, false leaves it to the default handling. The open-stock
// command a hot-spot page also registers takes the second way.
bool DecisionPoolPage::OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) {
  (void)web;
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager || !manager->GetPaintWindow()) return true;  // dropped: a page without a window takes no call
  if (info.cmdline != cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_USERINFO)) return false;
  bool cut = false;
  const PoolMessageEnd end = ReadPoolMessage(member_, info.jsoncode, &content_, &shown_, &cut);
  if (cut) {
    fw::log::LogWarning(L"%s user.info lists more than %d stocks: the rest are dropped", member_.tag,
                        static_cast<int>(kMaxPoolStocks));
  }
  if (end == PoolMessageEnd::kAbandoned) {
    fw::log::LogWarning(L"%s user.info holds a value of the wrong kind", member_.tag);
    return false;
  }
  // full_ is set before the notification goes out, so it already matches the new list when the
  // handlers run. Any other ending that is not abandoned is consumed without touching the list on
  // screen.
  if (end == PoolMessageEnd::kListed) {
    full_ = shown_;
    manager->SendNotify(this, member_.list_ready, 0, 0);
  }
  return true;
}

// Reacts only to messages the page itself sent; those other than list_ready may belong to the
// context menu. Returning true lets the other listeners on the same source run, while false would
// stop the chain.
bool DecisionPoolPage::OnOwnNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this) return true;
  if (msg->sType == member_.list_ready) ShowStockList();
  else menu_.OnNotify(*msg);
  return true;
}

bool DecisionPoolPage::OnListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != list_ || msg->sType != DUI_MSGTYPE_ITEMSELECT) return true;
  int16_t market = 0;
  std::wstring code;
  // wParam is the index of the selected row. With no such row StockOfRow fails and the charts keep
  // the stock they had.
  if (StockOfRow(list_->GetItemAt(static_cast<int>(msg->wParam)), &market, &code)) SetChartStock(market, code);
  return true;
}

void DecisionPoolPage::SelectListTab(int page) {
  if (list_tab_) list_tab_->SelectItem(page);
}

// Puts shown_ on screen from its first page, or the empty page of the list tab if there is nothing
// to show. The hot-spot page also has to leave the waiting page of its outer tab, and does nothing
// unless all four of its controls exist.
void DecisionPoolPage::ShowStockList() {
  if (member_.kind == PoolKind::kHotSpot) {
    if (!list_ || !kchart_ || !outer_tab_ || !list_tab_) return;
    outer_tab_->SelectItem(0);
    if (shown_.empty()) return SelectListTab(2);
    SelectListTab(0);
    return FillStockPage(-1, true);
  }
  if (!list_tab_) return;
  // The empty case returns before FillStockPage, so the old rows stay in the list behind the empty
  // page until the next fill removes them.
  if (shown_.empty()) {
    SelectListTab(2);
    if (paging_layout_) paging_layout_->SetVisible(false);
    return;
  }
  SelectListTab(0);
  if (paging_layout_) paging_layout_->SetVisible(true);
  FillStockPage(-1, true);
}

// Rebuilds the rows of one page. A negative start means the top of the list. With an empty shown_
// it only removes the rows: start_ and the page label stay as they were, which is why OnSearch
// resets the label or hides the paging layout itself.
void DecisionPoolPage::FillStockPage(int start, bool select_first) {
  if (!list_) return;
  if (member_.kind == PoolKind::kHotSpot) {
    if (!kchart_) return;
    // The chart follows the block of the last message, whatever page or search result the list
    // shows, even an empty one.
    kchart_->SetStock(kBlockMarket, AnsiToWide(content_.block_code), true, kNewestDate, 0);
  }
  list_->RemoveAll();
  if (shown_.empty()) return;
  start_ = start < 0 ? 0 : start;
  const size_t first = static_cast<size_t>(start_);
  // The last page may be short: with 23 items, a page size of 10 and start_ 20, end is min(23, 30)
  // = 23 and three rows are made.
  const size_t end = std::min(shown_.size(), first + static_cast<size_t>(member_.page_size));
  for (size_t i = first; i < end; ++i) {
    PoolItem& item = shown_[i];
    // The number runs through the whole list, not the page: the first row of the third page of ten
    // is 21. It is written into shown_ itself, as item is a reference.
    item.extraNumber = static_cast<int32_t>(i + 1);
    DuiLib::CControlUI* row = BuildRow(member_.row_layout);
    if (!row) continue;
    FillStockItem(row, item);
    if (member_.security_id_rows) {
      // Writes the security id as decimal text: market 1 and code 600519 give "100" and "600519",
      // so "100600519". The sum works out only for six-digit codes. StockOfRow has to read back
      // exactly this form.
      row->SetUserData((std::to_wstring(item.market * 100) + AnsiToWide(item.code)).c_str());
      // Going through uint32_t keeps the tag to 32 bits, with no sign extension where UINT_PTR is
      // wider.
      row->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(item.id)));
    } else {
      row->SetUserData(AnsiToWide(item.code).c_str());
      row->SetTag(static_cast<UINT_PTR>(item.market));
    }
    list_->Add(row);
  }
  // Selecting the row raises the item-select message, which sets the charts on pages that follow
  // the row. The false leaves the keyboard focus where it is.
  if (select_first) list_->SelectItem(0, false);
  UpdatePageInfo();
}

// Fills one row in two passes: first it makes sure that every label of the member exists, then it
// writes them. A row whose layout lacks one of them is left as built, not half filled.
void DecisionPoolPage::FillStockItem(DuiLib::CControlUI* row, const PoolItem& item) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager) return;
  std::vector<DuiLib::CControlUI*> labels;
  for (const wchar_t* name : member_.row_labels) {
    DuiLib::CControlUI* label = manager->FindSubControlByName(row, name);
    if (!label) return;
    labels.push_back(label);
  }
  const auto label = [&](const wchar_t* name) { return manager->FindSubControlByName(row, name); };
  auto* engine = data_center::CPTDBEngine::GetInstance();
  label(L"num")->SetText(std::to_wstring(item.extraNumber).c_str());
  label(L"code")->SetText(AnsiToWide(item.code).c_str());
  data_center::MarketCodeInfo found;
  // When the code table does not know the stock, the text from the row layout stays.
  if (engine->GetMarketCodeInfo(item.market, item.code, found)) label(L"name")->SetText(AnsiToWide(found.sName).c_str());
  switch (member_.kind) {
    case PoolKind::kHotSpot: {
      data_center::MarketCodeInfo block;
      if (engine->GetMarketCodeInfo(kBlockMarket, item.blockCode, block))
        label(L"fkConcept")->SetText(AnsiToWide(block.sName).c_str());
      label(L"date")->SetText(AnsiToWide(item.publishDate).c_str());
      break;
    }
    case PoolKind::kColumn:
      // Only a column has a subject name; the nature and the date are shared with the value
      // strategy, hence the fall-through.
      label(L"subjectName")->SetText(AnsiToWide(item.themeName).c_str());
      [[fallthrough]];
    case PoolKind::kValue:
      label(L"subjectNature")->SetText(AnsiToWide(item.themeType).c_str());
      label(L"date")->SetText(AnsiToWide(item.poolPublishDate).c_str());
      break;
  }
  IGridWatchList* watch_list = GetGridWatchList();
  // Without a watch list the stock counts as not watched, so both labels still get a definite
  // colour.
  const bool watched = watch_list && watch_list->IsInZxg(item.market, AnsiToWide(item.code), -1);
  for (const wchar_t* coloured : {L"name", L"code"}) {
    if (auto* text = dynamic_cast<DuiLib::CLabelUI*>(label(coloured)))
      text->SetTextColor(watched ? kWatchedColour : kUnwatchedColour);
  }
}

void DecisionPoolPage::UpdatePageInfo() {
  if (!page_label_) return;
  const bool buttons = page_up_ && page_down_;
  if (shown_.empty()) {
    page_label_->SetText(L"---/---");
    if (buttons) {
      page_up_->SetEnabled(false);
      page_down_->SetEnabled(false);
    }
    return;
  }
  const int size = member_.page_size;
  // Rounds up: 23 items at 10 a page give (23 + 9) / 10 = 3 pages.
  const int pages = (static_cast<int>(shown_.size()) + size - 1) / size;
  // Also rounds up, from the 1-based number of the first item: start_ 20 gives 21 / 10 = 2 plus 1
  // for the remainder, so page 3, and start_ 0 gives page 1.
  const int current = (start_ + 1) / size + ((start_ + 1) % size != 0 ? 1 : 0);
  const std::wstring text = std::to_wstring(current) + L"/" + std::to_wstring(pages);
  // The buttons depend on the same two numbers as the text, so an unchanged text leaves them alone
  // too.
  if (text == page_label_->GetText().GetData()) return;
  page_label_->SetText(text.c_str());
  if (buttons) {
    // On a single page, "1/1", both buttons are disabled.
    page_up_->SetEnabled(current != 1);
    page_down_->SetEnabled(current != pages);
  }
}

// Rebuilds the current page so that names and watch colours are read afresh. The selection is
// noted first because FillStockPage removes the rows and the selection with them; selecting the
// index again also sets the charts again on pages that follow the row.
void DecisionPoolPage::RefreshStockPage() {
  if (!list_) return;
  const int selected = list_->GetCurSel();
  FillStockPage(start_, false);
  list_->SelectItem(selected, false);
}

void DecisionPoolPage::OnPageUp(DuiLib::TNotifyUI&) {
  // Keeps start_ from going below zero when a click arrives on the first page.
  if (start_ < member_.page_size) return;
  start_ -= member_.page_size;
  FillStockPage(start_, true);
}

void DecisionPoolPage::OnPageDown(DuiLib::TNotifyUI&) {
  // Stops where the next page would be empty: with 20 items at 10 a page and start_ 10, the sum
  // reaches 20 and nothing moves.
  if (start_ + member_.page_size >= static_cast<int>(shown_.size())) return;
  start_ += member_.page_size;
  FillStockPage(start_, true);
}

// Reverses what FillStockPage stored in the row, in whichever of the two forms the member uses. On
// false the outputs are untouched, so callers must not use them.
bool DecisionPoolPage::StockOfRow(DuiLib::CControlUI* row, int16_t* market, std::wstring* code) const {
  if (!row) return false;
  const std::wstring data = row->GetUserData().GetData();
  if (!member_.security_id_rows) {
    *market = static_cast<int16_t>(row->GetTag());
    *code = data;
    return true;
  }
  wchar_t* end = nullptr;
  const long long id = std::wcstoll(data.c_str(), &end, 10);
  // Text after the digits, or an id beyond 32 bits, names no stock. Empty data needs its own test,
  // since the parse ends at the terminator there too and would pass as id 0.
  if (data.empty() || *end != L'\0' || id < INT32_MIN || id > INT32_MAX) return false;
  const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(static_cast<int32_t>(id));
  *market = stock.market;
  *code = AnsiToWide(stock.code);
  return true;
}

void DecisionPoolPage::SetChartStock(int16_t market, const std::wstring& code) {
  // Needs both charts, so it changes nothing on a page that has only the kchart.
  if (!kchart_ || !fchart_) return;
  kchart_->SetStock(market, code, true, kNewestDate, 0);
  fchart_->SetStock(market, code, true, kNewestDate, 0);
}

void DecisionPoolPage::OnItemActivate(DuiLib::TNotifyUI& msg) {
  // Activations from other lists on the page are ignored.
  if (!IsStockList(ListOfRow(msg.pSender))) return;
  int16_t market = 0;
  std::wstring code;
  if (StockOfRow(msg.pSender, &market, &code)) OpenStock(market, code);
}

// Rows that hold a plain code and market go to the menu as they are. Rows that hold a security id
// are decoded here first, and the menu is given the stock itself.
void DecisionPoolPage::OnItemRClick(DuiLib::TNotifyUI& msg) {
  if (!member_.security_id_rows) {
    menu_.ShowForListItem(msg, L"stock_info_list");
    return;
  }
  if (!IsStockList(ListOfRow(msg.pSender))) return;
  int16_t market = 0;
  std::wstring code;
  if (!StockOfRow(msg.pSender, &market, &code)) return;
  menu_.Show(market, WideToAnsi(code), std::string(), msg.ptMouse.x, msg.ptMouse.y, {HQRowIndex{market, code, L""}});
}

bool DecisionPoolPage::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) {
  // Acts on the release of the key, so holding it down does not open the stock again and again. A
  // page that has no window or is not on screen ignores the key.
  if (id == kF1Shortcut && released && GetManager() && IsShownOnScreen()) OpenSelectedStock();
  return true;
}

void DecisionPoolPage::OpenSelectedStock() {
  if (!list_) return;
  int16_t market = 0;
  std::wstring code;
  // With nothing selected the index is -1, GetItemAt gives null and StockOfRow turns it down, so
  // no stock is opened.
  if (StockOfRow(list_->GetItemAt(list_->GetCurSel()), &market, &code)) OpenStock(market, code);
}

void DecisionPoolPage::OpenStock(int16_t market, const std::wstring& code) {
  // The main window the page is in; the default one for a page in no window.
  DuiLib::CPaintManagerUI* manager = GetManager();
  HWND window = manager ? ::GetAncestor(manager->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = window ? FindPageTagHandler(window) : nullptr;
  if (!handler) handler = PageTagHandler();
  if (!handler) return;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailJPJLEnterCommand(&command);
  // The handler takes ownership of the command and returns an id for it; ShowSingleStock below
  // passes that id on, so this call has to come first.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  fw::log::LogInfo(L"%s OpenStock enter id[%d]", member_.tag, id);
  handler->ShowSingleStock(market, code, std::wstring(), id, 0, 18, global::ZBConfigs());
}

// Takes the whole text as a code and accepts it if either market lists it as an A share, trying
// market 1 before market 0. The engine is asked in the local code page, the category check in wide
// text.
bool DecisionPoolPage::NamesAStock(const std::wstring& typed) const {
  auto* engine = data_center::CPTDBEngine::GetInstance();
  const std::string code = WideToAnsi(typed);
  for (int16_t market : {int16_t{1}, int16_t{0}}) {
    if (engine->IsStockCodeExist(market, code) && stockcategory::Is_A_stock(market, typed)) return true;
  }
  return false;
}

void DecisionPoolPage::OnSearch(DuiLib::TNotifyUI&) {
  if (!list_) return;
  // The old page numbers are taken down before the search starts, as they would not fit its
  // result. They come back when a result with items is shown.
  if (member_.kind == PoolKind::kHotSpot) {
    if (page_label_) page_label_->SetText(L"---/---");
  } else if (paging_layout_) {
    paging_layout_->SetVisible(false);
  }
  if (!search_edit_) return;
  const std::wstring typed = search_edit_->GetText().GetData();
  // Text that names no stock is answered here with an empty list and no request. full_ is kept, so
  // clearing the search still brings the whole list back.
  if (!NamesAStock(typed)) {
    if (!list_tab_) return;
    shown_.clear();
    if (member_.kind == PoolKind::kHotSpot) {
      SelectListTab(0);
      // The hot-spot page shows this as an empty list on the list tab, while the others switch to
      // the tab's empty page through ShowStockList.
      FillStockPage(-1, true);
    } else {
      ShowStockList();
    }
    return;
  }
  // The waiting page stays up until OnSearchResult replaces it.
  SelectListTab(1);
  DataWeb& web = *DataWeb::GetInstance();
  const int32_t product = UserDataMgr::GetInstance().product_id;
  HttpRequestInfo request;
  switch (member_.kind) {
    case PoolKind::kHotSpot:
      request = strategy_requests::JrfkStockSearch(web, typed, content_.article_type);
      break;
    case PoolKind::kColumn:
      request = strategy_requests::StockPoolSearch(web, typed, product, content_.product_column_id,
                                                   std::to_wstring(content_.column_id));
      break;
    case PoolKind::kValue:
      request = strategy_requests::StockPoolSearch(web, typed, product, content_.product_column_id, L"");
      break;
  }
  // Only the reply to the last search is shown.
  if (search_id_ != 0) search_->receiver.Forget(search_id_);
  search_id_ = request.id;
  // The id is announced before the request is sent, so even a very quick answer finds the receiver
  // waiting.
  search_->receiver.Expect(search_id_);
  // Each call has to match the answer kind the Search constructor picked for this member.
  if (member_.kind == PoolKind::kHotSpot) web.GetJrfkStockSearchResult(request);
  else web.GetStrategyStockPoolStockSearchResult(request);
}

void DecisionPoolPage::OnSearchResult(bool ok, const data_web_signal::GetJueceStockSearchResultRsp& reply) {
  (void)ok;  // a failed search arrives with an empty list; the identifier decides
  if (!list_tab_ || reply.id != search_id_) return;
  // Only the visible list changes; full_ still holds the list of the last message for
  // OnClearSearch.
  shown_ = reply.items;
  if (member_.kind == PoolKind::kHotSpot) {
    SelectListTab(0);
    FillStockPage(-1, true);
  } else {
    ShowStockList();
  }
}

void DecisionPoolPage::OnClearSearch(DuiLib::TNotifyUI&) {
  if (search_edit_) search_edit_->SetText(L"");
  // Restores from memory without asking the service, then starts again at the first page.
  shown_ = full_;
  ShowStockList();
}

void DecisionPoolPage::OnZxgStockChanged(int kind, int extra, int plate) {
  (void)extra;
  (void)plate;
  // Only this kind of change leads to a rebuild, which recolours the names and codes of the rows
  // on the current page.
  if (kind == 0) RefreshStockPage();
}

// Each page class only fixes its type number. The lookup is dereferenced at once, so the number
// must have a row in DecisionMembers.
MarketJueceJrfkPanel::MarketJueceJrfkPanel(const PageCreateContext& context)
    : DecisionPoolPage(context, *FindDecisionMember(17)) {}
MarketJueceCbjjPanel::MarketJueceCbjjPanel(const PageCreateContext& context)
    : DecisionPoolPage(context, *FindDecisionMember(52)) {}
MarketJueceGsxtPanel::MarketJueceGsxtPanel(const PageCreateContext& context)
    : DecisionPoolPage(context, *FindDecisionMember(18)) {}
MarketJueceJzclPanel::MarketJueceJzclPanel(const PageCreateContext& context)
    : DecisionPoolPage(context, *FindDecisionMember(22)) {}

// The numbers here must be the ones the constructors above look up; otherwise a page type would
// open with another member's row. The result is the sum of what the four registrations return.
int RegisterDecisionPages() {
  return page_kit::RegisterKitPage<MarketJueceJrfkPanel>(17) + page_kit::RegisterKitPage<MarketJueceCbjjPanel>(52) +
         page_kit::RegisterKitPage<MarketJueceGsxtPanel>(18) + page_kit::RegisterKitPage<MarketJueceJzclPanel>(22);
}

}  // namespace decision_pool

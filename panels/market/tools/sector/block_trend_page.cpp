/*
 * Runs a page of sector cells, style index rows, leading stocks and a comment renewed by a
 * countdown. Creation sends four web requests; their replies are stored, and the first good
 * comment draws everything that has arrived. Showing the page starts the quotes and, once the
 * first comment reply is in, the countdown, while hiding stops both. Style index quotes go
 * straight into their rows; a full-market push makes the page read the store again. Show and hide
 * reach the page through alive_, which the destructor clears.
 */
#include "panels/market/tools/sector/block_trend_page.h"

#include <cstdio>
#include <cwchar>
#include <utility>

#include "base/text/encoding.h"
#include "charts/common/price_color.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/sector/clipboard_text.h"
#include "panels/market/tools/sector/sector_cells.h"
#include "panels/market/tools/tool_stock_opener.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/polygon_label_ui.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"

namespace {

namespace structs = data_center::structs;
using namespace data_web_signal;

constexpr const wchar_t* kStyleItem =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\block_trend_dapan_trend_list_item.xml";
constexpr const wchar_t* kStockItem =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\block_trend_single_stock_trend_list_item.xml";
constexpr const wchar_t* kIndustryType = L"行业板块";
constexpr const wchar_t* kConceptType = L"概念板块";
constexpr DWORD kInvalidGrey = 0xFFBCBFC4;
constexpr DWORD kRisingPart = 0xFFEA2827;
constexpr DWORD kFlatPart = 0xFF666666;
constexpr DWORD kFallingPart = 0xFF61C869;
// The member counts of an index's quote.
constexpr int kFlatCount = 1;
constexpr int kRisingCount = 3;
constexpr int kFallingCount = 4;

struct StyleRowSpec {
  int market;
  const char* code;
  const wchar_t* text_key;
  const wchar_t* style;
};
// The code alone is the key of m_styleRows, so codes must be unique here even across markets. The
// rows appear in the order in which m_styleRows is walked, not in the order of this table.
constexpr StyleRowSpec kStyleRows[] = {
    {1, "000016", L"IDR_TEXT_BIZ_ZHISHU_SZ50", L"大盘股"},  {1, "000905", L"IDR_TEXT_BIZ_ZHISHU_ZZ500", L"中小盘"},
    {0, "399006", L"IDR_TEXT_BIZ_ZHISHU_CYBZ", L"创业板"},  {1, "000300", L"IDR_TEXT_BIZ_ZHISHU_HS300", L"蓝筹股"},
    {0, "399678", L"IDR_TEXT_BIZ_ZHISHU_SCXG", L"次新股"},
};

// Ignores case, and a null control matches no name, so callers need no check of their own.
bool Is(const DuiLib::CControlUI* control, const wchar_t* name) {
  return control && wcscasecmp(control->GetName().GetData(), name) == 0;
}

// Refuses zero, negative and near-zero prices as well as the store's invalid marker; the caller
// then shows dashes.
bool PriceValid(double price) { return price > 0.00001 && price != structs::kInvalidDouble; }

}  // namespace

// Only connects the reply handlers; nothing is requested until OnCreated, when the controls to
// fill can be found.
MarketHushenToolBlockTrendPanel::MarketHushenToolBlockTrendPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      m_controller(std::make_unique<MarketBlockTrendController>()),
      style_item_(kStyleItem),
      stock_item_(kStockItem),
      blocks_(ui_data::web_answers::GetLeadingBlock{}, [this](bool ok, const GetLeadingBlockRsp& r) { OnLeadingBlock(ok, r); }),
      styles_(ui_data::web_answers::GetBullStockStyle{},
              [this](bool ok, const GetBullStockStyleRsp& r) { OnBullStockStyle(ok, r); }),
      comments_(ui_data::web_answers::GetBlockTrendComment{},
                [this](bool ok, const GetBlockTrendCommentRsp& r) { OnComment(ok, r); }) {
  // The styles' replies are taken whoever asked (the sector index page sends the same request);
  // the comment's too, as the countdown's requests are not told apart.
  styles_.TakeEveryRecord();
  comments_.TakeEveryRecord();
}

MarketHushenToolBlockTrendPanel::~MarketHushenToolBlockTrendPanel() {
  // The show and hide callbacks share this pointer and may run after the page is gone; cleared
  // first, it turns them into no-ops. The handler is taken from the controller while the
  // controller still exists.
  if (alive_) *alive_ = nullptr;
  if (notifying_ && GetManager()) GetManager()->RemoveNotifier(this);
  m_rankingFrame.reset();
  StopCommentTimer();
  m_controller->SetHandler(nullptr);
}

// Searches below this page only, so a control of the same name elsewhere in the window is not
// picked up. The cast is needed because the search takes a non-const root.
DuiLib::CControlUI* MarketHushenToolBlockTrendPanel::FindNamed(const wchar_t* name) const {
  DuiLib::CPaintManagerUI* manager = GetManager();
  return manager ? manager->FindSubControlByName(const_cast<MarketHushenToolBlockTrendPanel*>(this), name) : nullptr;
}

// A null parent gives null, so callers can pass on the result of another search and test only the
// end.
DuiLib::CControlUI* MarketHushenToolBlockTrendPanel::Sub(DuiLib::CControlUI* parent, const wchar_t* name) const {
  DuiLib::CPaintManagerUI* manager = GetManager();
  return manager && parent ? manager->FindSubControlByName(parent, name) : nullptr;
}

std::vector<page_kit::RoleBinding> MarketHushenToolBlockTrendPanel::Roles() { return {}; }

// The controls come first because BuildStyleRows fills the list that InitControls finds. alive_
// must be set before Follow, as the callbacks copy it.
bool MarketHushenToolBlockTrendPanel::OnCreated() {
  InitControls();
  BuildStyleRows();
  if (GetManager()) notifying_ = GetManager()->AddNotifier(this);
  // The kit runs the hide after this class's members are gone when the page goes while shown.
  alive_ = std::make_shared<MarketHushenToolBlockTrendPanel*>(this);
  Follow(
      [alive = alive_] {
        if (MarketHushenToolBlockTrendPanel* page = *alive) page->OnShown();
      },
      [alive = alive_] {
        if (MarketHushenToolBlockTrendPanel* page = *alive) page->OnHidden();
      },
      alive_);
  return true;
}

// The controls are looked up before the handler is set and the requests go out, so quotes and
// replies find them in place. The notify on the comment layout is what delivers the countdown's
// ticks.
void MarketHushenToolBlockTrendPanel::InitControls() {
  m_singleStockList = Find<DuiLib::CListUI>(L"single_stock_trend_list");
  m_dapanList = Find<DuiLib::CListUI>(L"dapan_trend_list");
  m_timeNum = Find(L"time_num");
  m_commentEdit = Find(L"comment_rich_edit");
  m_commentLayout = Find(L"comment_vlayout");
  if (m_commentLayout) m_commentLayout->OnNotify.Add(this, [this](void* p) { return OnCommentNotify(p); });
  m_controller->SetHandler(this);
  RequestLeadingBlocks(kIndustryType);
  RequestLeadingBlocks(kConceptType);
  RequestBullStockStyle();
  RequestComment();
}

// Both sector families use the same request and differ by id. The id is stored and announced to
// blocks_ before sending, so the reply can be matched whenever it comes. A repeated request
// replaces the id, after which OnLeadingBlock ignores the older reply.
void MarketHushenToolBlockTrendPanel::RequestLeadingBlocks(const std::wstring& type) {
  DataWeb* web = DataWeb::GetInstance();
  HttpRequestInfo request = strategy_requests::LeadingBlock(*web, type);
  (type == kConceptType ? m_conceptRequestId : m_industryRequestId) = request.id;
  blocks_.Expect(request.id);
  web->GetLeadingBlock(request);
}

void MarketHushenToolBlockTrendPanel::RequestBullStockStyle() {
  DataWeb* web = DataWeb::GetInstance();
  web->GetBullStockStyle(strategy_requests::BullStockStyle(*web));
}

// The id is not kept: comments_ takes every reply, and OnComment tells the first from later ones
// by a flag.
void MarketHushenToolBlockTrendPanel::RequestComment() {
  DataWeb* web = DataWeb::GetInstance();
  CParamTemplate params;
  web->GetBlockTrendComment(web->NewRequest(L"IDR_URL_GET_COMMENT", params));
}

// Works in two passes: the row data is stored even if the layout has no list, and the controls are
// built only when there is one.
void MarketHushenToolBlockTrendPanel::BuildStyleRows() {
  if (m_dapanList) m_dapanList->RemoveAll();
  // The map holds bare pointers to the list's items, so it is emptied together with the list.
  m_rowControls.clear();
  for (const StyleRowSpec& spec : kStyleRows) {
    StyleRow row;
    row.market = spec.market;
    row.code = spec.code;
    row.indexName = StringBundle::GetText(spec.text_key).c_str();
    row.styleName = spec.style;
    m_styleRows[row.code] = row;
  }
  if (!m_dapanList) return;
  for (const auto& [code, row] : m_styleRows) {
    DuiLib::CControlUI* item = style_item_.Build(GetManager());
    if (!item) continue;
    if (DuiLib::CControlUI* style = Sub(item, L"style_name")) style->SetText(row.styleName);
    if (DuiLib::CControlUI* index = Sub(item, L"index_name")) index->SetText(row.indexName);
    // The code and market travel with the row, so that OnItemActivate can open the index without a
    // lookup.
    item->SetUserData(AnsiToWide(code).c_str());
    item->SetTag(static_cast<UINT_PTR>(row.market));
    m_dapanList->Add(item);
    m_rowControls[code] = item;
  }
}

// Rows are found by code alone, which is enough because the controller has already checked the
// market. Each part of a row is updated on its own, so a layout without one of the controls still
// gets the others.
void MarketHushenToolBlockTrendPanel::OnStyleIndexQuotes(const std::vector<structs::HStockHq>& quotes) {
  for (const structs::HStockHq& quote : quotes) {
    if (!m_styleRows.count(quote.sCode)) continue;
    auto control = m_rowControls.find(quote.sCode);
    if (control == m_rowControls.end() || !control->second) continue;
    DuiLib::CControlUI* item = control->second;
    const bool valid = PriceValid(quote.dNowPrice);
    if (auto* price = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"new_price"))) {
      if (valid) {
        wchar_t text[64];
        std::swprintf(text, 64, L"%0.2f", quote.dNowPrice);
        price->SetText(text);
        price->SetAttribute(L"textcolor", GetPriceColorStr(quote.dNowPrice, quote.dPreClose));
      } else {
        price->SetText(L"---");
        price->SetTextColor(kInvalidGrey);
      }
    }
    if (auto* ratio = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"chg_ratio"))) {
      if (valid) {
        wchar_t text[64];
        std::swprintf(text, 64, L"%.2f%%", quote.dChangePercent);
        // A change of -0.004 is formatted as -0.00%; the sign is dropped so that it reads as
        // unchanged.
        ratio->SetText(std::wstring(text) == L"-0.00%" ? L"0.00%" : text);
        ratio->SetAttribute(L"textcolor", GetPriceColorStr(quote.dChangePercent, 0));
      } else {
        ratio->SetText(L"---");
        ratio->SetTextColor(kInvalidGrey);
      }
    }
    if (auto* bar = dynamic_cast<CPolygonMultiLabelUI*>(Sub(item, L"up_down_comparison"))) {
      const structs::HStockHqExt& ext = quote.hqExt;
      // The counts are set even when the price is invalid, since they do not depend on it.
      bar->SetItems({{static_cast<double>(ext.iCount[kRisingCount]), kRisingPart},
                     {static_cast<double>(ext.iCount[kFlatCount]), kFlatPart},
                     {static_cast<double>(ext.iCount[kFallingCount]), kFallingPart}},
                    true);
    }
  }
}

// The four replies come back in any order. One that comes after the first comment has filled
// the page shows at once: left for the next indicator change, a sector family would stay empty.
void MarketHushenToolBlockTrendPanel::OnLeadingBlock(bool ok, const GetLeadingBlockRsp& reply) {
  // A failed reply leaves the stored blocks and the cells as they were.
  if (!ok) return;
  if (reply.id == m_industryRequestId) {
    m_industryBlocks = reply.items;
    if (first_refresh_done_) FillIndustryCells();
  } else if (reply.id == m_conceptRequestId) {
    m_conceptBlocks = reply.items;
    if (first_refresh_done_) FillConceptCells();
  }
}

// Before the first refresh the stocks are only stored, and FirstRefresh draws them.
void MarketHushenToolBlockTrendPanel::OnBullStockStyle(bool ok, const GetBullStockStyleRsp& reply) {
  if (!ok) return;
  m_leadingStocks = reply.items;
  if (first_refresh_done_) FillLeadingStocks();
}

// The first reply clears the pending flag, which OnShown checks before it starts the countdown.
// Later replies change only the text, and a failed one keeps the comment already shown.
void MarketHushenToolBlockTrendPanel::OnComment(bool ok, const GetBlockTrendCommentRsp& reply) {
  if (m_firstCommentPending) {
    m_firstCommentPending = false;
    if (ok) {
      m_comment = reply.comment;
      FirstRefresh();
    }
    return;
  }
  if (ok) {
    m_comment = reply.comment;
    ShowComment();
  }
}

void MarketHushenToolBlockTrendPanel::FirstRefresh() {
  // Set before drawing: from here on, a reply that was still missing draws its own part when it
  // arrives.
  first_refresh_done_ = true;
  // The cells are coloured now: so is their legend, not only after the indicator changes.
  UpdateLegend();
  FillIndustryCells();
  FillConceptCells();
  FillLeadingStocks();
  ShowComment();
  StartCommentTimer();
}

void MarketHushenToolBlockTrendPanel::ShowComment() {
  if (m_commentEdit) m_commentEdit->SetText(AnsiToWide(m_comment).c_str());
}

void MarketHushenToolBlockTrendPanel::ShowCountdown() {
  if (!m_timeNum) return;
  wchar_t text[16];
  std::swprintf(text, 16, L"%d", m_countdown);
  m_timeNum->SetText(text);
}

// Starts from the full count with one tick per second. The timer belongs to the comment layout, so
// each tick arrives through OnCommentNotify. Without the layout or its manager there is no
// countdown.
void MarketHushenToolBlockTrendPanel::StartCommentTimer() {
  if (!m_commentLayout || !m_commentLayout->GetManager()) return;
  m_countdown = kCountdownSeconds;
  ShowCountdown();
  timer_running_ = m_commentLayout->GetManager()->SetTimer(m_commentLayout, kCommentTimer, 1000);
}

// The count goes back to its full value and is shown, so a hidden page does not keep a half-run
// number.
void MarketHushenToolBlockTrendPanel::StopCommentTimer() {
  if (!m_commentLayout || !m_commentLayout->GetManager()) return;
  m_commentLayout->GetManager()->KillTimer(m_commentLayout, kCommentTimer);
  timer_running_ = false;
  m_countdown = kCountdownSeconds;
  ShowCountdown();
}

bool MarketHushenToolBlockTrendPanel::OnCommentNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender) return false;
  if (msg->sType == DUI_MSGTYPE_TIMER) OnCommentTimer(static_cast<UINT>(msg->wParam));
  return true;
}

void MarketHushenToolBlockTrendPanel::OnCommentTimer(UINT id) {
  if (id != kCommentTimer) return;
  // The old value is compared, then lowered: at 2 the tick shows 1, and at 1 it sends the request
  // and shows the full count again. The display therefore never reaches 0, and a request goes out
  // after kCountdownSeconds ticks.
  if (m_countdown-- == 1) {
    m_countdown = kCountdownSeconds;
    RequestComment();
  }
  ShowCountdown();
}

// Copies the text from the control, not m_comment, so the clipboard gets what the user sees.
void MarketHushenToolBlockTrendPanel::OnCopyClick() {
  if (!m_commentEdit) return;
  DuiLib::CPaintManagerUI* manager = GetManager();
  // Nothing is shown either way: a refused copy leaves the clipboard as it was.
  sector_tools::CopyAnsiTextToClipboard(manager ? manager->GetPaintWindow() : nullptr,
                                        WideToAnsi(m_commentEdit->GetText().GetData()));
}

void MarketHushenToolBlockTrendPanel::OnShown() {
  m_controller->Start();
  // While the first comment is still awaited, the countdown is left to FirstRefresh; otherwise a
  // second request could go out before the first reply.
  if (!m_firstCommentPending) StartCommentTimer();
}

// The hover window is closed here too, because it otherwise closes on a mouse move over the page,
// and a hidden page gets none.
void MarketHushenToolBlockTrendPanel::OnHidden() {
  m_controller->Stop();
  StopCommentTimer();
  if (m_rankingFrame) m_rankingFrame->Hide();
}

void MarketHushenToolBlockTrendPanel::Notify(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  bool ours = false;
  // The notifier hears the whole window, so the sender's parents are climbed until this page is
  // met. Messages from elsewhere, or without a sender, are dropped; without this, a control of the
  // same name on another page would act here.
  for (DuiLib::CControlUI* c = sender; c && !ours; c = c->GetParent()) ours = c == this;
  if (!ours) return;
  if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE) {
    OnItemActivate(msg);
  } else if (msg.sType == DUI_MSGTYPE_CLICK && Is(sender, L"copy_btn")) {
    OnCopyClick();
  } else if (msg.sType == DUI_MSGTYPE_ITEMSELECT && Is(sender, L"zhishu_browse_indicators_combo")) {
    OnBrowseIndicatorSelect(static_cast<int>(msg.wParam));
  }
}

// A list row sits inside the list's body, so the list itself is the row's grandparent. Only the
// two lists whose rows carry a market and a code are accepted.
void MarketHushenToolBlockTrendPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* parent = msg.pSender ? msg.pSender->GetParent() : nullptr;
  DuiLib::CControlUI* list = parent ? parent->GetParent() : nullptr;
  if (!list) return;
  if (!Is(list, L"single_stock_trend_list") && !Is(list, L"dapan_trend_list")) return;
  OpenStock(static_cast<int16_t>(msg.pSender->GetTag()), WideToAnsi(msg.pSender->GetUserData().GetData()));
}

bool MarketHushenToolBlockTrendPanel::OnCellNotify(void* param) {
  return sector_tools::HandleSectorCellNotify(param, [this](int16_t market, const std::string& code) { OpenStock(market, code); });
}

// The common way out for list rows and sector cells. The tag handler is looked up from the
// top-level window, not the page's own; with no window the handler passed on is null.
void MarketHushenToolBlockTrendPanel::OpenStock(int16_t market, const std::string& code) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  HWND window = manager ? ::GetAncestor(manager->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = window ? FindPageTagHandler(window) : nullptr;
  market_tools::OpenToolStock(handler, market_tools::SectorPageOpenerRules(), market, code);
}

void RegisterBlockTrendPage() {
  page_kit::RegisterKitPage<MarketHushenToolBlockTrendPanel>(MarketHushenToolBlockTrendPanel::kType);
}

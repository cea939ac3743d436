/*
 * Connects a web page's calls to a stock area made of tag labels, a quote grid and a chart.
 * OwnCommand reads the article and sends a request; OnTagStocks stores the answer, gives the grid
 * a new model and builds the labels. Selecting a label loads its stocks into the model, and
 * selecting a grid row comes back through OnPageNotify to set the chart. The methods share
 * tag_stocks_, current_tag_ and model_ready_, which together decide which page of the stock area
 * shows. Data, model and labels must be set up in that order, because building the labels already
 * selects one.
 */
#include "panels/market/picking/webpages/gs_strategy_page.h"

#include <algorithm>
#include <cwchar>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "panels/market/overview/webpages/page_address.h"
#include "panels/market/picking/webpages/article_call.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid_models/tool_pages/strategy_snapshot_model.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"

namespace picking_webpages {

namespace {

constexpr const wchar_t* kGsKLineChartClass = L"KLineChartPanel";
constexpr const wchar_t* kGsStockSelected = L"stockitemselected";
constexpr const char kGsUserInfo[] = "user.info";
constexpr const char kGsNoEntryText[] = "---";
// The last column that stays put: code and name do not scroll sideways.
constexpr int kGsFrozenColumn = 1;
// No last-bar limit for a chart's SetStock.
constexpr int kGsOpenEnd = 2147483647;

webpages::WebPageSpec GsSpec(std::wstring layout) {
  webpages::WebPageSpec spec;
  spec.name = "MarketHuShenToolGsStrategyPanel";
  spec.container = L"market_gs_strategy_container";
  spec.layout = std::move(layout);
  spec.build_failure = L"[MarketHuShenToolGsStrategyPanel] 创建“Graspel策略”窗格失败！！！";
  spec.web_control = L"gsStrategy_web";
  spec.tag = "[MarketHuShenToolGsStrategyPanel]";
  spec.commands = {{cefrel::JSONCMD_TYPE_USERINFO}, {cefrel::JSONCMD_TYPE_OPENSTOCK}};
  spec.url_key = L"IDR_URL_GSCL";
  spec.params = webpages::kToken;
  // The page installs no pop-up handler of its own.
  spec.popup_handler = false;
  return spec;
}

// A tag's label, as the service's other clients draw it.
DuiLib::COptionUI* MakeTagLabel(int32_t tag, const std::wstring& name) {
  auto* label = new DuiLib::COptionUI();
  label->SetText(name.c_str());
  // The tag number travels in the control's tag and is cast back in OnLabelNotify to look up the
  // stocks.
  label->SetTag(static_cast<UINT_PTR>(tag));
  // A common group makes the labels exclusive, so selecting one deselects the one before;
  // OnLabelNotify also checks for this name.
  label->SetAttribute(L"group", MarketHuShenToolGsStrategyPanel::kLabelGroup);
  label->SetFixedWidth(109);
  label->SetFixedHeight(30);
  label->SetAttribute(L"font", L"1500");
  label->SetAttribute(L"padding", L"10,10,0,0");
  label->SetAttribute(L"textcolor", L"#FFBCBFC4");
  label->SetAttribute(L"selectedtextcolor", L"#FFFFFFFF");
  label->SetAttribute(L"bkcolor", L"#FF3B3D4C");
  label->SetAttribute(L"selectedbkcolor", L"#FF35497C");
  label->SetAttribute(L"borderround", L"2,2");
  label->SetAttribute(L"cursor", L"hand");
  return label;
}

}  // namespace

MarketHuShenToolGsStrategyPanel::MarketHuShenToolGsStrategyPanel(const PageCreateContext& context)
    : MarketHuShenToolGsStrategyPanel(context, kLayout) {}

MarketHuShenToolGsStrategyPanel::MarketHuShenToolGsStrategyPanel(const PageCreateContext& context, std::wstring layout)
    : WebPageOf(context, GsSpec(std::move(layout))),
      tag_request_([this](bool ok, const data_web_signal::GetGsclArticleTagStockRsp& reply) { OnTagStocks(ok, reply); }) {}

// alive_ is cleared first, so a ready event from a model that is still around finds false and
// leaves the page alone. The two handlers are removed with the same keys they were added under:
// the page for the retry control, alive_'s address for the page's own.
MarketHuShenToolGsStrategyPanel::~MarketHuShenToolGsStrategyPanel() {
  *alive_ = false;
  if (retry_load_) retry_load_->OnNotify.Remove(this);
  OnNotify.Remove(alive_.get());
}

DuiLib::CControlUI* MarketHuShenToolGsStrategyPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, kGsKLineChartClass) == 0) return new CKLineChartPanelUI();
  return nullptr;
}

// Each control is optional, which is why the code tests these pointers before using them.
std::vector<page_kit::RoleBinding> MarketHuShenToolGsStrategyPanel::PageRoles() {
  using page_kit::OptionalRole;
  return {
      OptionalRole("labels", L"gsStrategy_Label_List", &label_list_),
      OptionalRole("tab", L"gsStrategy_tab", &tab_),
      OptionalRole("retry", L"retry_load", &retry_load_),
      OptionalRole("grid", L"gsStrategy_grid", &grid_),
      OptionalRole("chart", L"gsStrategy_kchartstock", &chart_),
      OptionalRole("cover", L"gsStrategy_cover", &cover_),
  };
}

bool MarketHuShenToolGsStrategyPanel::InitPage() {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager) return true;
  // Selecting a stock row comes back to the page as "stockitemselected".
  if (grid_) grid_->Init(manager, this);
  SelectStockPage(kWaitingPage);
  if (retry_load_) {
    retry_load_->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      // Retry reloads the web page and does not repeat the stock request; that is sent when the
      // page next makes its "user.info" call.
      if (msg && msg->sType == DUI_MSGTYPE_CLICK && web()) web()->Reload();
      return true;
    });
  }
  if (cover_) cover_->SetVisible(false);
  // Keyed apart from the base's own handler on the page.
  OnNotify.Add(alive_.get(), [this](void* param) { return OnPageNotify(param); });
  return true;
}

bool MarketHuShenToolGsStrategyPanel::OwnCommand(const cefrel::JsonInfo& info, CCefWebUI*) {
  // Without a window the call ends here, and true keeps it from the default handling as well.
  if (!GetManager() || !GetManager()->GetPaintWindow()) return true;
  SelectStockPage(kWaitingPage);
  if (info.cmdline == kGsUserInfo) {
    const ArticleCall call = ReadArticleCall(info.jsoncode);
    if (call.request) {
      // RequestTagStocks resets entry_text_ to "---", so the call's own text has to be stored
      // after it. Swapped, the grid would show "---" for each article.
      RequestTagStocks(call.article_id);
      // The page writes UTF-8; the grid shows the code page's text.
      if (call.entry_text) entry_text_ = WideToAnsi(Utf8ToWide(*call.entry_text));
    }
  }
  // The default handling passes over "user.info" and opens the stock view for "open.stock".
  return false;
}

// Emptying the maps also disarms labels still on screen from the last article: OnLabelNotify finds
// no entry for their tag and changes neither grid nor page.
void MarketHuShenToolGsStrategyPanel::RequestTagStocks(int32_t article_id) {
  tag_names_.clear();
  tag_stocks_.clear();
  entry_text_ = kGsNoEntryText;
  DataWeb* data_web = DataWeb::GetInstance();
  if (!data_web) return;
  const HttpRequestInfo request = strategy_requests::ArticleTagStock(*data_web, article_id);
  // The id is handed over before the request goes out, so no answer can come ahead of it.
  tag_request_.Keep(request.id);
  data_web->GetGsclArticleTagStock(request);
}

void MarketHuShenToolGsStrategyPanel::OnTagStocks(bool ok, const data_web_signal::GetGsclArticleTagStockRsp& reply) {
  // On failure the maps stay empty, as RequestTagStocks left them, and the old labels remain
  // without effect.
  if (!ok) {
    SelectStockPage(kFailedPage);
    return;
  }
  tag_names_ = reply.tagNames;
  tag_stocks_ = reply.tagStocks;
  for (auto& tag : tag_stocks_) {
    // Sorts by descending sort number, and the stable sort keeps the service's order among equals:
    // 3, 9, 9, 5 becomes 9, 9, 5, 3 with the two nines in their first order.
    std::stable_sort(tag.second.begin(), tag.second.end(),
                     [](const data_web_signal::GsclTagStock& a, const data_web_signal::GsclTagStock& b) {
                       return a.sortno > b.sortno;
                     });
  }
  // Must be reset before SetData, which may report ready at once; a reset after it would wipe out
  // that report and the grid page would not be shown.
  model_ready_ = false;
  if (grid_) {
    auto* model = new GridModelGsStrategy();
    // The weak pointer lets the handler find out that the page has gone without touching its
    // members, since the model belongs to the grid.
    std::weak_ptr<bool> alive = alive_;
    // Told before SetData: a model without a stock is ready at once.
    model->m_evtDataReady.Add(this, [this, alive](void*) {
      if (const auto live = alive.lock(); live && *live) OnModelReady();
      return true;
    });
    model->SetData(tag_names_, tag_stocks_, entry_text_);
    model_ = model;
    grid_->SetDataModel(model, kGsFrozenColumn);
  }
  // Comes last because selecting the first label runs OnLabelNotify, which needs the sorted stocks
  // and the new model.
  BuildLabels();
}

void MarketHuShenToolGsStrategyPanel::BuildLabels() {
  if (!label_list_) return;
  label_list_->RemoveAll();
  DuiLib::COptionUI* first = nullptr;
  // The map runs in ascending tag order, so the lowest named tag is selected. With tags 1 (no
  // name), 2 and 5, labels appear for 2 and 5, and 2 is selected.
  for (const auto& [tag, name] : tag_names_) {
    if (name.empty()) continue;
    DuiLib::COptionUI* label = MakeTagLabel(tag, name);
    label_list_->Add(label);
    // The handler must be in place before Selected(true) below, or the first selection would load
    // no stocks.
    label->OnNotify.Add(this, [this](void* param) { return OnLabelNotify(param); });
    if (!first) first = label;
  }
  if (first) first->Selected(true);
}

bool MarketHuShenToolGsStrategyPanel::OnLabelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  auto* label = msg ? dynamic_cast<DuiLib::COptionUI*>(msg->pSender) : nullptr;
  // A label that loses its selection can report the same message, so the one now selected is the
  // one acted on.
  if (!label || msg->sType != DUI_MSGTYPE_SELECTCHANGED || wcscmp(label->GetGroup(), kLabelGroup) != 0 || !label->IsSelected())
    return true;
  // Stored before the early returns, so OnModelReady later judges by the latest label even if
  // nothing could be shown yet.
  current_tag_ = static_cast<int>(label->GetTag());
  auto it = tag_stocks_.find(current_tag_);
  if (it == tag_stocks_.end() || !grid_) return true;
  // Dropping the selection first makes SelectRow(0) below a change even if row 0 was selected
  // already, so the chart can follow to the new tag's stock.
  grid_->SelectRow(-1);
  if (it->second.empty()) {
    SelectStockPage(kNoStockPage);
    return true;
  }
  if (model_) model_->SetCodes(it->second);
  grid_->SelectRow(0);
  // Before the first quotes the area keeps its current page, and OnModelReady switches it later.
  if (model_ready_) SelectStockPage(kGridPage);
  return true;
}

// May run inside SetData, before any label of the new article is selected. If current_tag_ is then
// unknown, as with the initial INT_MIN, the page stays as it is, but the flag is still set, so the
// label selected next shows its page directly.
void MarketHuShenToolGsStrategyPanel::OnModelReady() {
  auto it = tag_stocks_.find(current_tag_);
  if (it != tag_stocks_.end()) SelectStockPage(it->second.empty() ? kNoStockPage : kGridPage);
  model_ready_ = true;
}

bool MarketHuShenToolGsStrategyPanel::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != kGsStockSelected || !chart_) return true;
  data_center::structs::StkInfo stock;
  // The selected row's security id arrives in wParam and is split into the market and code that
  // the chart takes.
  data_center::SetStockFromSecurityID(stock, static_cast<int32_t>(msg->wParam));
  chart_->SetPeriod(0);
  chart_->SetStock(stock.market, AnsiToWide(stock.code), true, kGsOpenEnd, 0);
  return true;
}

void MarketHuShenToolGsStrategyPanel::SelectStockPage(int page) {
  if (tab_) tab_->SelectItem(page);
}

}  // namespace picking_webpages

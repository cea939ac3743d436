/*
 * Runs a page that narrows from a day to blocks, from a block to its securities and from a
 * security to its chart. Setting the day, a strategy, a period or the patterns sends the block
 * query; its reply fills the block grid, whose selected row is stored as the current block and
 * announced by a posted "block_changed". That message tells the web page of the block and fills
 * the stock grid, by a second query or from the block file, and a row selected there goes to the
 * chart. The market readings take no part in this chain.
 */
#include "panels/market/picking/pioneer/pioneer_strategy_panel.h"

#include <utility>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/param_template.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/picking/common/json_request.h"
#include "panels/market/picking/common/signal_tables.h"
#include "panels/market/picking/pioneer/market_readings.h"
#include "platform/respack/string_bundle.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/dashboard_ui.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"
#include "web/cef_web_ui.h"
#include "web/js_literal.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"

namespace {

constexpr const wchar_t* kBlockChanged = L"block_changed";
constexpr const wchar_t* kKLineChartClass = L"KLineChartPanel";
// The grids' sort column, current and default.
constexpr int kSortColumn = 2;
// The first two columns of both grids stay fixed.
constexpr int kFrozenColumns = 2;
// The main window's states in which nothing of it is seen.
constexpr int kMinimised = 0;
constexpr int kHidden = 3;

DuiLib::COptionUI* AsOption(DuiLib::CControlUI* control) {
  return control ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
}

}  // namespace

const picker::PickerRecord MarketHuShenToolPioneerStrategyPanel::kRecord = [] {
  picker::PickerRecord record;
  record.grid = picker::PickerRecord::GridKind::kCommon;
  record.loading_tab = L"tab_main";
  return record;
}();

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolPioneerStrategyPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolPioneerStrategyPanel::OnOptionSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketHuShenToolPioneerStrategyPanel::OnPeriodSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolPioneerStrategyPanel::OnClick)
DUI_ON_MSGTYPE(DuiLib::CDateTimeExUI::kSetTimeNotify, MarketHuShenToolPioneerStrategyPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VISIBLESETED, MarketHuShenToolPioneerStrategyPanel::OnPageNotify)
DUI_ON_MSGTYPE(kBlockChanged, MarketHuShenToolPioneerStrategyPanel::OnPageNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolPioneerStrategyPanel::MarketHuShenToolPioneerStrategyPanel(DuiLib::CPaintManagerUI* manager)
    : PanelBase(manager, L"market_stock_pick_strategy_container"),
      controller_(std::make_unique<CMarketHsToolPoineerStrategyController>()),
      blocks_([this](bool ok, const data_web_signal::GetPoineerBlockRsp& rsp) { OnGetPoineerBlockRsp(ok, rsp); }),
      stocks_([this](bool ok, const data_web_signal::GetPoineerStockRsp& rsp) { OnGetPoineerStockRsp(ok, rsp); }) {
  controller_->SetHandle(this);
  GetMainWndStateSignal().connect(this, &MarketHuShenToolPioneerStrategyPanel::OnMainWndStateChanged);
}

// Takes back the callbacks that hold this page's pointer, as the signal, the web control and the
// two child controls could otherwise call into a destroyed page. The null checks cover a page
// whose layout failed or lacks a control.
MarketHuShenToolPioneerStrategyPanel::~MarketHuShenToolPioneerStrategyPanel() {
  GetMainWndStateSignal().disconnect(this);
  OnNotify.Remove(this);
  // The web control goes with the control tree after this page.
  if (web_) web_->ClearLoadCallbacks();
  if (tab_main_) tab_main_->OnNotify.Remove(this);
  if (label_market_status_) label_market_status_->OnSize.Remove(this);
  controller_->Stop();
}

// InitControls looks controls up by name, so it has to wait for the layout; when the layout fails
// it is skipped and the date picker is never started.
bool MarketHuShenToolPioneerStrategyPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!PanelBase::Create(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolVanwardStrategyPanel] 创建“先锋策略”窗格失败！！！");
    return false;
  }
  InitControls();
  return true;
}

DuiLib::CControlUI* MarketHuShenToolPioneerStrategyPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, kKLineChartClass) == 0) return new CKLineChartPanelUI();
  return nullptr;
}

DuiLib::CControlUI* MarketHuShenToolPioneerStrategyPanel::Find(const wchar_t* name) const {
  return m_pManager ? m_pManager->FindSubControlByName(const_cast<MarketHuShenToolPioneerStrategyPanel*>(this), name)
                    : nullptr;
}

// Ties the controls to their handlers in an order that matters: the grids and their listeners are
// ready before the date picker starts, since its day sends the block query whose reply fills them.
void MarketHuShenToolPioneerStrategyPanel::InitControls() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  InitShapeTiles();
  tab_main_ = FindAs<DuiLib::CTabLayoutUI>(L"tab_main");
  tab_sub_ = FindAs<DuiLib::CTabLayoutUI>(L"tab_sub");
  grid_block_ = FindAs<CCommonGridUI>(L"grid_block");
  grid_stock_ = FindAs<CCommonGridUI>(L"grid_stock");
  // The block grid tells the block pages of its selected row, so that a block row is never
  // taken for a security of the stock grid.
  InitGrid(grid_block_, tab_main_);
  InitGrid(grid_stock_, this);
  LoadWebPage();
  // The block grid was given tab_main_ as its owner, so its row messages are heard there and not
  // on the page.
  if (tab_main_) tab_main_->OnNotify.Add(this, [this](void* param) { return OnBlockOwnerNotify(param); });
  OnNotify.Add(this, [this](void* param) { return OnOwnNotify(param); });
  if (DuiLib::CControlUI* chart = Find(L"kchart")) {
    kchart_ = static_cast<CKLineChartPanelUI*>(chart->GetInterface(CKLineChartPanelUI::kClassName));
    // The chart shows the grid's security; it owns no quote subscription of its own.
    if (kchart_) kchart_->SetOwnerFlag(false);
  }
  label_market_hot_value_ = FindAs<DuiLib::CLabelUI>(L"label_market_hot_value");
  label_market_status_ = FindAs<DuiLib::CLabelUI>(L"label_market_status");
  if (label_market_status_) label_market_status_->OnSize.Add(this, [this](void* param) { return OnStatusLabelSize(param); });
  DuiLib::CControlUI* dial = Find(L"market_heat_db");
  market_heat_db_ = dial ? static_cast<CDashboardUI*>(dial->GetInterface(L"Dashboard")) : nullptr;
  select_datetime_ = FindAs<DuiLib::CDateTimeExUI>(L"select_datetime");
  // Last: its reply sets the picker's day, which sends the first block query.
  days_.InitDatePicker(select_datetime_, tab_main_);
}

// Builds one tile per pattern and writes the pattern's name on its option. That text is the key
// later: ChosenPatterns reads it back and the query turns it into a number, so a changed caption
// would no longer match the pattern table.
void MarketHuShenToolPioneerStrategyPanel::InitShapeTiles() {
  tile_layout_shape_ = FindAs<DuiLib::CTileLayoutUI>(L"tile_layout_shape");
  if (!tile_layout_shape_) return;
  for (const std::wstring& name : pioneer::PatternTileNames()) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* item = builder.Create(kTileLayout, nullptr, nullptr, m_pManager, nullptr);
    if (!item) continue;
    tile_layout_shape_->Add(item);
    if (DuiLib::CControlUI* option = m_pManager ? m_pManager->FindSubControlByName(item, L"name") : nullptr)
      option->SetText(name.c_str());
  }
}

void MarketHuShenToolPioneerStrategyPanel::InitGrid(CCommonGridUI* grid, DuiLib::CControlUI* owner) {
  if (!grid) return;
  if (GridCtrl* inner = grid->GetGrid()) {
    inner->SetSortColumn(kSortColumn, false);
    inner->SetDefaultSortColumn(kSortColumn);
  }
  grid->Init(m_pManager, owner);
  grid->SetNoDataTips(L"暂无数据");
}

// Reads the tiles from first to last, so the numbers in the query follow the layout whatever order
// the user clicked in.
std::vector<std::wstring> MarketHuShenToolPioneerStrategyPanel::ChosenPatterns() const {
  std::vector<std::wstring> names;
  if (!tile_layout_shape_ || !m_pManager) return names;
  for (int i = 0; i < tile_layout_shape_->GetCount(); ++i) {
    DuiLib::COptionUI* option = AsOption(m_pManager->FindSubControlByName(tile_layout_shape_->GetItemAt(i), L"name"));
    if (option && option->IsSelected()) names.push_back(option->GetText().GetData());
  }
  return names;
}

// Collects captions, not control names, because PioneerStockBody finds the signal and its
// direction from the option's text.
std::vector<std::wstring> MarketHuShenToolPioneerStrategyPanel::ChosenSignalTexts() const {
  std::vector<std::wstring> texts;
  for (const std::wstring& name : picking::SignalOptionControlNames()) {
    DuiLib::COptionUI* option = AsOption(Find(name.c_str()));
    if (option && option->IsSelected()) texts.push_back(option->GetText().GetData());
  }
  return texts;
}

// Clears the open and add strategy, the pattern tiles and the signal options, but leaves day and
// period. With no signal selected, the stock list that follows comes from the block file and not
// from a query.
void MarketHuShenToolPioneerStrategyPanel::ResetStrategySelections() {
  for (const wchar_t* name : {L"op_open_strategy", L"op_add_strategy"}) {
    if (DuiLib::COptionUI* option = AsOption(Find(name))) option->Selected(false);
  }
  if (tile_layout_shape_ && m_pManager) {
    for (int i = 0; i < tile_layout_shape_->GetCount(); ++i) {
      if (DuiLib::COptionUI* option = AsOption(m_pManager->FindSubControlByName(tile_layout_shape_->GetItemAt(i), L"name")))
        option->Selected(false);
    }
  }
  for (const std::wstring& name : picking::SignalOptionControlNames()) {
    if (DuiLib::COptionUI* option = AsOption(Find(name.c_str()))) option->Selected(false);
  }
}

// Options whose name the query does not know, such as the tiles' "name", yield kNone, so choosing
// a pattern sends nothing until calc_shape_btn is clicked.
void MarketHuShenToolPioneerStrategyPanel::OnOptionSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  switch (query_.OnOptionSelectChanged(msg.pSender->GetName().GetData())) {
    case pioneer::OptionAction::kResetAndQuery:
      ResetStrategySelections();
      RequestPioneerBlock();
      break;
    case pioneer::OptionAction::kQuery:
      RequestPioneerBlock();
      break;
    case pioneer::OptionAction::kNone:
      break;
  }
}

void MarketHuShenToolPioneerStrategyPanel::OnPeriodSelect(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName() != L"com_period") return;
  if (query_.SetPeriodText(msg.pSender->GetText().GetData())) RequestPioneerBlock();
}

// The two buttons apply choices that send nothing on their own: calc_shape_btn asks again for
// blocks with the chosen patterns, calc_index_btn for the current block's securities with the
// chosen signals.
void MarketHuShenToolPioneerStrategyPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  if (msg.pSender->GetName() == L"calc_shape_btn") {
    RequestPioneerBlock();
  } else if (msg.pSender->GetName() == L"calc_index_btn") {
    RequestPioneerStock();
  }
}

void MarketHuShenToolPioneerStrategyPanel::OnPageNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DuiLib::CDateTimeExUI::kSetTimeNotify) {
    // The second test keeps a message without a sender from matching a picker that was not found,
    // as both would be null.
    if (msg.pSender != select_datetime_ || !select_datetime_) return;
    query_.SetTradeDate(select_datetime_->GetSelectDate());
    RequestPioneerBlock();
  } else if (msg.sType == kBlockChanged) {
    if (msg.pSender != this) return;
    // The block is stored before this message is posted, so both calls read the new block_id_;
    // after several quick selections each message reads the latest one.
    PushBlockToWeb();
    RequestPioneerStock();
  } else if (msg.sType == DUI_MSGTYPE_VISIBLESETED && msg.pSender == this) {
    SetActive(msg.wParam != 0);
  }
}

bool MarketHuShenToolPioneerStrategyPanel::OnBlockOwnerNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Only the block grid reports here; it names a row by its security id, whatever kind of
  // security the grid takes it for.
  if (msg && (msg->sType == L"blockitemselected" || msg->sType == L"indexitemselected" ||
              msg->sType == L"stockitemselected"))
    OnBlockSelected(static_cast<int32_t>(msg->wParam));
  return true;
}

// Stores the block in three forms: the id for the query and the web page, the code for the member
// list in the block file, and the name for the web page. The work that depends on them waits for
// "block_changed".
void MarketHuShenToolPioneerStrategyPanel::OnBlockSelected(int32_t security_id) {
  data_center::structs::StkInfo block;
  data_center::SetStockFromSecurityID(block, security_id);
  block_id_ = security_id;
  block_code_ = block.code;
  // Cleared first, so that the last block's name does not stay beside the new id when there is no
  // store to ask.
  block_name_.clear();
  if (data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance()) store->GetMarketCodeInfo(block.market, block.code, block_name_);
  // Posted: the grid finishes taking its new model before the stock query starts.
  if (m_pManager) m_pManager->SendNotify(this, kBlockChanged, 0, 0, true);
}

bool MarketHuShenToolPioneerStrategyPanel::OnOwnNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // The stock grid names its selected row; an index or a block there is shown as well.
  if (!msg || !kchart_ ||
      (msg->sType != L"stockitemselected" && msg->sType != L"indexitemselected" && msg->sType != L"blockitemselected"))
    return true;
  data_center::structs::StkInfo stock;
  data_center::SetStockFromSecurityID(stock, static_cast<int32_t>(msg->wParam));
  kchart_->SetStock(stock.market, AnsiToWide(stock.code), true, 0x7FFFFFFF, 0);
  return true;
}

// Keeps the heat label resting on top of the status label: with a heat height of 40 and the status
// top at 300, the heat label goes to 260 through 300, left and right unchanged. The height is
// taken before the edges are overwritten.
bool MarketHuShenToolPioneerStrategyPanel::OnStatusLabelSize(void*) {
  if (!label_market_hot_value_ || !label_market_status_) return true;
  RECT heat = label_market_hot_value_->GetPos();
  const RECT status = label_market_status_->GetPos();
  const LONG height = heat.bottom - heat.top;
  heat.bottom = status.top;
  heat.top = status.top - height;
  label_market_hot_value_->SetPos(heat);
  label_market_hot_value_->Invalidate();
  return true;
}

void MarketHuShenToolPioneerStrategyPanel::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

// Sends the choices as they stand at this moment, patterns included, so a handler that changes one
// has to do so before calling. The reply handler replaces the loading page with content or
// failure.
void MarketHuShenToolPioneerStrategyPanel::RequestPioneerBlock() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const std::wstring body = query_.BlockBody(ChosenPatterns());
  SelectTab(tab_main_, picker::kLoadingPage);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  const HttpRequestInfo request = picker::JsonRequest(web, L"IDR_URL_GET_POINTEER_BLOCK", body);
  // Recorded before the send, so the id is in place by the time a reply can arrive.
  blocks_.Keep(request.id);
  web->GetPoineerBlock(request);
}

// A failure leaves type_only_ as it was, so if the first query fails the next body again carries
// the type alone. The grid's model is not touched either and keeps its old rows behind the failure
// page.
void MarketHuShenToolPioneerStrategyPanel::OnGetPoineerBlockRsp(bool ok, const data_web_signal::GetPoineerBlockRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!ok) {
    SelectTab(tab_main_, picker::kFailedPage);
    return;
  }
  query_.OnBlockReplied();
  SelectTab(tab_main_, picker::kContentPage);
  if (!grid_block_) return;
  auto* model = new GridModelPioneerBlock;
  model->SetData(rsp.blockIds);
  // The grid owns the model and selects its first row, whose "blockitemselected" makes that
  // block the chosen one.
  grid_block_->SetDataModel(model, kFrozenColumns);
}

// Runs after a block is selected and on calc_index_btn. That button can be clicked before a block
// is there, and a block_id_ of 0 then ends the call before the loading page appears.
void MarketHuShenToolPioneerStrategyPanel::RequestPioneerStock() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (block_id_ == 0) return;
  SelectTab(tab_sub_, picker::kLoadingPage);
  const std::optional<std::wstring> body =
      pioneer::PioneerStockBody(query_.trade_date(), block_id_, ChosenSignalTexts());
  // No body means no signal was chosen: the members are read from the block file by code and shown
  // at once, with no reply to wait for.
  if (!body) {
    std::vector<data_center::structs::StkInfo> members;
    data_center::BlockFileData::GetInstance().GetStks(block_code_, members);
    SetStockList(std::move(members));
    return;
  }
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  const HttpRequestInfo request = picker::JsonRequest(web, L"IDR_URL_GET_POINTEER_STOCK", *body);
  stocks_.Keep(request.id);
  web->GetPoineerStock(request);
}

void MarketHuShenToolPioneerStrategyPanel::OnGetPoineerStockRsp(bool ok, const data_web_signal::GetPoineerStockRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!ok) {
    SelectTab(tab_sub_, picker::kFailedPage);
    return;
  }
  SetStockList(rsp.stockIds);
}

void MarketHuShenToolPioneerStrategyPanel::SetStockList(std::vector<data_center::structs::StkInfo> list) {
  if (list.empty()) {
    // The grid and the hand-over keep the list shown before.
    SelectTab(tab_sub_, picker::kNoDataPage);
    return;
  }
  SelectTab(tab_sub_, picker::kContentPage);
  // Stored before the grid test and handed to the model from the member, so the kept list and the
  // shown rows match.
  last_stock_list_ = std::move(list);
  if (!grid_stock_) return;
  if (m_pManager) grid_stock_->SetFocus();
  auto* model = new GridModelPioneerStock;
  model->SetData(last_stock_list_);
  grid_stock_->SetDataModel(model, kFrozenColumns);
}

// Label and dial get the same heat with different precision: 26.7 reads "26分" in the label while
// the dial is set to 26.7. A missing heat label also leaves the dial untouched.
void MarketHuShenToolPioneerStrategyPanel::OnMarketHeat(const data_center::structs::RegStockHq_ans& answer, int16_t) {
  const std::optional<double> heat = pioneer::BreadthHeat(answer);
  if (!heat || !label_market_hot_value_) return;
  label_market_hot_value_->SetText(pioneer::HeatText(*heat).c_str());
  if (market_heat_db_) {
    market_heat_db_->SetValue(*heat);
    market_heat_db_->Invalidate();
  }
}

// One state changes two labels: the text and its colour go to the status label, the background
// image to the heat label. Both must exist, or neither is touched.
void MarketHuShenToolPioneerStrategyPanel::OnMarketStatus(int32_t state) {
  if (!label_market_hot_value_ || !label_market_status_) return;
  const std::optional<pioneer::MarketStateLook> look = pioneer::MarketStateLookOf(state);
  if (!look) return;
  label_market_status_->SetText(look->text);
  label_market_status_->SetTextColor(look->text_colour);
  label_market_hot_value_->SetBkImage(look->background);
}

bool MarketHuShenToolPioneerStrategyPanel::IsVisible() {
  // Shown only when it and every parent up to the window are.
  for (DuiLib::CControlUI* control = this; control; control = control->GetParent()) {
    if (!control->IsVisible()) return false;
  }
  return true;
}

// The page's own visibility and the main window's state both end here, so chart and controller
// switch together.
void MarketHuShenToolPioneerStrategyPanel::SetActive(bool active) {
  if (kchart_) kchart_->OnVisible(active);
  if (active) {
    controller_->Start();
  } else {
    controller_->Stop();
  }
}

// Minimising or hiding the window stops the data; any other state starts it again. A page hidden
// behind another tab is passed over, since restoring the window would otherwise start its
// controller unseen; it gets its start from its own visibility message.
void MarketHuShenToolPioneerStrategyPanel::OnMainWndStateChanged(int state, HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!m_pManager || window != m_pManager->GetPaintWindow()) return;
  if (!IsVisible()) return;
  SetActive(state != kMinimised && state != kHidden);
}

void MarketHuShenToolPioneerStrategyPanel::LoadWebPage() {
  if (DuiLib::CControlUI* control = Find(L"web")) web_ = dynamic_cast<CCefWebUI*>(control);
  if (!web_) return;
  // The callbacks are set before LoadUrl, so that the events of the first load already reach them.
  // Each gets this page as user data, because the functions are static.
  web_->loading_callback = &OnWebLoading;
  web_->loading_user_data = this;
  web_->load_end_callback = &OnWebLoadEnd;
  web_->load_end_user_data = this;
  web_->load_failed_callback = &OnWebLoadFailed;
  web_->load_failed_user_data = this;
  CParamTemplate params;
  web_->LoadUrl(AppendDateParam(params.ExpandToStr(StringBundle::GetText(L"IDR_URL_POINTEER_BLOCK_SHAPE_COUNT").c_str())));
  web_page_ = web_->GetPageUrl();
}

// True only after a load has ended and while the pane is still at the page's own address. The
// empty test keeps two blank addresses from counting as a match.
bool MarketHuShenToolPioneerStrategyPanel::WebShowsOwnPage() const {
  return web_ && web_loaded_ && !web_page_.empty() && web_->GetPageUrl() == web_page_;
}

// Called both when a block is chosen and when the page has loaded, so whichever comes last
// delivers the block. Before the load ends the call does nothing, and nothing is queued.
void MarketHuShenToolPioneerStrategyPanel::PushBlockToWeb() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A site the pane navigated to since is not told what the user chose.
  if (!WebShowsOwnPage()) return;
  const std::string name = UrlEncodeUtf8(AnsiToUtf8(block_name_));
  web_->ExecuteJavaScript("remoteFunc(" + cefrel::QuoteJsString(std::to_string(block_id_)) + "," +
                          cefrel::QuoteJsString(std::to_string(query_.trade_date())) + "," +
                          cefrel::QuoteJsString(name) + ")");
}

void MarketHuShenToolPioneerStrategyPanel::OnWebLoading(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogInfo(L"[MarketZhiBoPanel] loading url[%s].", url);
}

void MarketHuShenToolPioneerStrategyPanel::OnWebLoadEnd(const std::wstring& url, const cefrel::LoadStateRecord&,
                                                        void* user) {
  fw::log::LogDebug(L"[MarketHuShenShareholdersMonitoringPanel] success to load url[%s].", url);
  auto* page = static_cast<MarketHuShenToolPioneerStrategyPanel*>(user);
  if (!page) return;
  // Set before the push, which tests it; a block chosen during the load goes out now.
  page->web_loaded_ = true;
  page->PushBlockToWeb();
}

// Only logs and leaves web_loaded_ as it is, so a failure alone does not open the way for a push.
void MarketHuShenToolPioneerStrategyPanel::OnWebLoadFailed(const std::wstring& url, const cefrel::LoadStateRecord&,
                                                           void*) {
  fw::log::LogError(L"[MarketZhiBoPanel] failed to load url[%s].", url);
}

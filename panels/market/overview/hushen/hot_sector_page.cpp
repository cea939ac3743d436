/*
 * Links two grids and two charts: a row chosen in the main grid reaches SelectBlock, which points
 * the block chart at the sector and gives the sub grid a new member model, and a select notice
 * from the sub grid passes through OnGridNotify to the stock chart and the linked windows.
 * SwitchBlock decides whether the main grid keeps its model or gets one for another kind. Both it
 * and a show end in PostFocus, whose queued notice comes back through OnPageEvent to
 * FocusMainGrid. The controls are optional in the layout, so InitControls settles which pointers
 * stay set and the handlers test them.
 */
#include "panels/market/overview/hushen/hot_sector_page.h"

#include <cwctype>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/selected_row.h"
#include "panels/market/overview/hushen/grid_model_rmbk.h"
#include "shell/group_stock_link.h"
#include "shell/shortcut_mgr.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_hshq.h"
#include "webapi/data_web.h"
#include "win32/shell.h"

namespace {

constexpr const wchar_t* kHotSectorLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\market_hushen_hangqing_rmbk_panel.xml";
// One string serves three places: it goes into the page spec, PostFocus sends it and OnPageEvent
// compares against it, so they must stay the same.
constexpr const wchar_t* kFocusNotify = L"setrmbkgridfocus";
constexpr int kSortColumn = 2;

// The reply names a page for the browser: anything else (a file, a program path) is not
// handed to the shell, which would start a program it names.
bool IsWebLink(const std::wstring& link) {
  std::wstring head;
  for (size_t i = 0; i < link.size() && i < 8; ++i) head += static_cast<wchar_t>(std::towlower(link[i]));
  return head.compare(0, 7, L"http://") == 0 || head.compare(0, 8, L"https://") == 0;
}

// Sets the default and the current sort column together, so that the two agree. A grid without its
// inner GridCtrl is left alone; InitControls calls this after each grid's Init.
void SortBy(CGridCtrlUI* grid, int column) {
  if (GridCtrl* inner = grid->GetGrid()) {
    inner->SetDefaultSortColumn(column);
    inner->SetSortColumn(column, false);
  }
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketHushenHangqingRMBKPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_CLICK_CTRNAME(L"fgbk_btn_jump2detail", MarketHushenHangqingRMBKPanel::OnStyleDetailClick)
DUI_END_MESSAGE_MAP()

MarketHushenHangqingRMBKPanel::MarketHushenHangqingRMBKPanel(const PageCreateContext& context)
    : MarketPageOf(context, kHotSectorLayout,
                   market_overview::MarketPageSpec{"MarketHushenHangqingRMBKPanel",
                                                   L"MarketHushenHangqingRMBKPanel::Create创建“热门板块”窗格失败！！！",
                                                   L"MarketHushenHangqingRMBKPanel", kFocusNotify, kSortColumn}),
      explain_(ui_data::web_answers::GetFunctionExplainInfo{},
               [this](bool ok, const data_web_signal::GetFunctionExplainInfoRsp& reply) {
                 OnStyleDetailReply(ok, reply);
               }) {}

MarketHushenHangqingRMBKPanel::~MarketHushenHangqingRMBKPanel() {
  // The flag is set from the result of the registration, so a page whose registration failed, or
  // that never reached InitControls, does not try to undo it.
  if (shortcut_registered_) ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(kDetailShortcut, this);
  // The charts hold the page as their listener; they go with the control tree after this.
  if (block_chart_) block_chart_->SetOwner(0);
  if (stock_chart_) stock_chart_->SetOwner(0);
}

// Ties the layout's control names to the member pointers. Since the roles are optional, a layout
// may lack one, and the code that uses these members has to expect null.
std::vector<page_kit::RoleBinding> MarketHushenHangqingRMBKPanel::Roles() {
  return {
      page_kit::OptionalRole("grid", L"grid_rmbk_main", &main_grid_),
      page_kit::OptionalRole("members", L"grid_rmbk_sub", &sub_grid_),
      page_kit::OptionalRole("block_chart", L"kchartblock", &block_chart_),
      page_kit::OptionalRole("stock_chart", L"kchartstock", &stock_chart_),
      page_kit::OptionalRole("detail", L"fgbk_btn_jump2detail", &detail_button_),
  };
}

// Returns true on each path, so a missing control leaves the page with fewer functions instead of
// failing its creation. The shortcut is registered before the grids are looked at, and therefore
// also exists on a page without them; OnShortCut copes with that.
bool MarketHushenHangqingRMBKPanel::InitControls() {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager) return true;
  shortcut_registered_ =
      ShortcutMgr::GetInstance()->RegisterShortcutHandler(kDetailShortcut, this, manager->GetPaintWindow());
  if (!main_grid_) {
    // Without the sector list nothing else is prepared.
    block_chart_ = nullptr;
    // Clearing the pointers makes the null tests in the handlers and the destructor skip these
    // controls. No chart has this page as its owner yet, so there is nothing to take back.
    stock_chart_ = nullptr;
    sub_grid_ = nullptr;
    return true;
  }
  main_grid_->Init(manager, this);
  SortBy(main_grid_, kSortColumn);
  // Every row of the list is a sector: its selection is taken from the grid itself rather
  // than from the grid's guess of the security's kind, which needs the sector in the code
  // table.
  page_kit::FollowSelectedRow(*this, main_grid_,
                              [this](const HQRowIndex& row) { SelectBlock(row.market, WideToAnsi(row.code)); });
  // The sector list still works alone here, but the charts are given up, and neither the page's
  // own notices nor its show and hide are connected, because both are set up further down.
  if (!sub_grid_) {
    block_chart_ = nullptr;
    stock_chart_ = nullptr;
    return true;
  }
  sub_grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
  sub_grid_->Init(manager, nullptr);
  SortBy(sub_grid_, kSortColumn);
  for (CKLineChartPanelUI* chart : {stock_chart_, block_chart_}) {
    if (!chart) continue;
    chart->SetPeriod(kIntradayPeriod);
    chart->SetWatchListKeys(true);
    // The cast to the interface comes first because the page has several base classes: the address
    // of that part can differ from this, and the plain integer keeps no type to correct it by.
    chart->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
  }
  OnNotify.Add(this, [this](void* param) { return OnPageEvent(param); });
  // Filled before Follow is called, since the show and hide callbacks work on these copies and not
  // on the page's members.
  views_->block_chart = block_chart_;
  views_->stock_chart = stock_chart_;
  views_->main_grid = main_grid_;
  views_->sub_grid = sub_grid_;
  // The callbacks capture a plain pointer, and Follow is handed the shared pointer that keeps the
  // object alive. The hide callback does not touch the page, so it can still run once the members
  // are gone; the show callback needs the page for PostFocus.
  Views* views = views_.get();
  Follow(
      [this, views] {
        views->Show();
        PostFocus();
      },
      [views] { views->Hide(); }, views_);
  return true;
}

// Both grids are used untested because views_ is filled only after InitControls has found them;
// the charts may be missing. A grid has no model until SwitchBlock or SelectBlock gives it one,
// hence the test on the model.
void MarketHushenHangqingRMBKPanel::Views::Show() {
  if (block_chart) block_chart->OnVisible(true);
  if (stock_chart) stock_chart->OnVisible(true);
  for (CGridCtrlUI* grid : {main_grid, sub_grid}) {
    if (GridListDataModel* model = grid->GetDataModel()) model->SetVisible(true);
  }
}

// Marks the models as hidden but leaves them in their grids, so a later Show resumes with the same
// rows' models.
void MarketHushenHangqingRMBKPanel::Views::Hide() {
  if (block_chart) block_chart->OnVisible(false);
  if (stock_chart) stock_chart->OnVisible(false);
  for (CGridCtrlUI* grid : {main_grid, sub_grid}) {
    if (GridListDataModel* model = grid->GetDataModel()) model->SetVisible(false);
  }
}

// The last argument queues the notification, so the focus moves after the current call has
// returned and not in the middle of a switch or a show.
void MarketHushenHangqingRMBKPanel::PostFocus() {
  if (DuiLib::CPaintManagerUI* manager = GetManager()) manager->SendNotify(this, kFocusNotify, 0, 0, true);
}

// Keeps the model when its kind is already the one asked for, or when the grid holds a model of
// another class. With no model yet, the first call builds one; kind 4 after kind 4 only posts the
// focus; kind 1 after kind 4 builds a new model.
void MarketHushenHangqingRMBKPanel::SwitchBlock(int32_t kind) {
  // Done before the grid is tested, so the button follows the kind even on a page without a sector
  // list.
  if (detail_button_) detail_button_->SetVisible(kind == kStyleKind);
  if (!main_grid_) return;
  GridListDataModel* current = main_grid_->GetDataModel();
  auto* sectors = dynamic_cast<GridModelRMBK*>(current);
  if (current && (!sectors || sectors->kind() == kind)) {
    PostFocus();
    return;
  }
  auto* model = new GridModelRMBK;
  fw::log::LogInfo(L"MarketHushenHangqingRMBKPanel::SwitchBlock|***SwitchBlock():%p", static_cast<void*>(model));
  // The kind is set before the grid receives the model, so the grid does not meet one without its
  // parameters.
  model->SetParam(kind, {});
  main_grid_->SetDataModel(model, 1);
  // A switch made while the page is hidden leaves the new model hidden as well; Views::Show turns
  // it on later.
  model->SetVisible(IsVisible());
  PostFocus();
}

// Builds a new member model on each call, also for the sector already shown. The chart takes the
// code as wide text, the model takes it in ANSI as it came.
void MarketHushenHangqingRMBKPanel::SelectBlock(int16_t market, const std::string& code) {
  if (!sub_grid_) return;
  if (block_chart_) block_chart_->SetStock(market, AnsiToWide(code), true, kNewestDate, 0);
  auto* members = new GridModelHSHQ;
  members->SetParam(GridModelHSHQ::kBlockMembers, code);
  sub_grid_->SetDataModel(members, 1);
  members->SetVisible(IsVisible());
}

bool MarketHushenHangqingRMBKPanel::OnPageEvent(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return false;
  // Notices of other senders are passed over, so a child control using the same notification name
  // cannot move the focus.
  if (msg->pSender != this) return true;
  if (msg->sType == kFocusNotify) FocusMainGrid();
  return true;
}

void MarketHushenHangqingRMBKPanel::FocusMainGrid() {
  // A page hidden again before the notification came leaves the focus where it is.
  if (!IsVisible()) return;
  if (DuiLib::CPaintManagerUI* manager = GetManager()) manager->SetFocus(main_grid_);
  // Selected again, so that the stock chart follows the member list.
  if (sub_grid_ && sub_grid_->GetGrid()) sub_grid_->GetGrid()->SelectRow(sub_grid_->GetCurRow(), -1, true);
}

// Reacts to a selection in the sub grid, where wParam is the row index. It returns true whether or
// not it acted.
bool MarketHushenHangqingRMBKPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!main_grid_ || !msg || msg->pSender != sub_grid_ || msg->sType != L"notify_grid_select") return true;
  // The cast is unchecked: it relies on the sub grid's models storing an HQRowIndex as their row
  // data. A row without data or with an empty code changes nothing.
  const auto row = std::static_pointer_cast<HQRowIndex>(sub_grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (!row || row->code.empty()) return true;
  if (stock_chart_) {
    // Set again on each selection, so a chart that was moved to another period returns to intraday
    // for the new stock.
    stock_chart_->SetPeriod(kIntradayPeriod);
    stock_chart_->SetStock(row->market, row->code, true, kNewestDate, 0);
  }
  DuiLib::CPaintManagerUI* manager = GetManager();
  global::LinkGroupStock(manager ? manager->GetPaintWindow() : nullptr, sub_grid_, row->market, row->code);
  return true;
}

// Acts when the key is released, not when it is pressed, and returns true even if it did nothing.
bool MarketHushenHangqingRMBKPanel::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager || !IsVisible() || id != kDetailShortcut || !released) return true;
  HWND window = manager->GetPaintWindow();
  // A minimised window still counts as visible to IsWindowVisible, so IsIconic has to be asked
  // separately.
  if (!::IsWindowVisible(window) || ::IsIconic(window)) return true;
  if (!sub_grid_ || !sub_grid_->GetGrid()) return true;
  const auto row = std::static_pointer_cast<HQRowIndex>(sub_grid_->GetRowUserData(sub_grid_->GetCurRow()));
  if (row && !row->code.empty()) sub_grid_->ShowStockDetail(row->market, WideToAnsi(row->code), WideToAnsi(row->name), true, false, false);
  return true;
}

// Block chart gives main grid, stock chart gives sub grid, any other focus gives null. The early
// return matters: a null focus would otherwise equal the null pointer of a missing chart.
CGridCtrlUI* MarketHushenHangqingRMBKPanel::GridOfFocusedChart() const {
  DuiLib::CPaintManagerUI* manager = GetManager();
  DuiLib::CControlUI* focus = manager ? manager->GetFocus() : nullptr;
  if (!focus) return nullptr;
  if (focus == block_chart_) return main_grid_;
  if (focus == stock_chart_) return sub_grid_;
  return nullptr;
}

void MarketHushenHangqingRMBKPanel::OnChartInfoChanged() {
  CGridCtrlUI* grid = GridOfFocusedChart();
  if (!grid) return;
  // The cached cells go before the repaint is requested, so that the grid is redrawn from fresh
  // data.
  if (GridListDataModel* model = grid->GetDataModel()) model->ClearCache();
  grid->Invalidate();
}

void MarketHushenHangqingRMBKPanel::OnChartPageScroll(bool forward) {
  CGridCtrlUI* grid = GridOfFocusedChart();
  if (grid && grid->GetGrid()) grid->GetGrid()->PageScroll(forward);
}

void MarketHushenHangqingRMBKPanel::OnStyleDetailClick(DuiLib::TNotifyUI&) {
  DataWeb* web = web_ ? web_ : DataWeb::GetInstance();
  if (!web) return;
  // A second press gives up the first request, so at most one answer is awaited and the page is
  // not opened twice.
  if (detail_request_ != kNoRequest) explain_.Forget(detail_request_);
  detail_request_ = web->GetFunctionExplainInfo(L"PCFGBK");
  explain_.Expect(detail_request_);
}

void MarketHushenHangqingRMBKPanel::OnStyleDetailReply(bool ok, const data_web_signal::GetFunctionExplainInfoRsp& reply) {
  // The id is compared again here, so a reply to a request other than the latest opens nothing.
  if (!ok || reply.id != detail_request_ || reply.link.empty()) return;
  // The service's text is in the ANSI code page.
  const std::wstring link = AnsiToWide(reply.link);
  if (!IsWebLink(link)) return;
  DuiLib::CPaintManagerUI* manager = GetManager();
  ::ShellExecuteW(manager ? manager->GetPaintWindow() : nullptr, L"open", link.c_str(), nullptr, nullptr,
                  SW_SHOWMAXIMIZED);
}

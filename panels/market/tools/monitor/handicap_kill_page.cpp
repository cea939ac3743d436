/*
 * Shows the monitored stocks as a scrolled list of rows beside a wall of charts for the checked
 * ones. The controller's list is copied into stock_list_ and the page then notifies itself to
 * redraw; check_map_ remembers the check of each stock by market and code, and wall_list_ is
 * derived from both. Only the rows that fit are built, starting at first_row_, and the charts show
 * wall_list_ from first_wall_index_ on. Whatever changes the checks or the list has to rebuild
 * wall_list_ before RefreshWall runs, as RefreshWall only assigns what is already there.
 */
#include "panels/market/tools/monitor/handicap_kill_page.h"

#include <climits>
#include <cwctype>

#include "base/text/encoding.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/monitor/monitor_row.h"
#include "panels/market/tools/monitor/monitor_row_cells.h"
#include "panels/market/tools/monitor/wall_layouts.h"
#include "panels/market/tools/tool_stock_opener.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/tick_list_ui.h"
#include "ui/grid/controls/menu_hq.h"
#include "win32/format.h"

namespace {

// Serves twice: to bind the list in Roles and to recognise its rows in RowOfList, so both follow a
// change of the name in the layout.
constexpr const wchar_t* kListName = L"monitor_stock_list";
constexpr const wchar_t* kRowCheck = L"monitor_stock_check";
constexpr const wchar_t* kTabBars[] = {L"zbtab_kline", L"zbtab_tline"};
// The menu opens to the right of and below the click.
constexpr DWORD kMenuAlignment = 6;

// The market prefix keeps equal codes of two markets apart: market 0 with code 000001 gives
// "0_000001", market 1 gives "1_000001".
std::wstring CheckKey(int16_t market, const std::wstring& code) {
  return platform::FormatW(L"%d_%ls", static_cast<int>(market), code.c_str());
}

// Stocks of the Shanghai and Shenzhen A and B boards open their detail page; nothing else does.
const market_tools::OpenerRules& OpenerRules() {
  static const market_tools::OpenerRules kRules = {
      {},
      {},
      {{2, 4}, {7, 10}, {70, 75}},
      "[MarketHuShenToolHandicapKillPanel] OnNotifyThis UpdateShowSingleDetailEnterInfo[%d]...",
      "[MarketHuShenToolHandicapKillPanel] OnNotifyThis ShowSingleStock[%d]...",
      "[MarketHuShenToolHandicapKillPanel] OnNotifyThis ShowSingleStock[%d]...",
      L"[MarketHuShenToolHandicapKillPanel] OnJPJLSearchReturnNotify 无法打开不支持的股票类型... type[%d], setcode[%d], "
      L"code[%s], name[%s].",
  };
  return kRules;
}

}  // namespace

const wchar_t MarketHuShenToolHandicapKillPanel::kLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_handicap_kill_panel.xml";
const wchar_t MarketHuShenToolHandicapKillPanel::kRowLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\handicap_kill_monitor_list_item.xml";
const wchar_t MarketHuShenToolHandicapKillPanel::kMenuLayout[] = L"menu_layout/menu_tool_monitor_stock.xml";

// These handlers test the sender themselves. The list's wheel and the page's messages to itself do
// not come this way but through the OnNotify delegates added in OnCreated.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolHandicapKillPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(L"click", MarketHuShenToolHandicapKillPanel::OnClick)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolHandicapKillPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"itemselect", MarketHuShenToolHandicapKillPanel::OnItemSelect)
DUI_ON_MSGTYPE(L"scroll", MarketHuShenToolHandicapKillPanel::OnScroll)
DUI_ON_MSGTYPE(L"itemrclick", MarketHuShenToolHandicapKillPanel::OnItemRClick)
DUI_ON_MSGTYPE(L"itemactivate", MarketHuShenToolHandicapKillPanel::OnItemActivate)
DUI_END_MESSAGE_MAP()

MarketHuShenToolHandicapKillPanel::MarketHuShenToolHandicapKillPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      zb_names_{L"Trevanor2", L"Frostel", L"Bivorn"},
      controller_(std::make_shared<MarketHuShenToolHandicapKillController>()) {}

// The delegates hold this page's address and go first. The controller is shared, also with what
// Follow was given, so it may live longer than the page; clearing its handler keeps it from
// calling a destroyed one.
MarketHuShenToolHandicapKillPanel::~MarketHuShenToolHandicapKillPanel() {
  OnNotify.Remove(this);
  if (list_) list_->OnNotify.Remove(this);
  disconnect_all();
  controller_->SetHandler(nullptr);
}

// Each control is bound as optional, so its pointer can be null and the methods below have to test
// it before use.
std::vector<page_kit::RoleBinding> MarketHuShenToolHandicapKillPanel::Roles() {
  return {
      page_kit::OptionalRole("include_zxg", L"jkzx_check", &include_zxg_),
      page_kit::OptionalRole("code_edit", L"stock_code_edit", &code_edit_),
      page_kit::OptionalRole("add", L"add_monitor_stock_btn", &add_button_),
      page_kit::OptionalRole("list", kListName, &list_),
      page_kit::OptionalRole("scroll_bar", L"scrollbar_for_monitor_stock_list", &scroll_bar_),
      page_kit::OptionalRole("scroll_container", L"monitor_stock_list_scroll_container", &scroll_container_),
      page_kit::OptionalRole("tip", L"tip_layout", &tip_layout_),
      page_kit::OptionalRole("wall", L"kline_layout", &kline_layout_),
      page_kit::OptionalRole("select_all", L"is_all_select_op", &select_all_),
      page_kit::OptionalRole("rows", L"handicap_kill_row_num_combo", &row_combo_),
      page_kit::OptionalRole("columns", L"handicap_kill_column_num_combo", &column_combo_),
  };
}

bool MarketHuShenToolHandicapKillPanel::OnCreated() {
  if (list_) {
    list_->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      return msg && OnListNotify(*msg);
    });
  }
  if (scroll_bar_ && scroll_container_) {
    if (GetManager()) {
      if (const wchar_t* attributes = GetManager()->GetDefaultAttributeList(L"VScrollBar")) {
        scroll_bar_->ApplyAttributeList(attributes);
      }
    }
    // Hidden until RefreshMonitorList finds more stocks than rows that fit.
    scroll_container_->SetVisible(false);
  }
  OnNotify.Add(this, [this](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    return msg && msg->pSender == this && OnPanelNotify(*msg);
  });
  // Has to be set before the two boxes are selected below: OnSelectChanged drops changes while it
  // is false, and neither the watch-list stocks nor the checks would then be taken in.
  created_ = true;
  controller_->SetHandler(this);
  std::vector<MonitorStockItem> list;
  controller_->GetStockList(list);
  // The controller does not announce when a handler is set, so the first list is fetched and drawn
  // by hand. The wall needs no rebuild yet, as no row has been checked.
  UpdateMonitorStockList(list, false);
  SetWallLayout(layout_);
  // Both boxes start unselected: selecting them includes the watch-list stocks and checks
  // every row, each through its own change.
  if (include_zxg_) include_zxg_->Selected(true);
  if (select_all_) select_all_->Selected(true);
  MarketHuShenToolHandicapKillController* controller = controller_.get();
  Follow([controller] { controller->Start(); }, [controller] { controller->Stop(); }, controller_);
  return true;
}

// Climbs the parents up to this page; a null control, or one from elsewhere in the window, gives
// false. Needed because row checks and list rows are recognised by control name, which other pages
// could use as well.
bool MarketHuShenToolHandicapKillPanel::Ours(DuiLib::CControlUI* control) const {
  for (DuiLib::CControlUI* c = control; c; c = c->GetParent()) {
    if (c == this) return true;
  }
  return false;
}

void MarketHuShenToolHandicapKillPanel::UpdateMonitorStockList(const std::vector<MonitorStockItem>& list,
                                                               bool rebuildWall) {
  // Copied before the message goes out, because the controller's vector ends with this call and
  // the redraw reads stock_list_. Without a manager the list is kept but nothing is drawn.
  stock_list_ = list;
  if (GetManager()) GetManager()->SendNotify(this, L"update_list_ui", rebuildWall ? 1 : 0, 0, false);
}

bool MarketHuShenToolHandicapKillPanel::OnPanelNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == L"update_list_ui") {
    // The wall list comes first, since the refresh on the next line hands it to the charts. With
    // wParam 0 the rows are redrawn and the wall stays as it is.
    if (msg.wParam != 0) RebuildWallList();
    RefreshMonitorList(first_row_, msg.wParam != 0);
    return true;
  }
  if (msg.sType == L"gridlist_menu") {
    // For this message both parameters carry pointers: the rows the menu was opened on and the
    // chosen command. Other commands are reported as handled and ignored, and only the first row
    // is deleted.
    auto* rows = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
    auto* command = reinterpret_cast<const GridMenuCommand*>(msg.lParam);
    if (!rows || !command || command->command != L"menu_delete") return true;
    if (!list_ || !list_->IsVisible() || rows->empty()) return true;
    const HQRowIndex stock = rows->front();
    controller_->DelStock(stock.market, stock.code);
    // Dropping the key means that the stock starts unchecked if it is added again later.
    check_map_.erase(CheckKey(stock.market, stock.code));
    return true;
  }
  return false;
}

void MarketHuShenToolHandicapKillPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  KitPageWith::SetPos(rc, bNeedInvalidate);
  // Layout can run before OnCreated is done, when there is nothing to redraw yet.
  if (!created_ || !list_) return;
  // Only a new height changes the rows: rebuilding them lays the page out again.
  const RECT pos = list_->GetPos();
  if (pos.bottom - pos.top == drawn_height_) return;
  RefreshMonitorList(first_row_, false);
}

// Rebuilds the visible rows from scratch, starting at the stock with index first, which may be out
// of range on entry. If 10 rows fit, 25 stocks are held and the clamp leaves first at 3, last is
// min(25, 13) = 13 and the rows are numbered 4 to 13.
void MarketHuShenToolHandicapKillPanel::RefreshMonitorList(int first, bool refresh_wall) {
  if (!list_) return;
  const int selected = list_->GetCurSel();
  list_->RemoveAll();
  const RECT pos = list_->GetPos();
  // Recorded before any row is added: adding rows can lay the page out again, and SetPos then
  // finds the height unchanged and does not start another rebuild.
  drawn_height_ = pos.bottom - pos.top;
  const int rows = monitor_wall::RowsThatFit(drawn_height_);
  const int count = static_cast<int>(stock_list_.size());
  first = monitor_wall::ClampFirstRow(first, rows, count);
  const int last = std::min(count, first + rows);
  for (int i = first; i < last; ++i) stock_list_[i].rowNumber = i + 1;
  if (scroll_bar_ && scroll_container_) {
    if (count > rows) {
      // The range counts stocks, not pixels, and the position is the index of the first row.
      // OnScroll can therefore pass the position straight back as first.
      scroll_bar_->SetScrollRange(count);
      scroll_bar_->SetScrollPos(first, false);
      scroll_container_->SetVisible(true);
    } else {
      scroll_bar_->SetScrollRange(0);
      scroll_bar_->SetScrollPos(0, false);
      scroll_container_->SetVisible(false);
    }
  }
  // Keeps the clamped value, so that the next wheel step counts from a row that was really shown.
  first_row_ = first;
  for (int i = first; i < last; ++i) {
    DuiLib::CControlUI* row = row_layout_.Build(GetManager());
    if (!row) continue;
    FillListItem(row, stock_list_[i]);
    // Code and market travel with the row; the right-click and activate handlers read them back
    // instead of working out an index into stock_list_.
    row->SetUserData(stock_list_[i].code.c_str());
    row->SetTag(static_cast<UINT_PTR>(stock_list_[i].market));
    list_->Add(row);
  }
  // The selection is a position among the drawn rows, not a stock. With position 2 selected,
  // scrolling from first 0 to 1 moves the highlight from stock 2 to stock 3.
  if (selected >= 0 && selected < list_->GetCount()) list_->SelectItem(selected, false);
  if (refresh_wall) RefreshWall();
}

void MarketHuShenToolHandicapKillPanel::FillListItem(DuiLib::CControlUI* row, const MonitorStockItem& stock) {
  if (!GetManager()) return;
  // Looked up with find, so that drawing a row enters no key; an unknown stock counts as
  // unchecked.
  const auto checked = check_map_.find(CheckKey(stock.market, stock.code));
  monitor_wall::FillMonitorRow(*GetManager(), *data_center::CPTDBEngine::GetInstance(), row, stock,
                               checked != check_map_.end() && checked->second);
}

// Puts the checked stocks on the wall in list order. While the watch-list box is off, a stock must
// be monitored as well, so one that came only from the plate stays off the wall even if its check
// is still remembered.
void MarketHuShenToolHandicapKillPanel::RebuildWallList() {
  if (!include_zxg_) return;
  const bool with_zxg = include_zxg_->IsSelected();
  wall_list_.clear();
  for (const MonitorStockItem& stock : stock_list_) {
    // An absent key is entered unchecked.
    if (!check_map_[CheckKey(stock.market, stock.code)]) continue;
    if (with_zxg || controller_->IsMonitored(stock.market, stock.code) != 0) wall_list_.push_back(stock);
  }
}

void MarketHuShenToolHandicapKillPanel::OnMonitorStockCheck(DuiLib::COptionUI* check) {
  if (!include_zxg_) return;
  const std::wstring code = check->GetUserData().GetData();
  const auto market = static_cast<int16_t>(check->GetTag());
  // The check is recorded only for a stock still in the list, so a late change from an outdated
  // row leaves no entry behind. The rows are not redrawn, since the box already shows its new
  // state.
  for (const MonitorStockItem& stock : stock_list_) {
    if (stock.market == market && stock.code == code) {
      check_map_[CheckKey(market, code)] = check->IsSelected();
      break;
    }
  }
  RebuildWallList();
  RefreshWall();
}

void MarketHuShenToolHandicapKillPanel::OnSelectAll() {
  if (!include_zxg_ || !select_all_) return;
  // Emptied first, as clearing the box skips the rebuild and the wall must end up empty. The loop
  // covers the whole list, including stocks scrolled out of view.
  wall_list_.clear();
  const bool selected = select_all_->IsSelected();
  for (const MonitorStockItem& stock : stock_list_) check_map_[CheckKey(stock.market, stock.code)] = selected;
  if (selected) RebuildWallList();
  RefreshMonitorList(first_row_, true);
}

void MarketHuShenToolHandicapKillPanel::OnWallSizeChanged() {
  if (!row_combo_ || !column_combo_) return;
  const std::optional<int> layout =
      monitor_wall::LayoutOfChoice(row_combo_->GetText().GetData(), column_combo_->GetText().GetData());
  // A pair of texts that stands for no layout leaves the wall as it is.
  if (layout) SetWallLayout(*layout);
}

// Switches the wall to one of four layouts and collects its charts. The value is used as an index
// into layouts, so it has to lie between 0 and 3.
void MarketHuShenToolHandicapKillPanel::SetWallLayout(int layout) {
  layout_ = layout;
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager) return;
  DuiLib::CControlUI* layouts[4] = {};
  // All four are looked up before any is shown or hidden, so a missing one cannot leave the wall
  // half switched.
  for (int i = 0; i < 4; ++i) {
    layouts[i] = manager->FindSubControlByName(this, monitor_wall::WallLayoutName(i));
    if (!layouts[i]) return;
  }
  for (int i = 0; i < 4; ++i) layouts[i]->SetVisible(i == layout_);
  charts_per_page_ = monitor_wall::ChartsOfLayout(layout_);
  // Cleared in full, so that a smaller layout keeps no pointers to the charts of a larger one.
  for (CKLineChartPanelUI*& chart : charts_) chart = nullptr;
  for (int i = 0; i < charts_per_page_; ++i) {
    // Searched inside the chosen layout, because the name holds only the slot number and does not
    // tell the layouts apart. A control that is absent or of another type leaves a null slot,
    // which RefreshWall skips.
    auto* chart = dynamic_cast<CKLineChartPanelUI*>(
        manager->FindSubControlByName(layouts[layout_], platform::FormatW(L"fchart_%d", i).c_str()));
    charts_[i] = chart;
    if (!chart) continue;
    chart->SetPeriod(0);
    chart->SetWatchListKeys(true);
    // Cast to the interface before it becomes an integer: with several base classes the
    // interface's address can differ from the page's own, and whoever turns the number back into
    // that interface needs the right one.
    chart->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
    for (const std::wstring& name : zb_names_) {
      // Set twice, a layout would show each indicator twice: the old region goes first.
      if (ZBRegionList* regions = chart->RegionList()) {
        const int32_t region = regions->FindRegionOfZB(WideToAnsi(name));
        if (region >= 0) chart->DelZBRegion(region);
      }
      chart->AddZB(name);
    }
    DuiLib::CControlUI* bars[2] = {};
    for (int b = 0; b < 2; ++b) bars[b] = manager->FindSubControlByName(chart, kTabBars[b]);
    if (chart->RegionList() && bars[0] && bars[1]) {
      bars[0]->SetVisible(false);
      bars[1]->SetVisible(false);
    }
  }
  RefreshWall();
}

// Shows either the tip or the charts, depending on whether anything is on the wall. With 4 charts,
// 6 stocks and the first index at 4, slots 0 and 1 get stocks 4 and 5, while slots 2 and 3 are
// given market -1 so that they do not keep an earlier stock.
void MarketHuShenToolHandicapKillPanel::RefreshWall() {
  if (!tip_layout_ || !kline_layout_) return;
  const int n = static_cast<int>(wall_list_.size());
  tip_layout_->SetVisible(n == 0);
  kline_layout_->SetVisible(n > 0);
  first_wall_index_ = monitor_wall::ClampFirstWallIndex(first_wall_index_, charts_per_page_, n);
  for (int j = 0; j < charts_per_page_; ++j) {
    CKLineChartPanelUI* chart = charts_[j];
    if (!chart) continue;
    const int i = first_wall_index_ + j;
    if (i < n) {
      chart->SetStock(wall_list_[i].market, wall_list_[i].code, true, INT_MAX, 0);
    } else {
      chart->SetStock(-1, L"", true, INT_MAX, 0);
    }
  }
}

void MarketHuShenToolHandicapKillPanel::PageWall(bool next) {
  const int n = static_cast<int>(wall_list_.size());
  const int moved = next ? monitor_wall::NextWallPage(first_wall_index_, charts_per_page_, n)
                         : monitor_wall::PreviousWallPage(first_wall_index_, charts_per_page_, n);
  if (n == 0) return;
  // At either end the charts are not loaded again: with 6 stocks, paging on from index 5 does
  // nothing, nor does paging back from 0.
  if ((next && first_wall_index_ >= n - 1) || (!next && first_wall_index_ <= 0)) return;
  first_wall_index_ = moved;
  RefreshWall();
}

void MarketHuShenToolHandicapKillPanel::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_SCROLLWHEEL) {
    // The low word is the scroll command of the wheel, 0 for line up and 1 for line down. Up pages
    // back and down pages on; anything else goes to the base class.
    const int direction = LOWORD(event.wParam);
    if (direction == 0 || direction == 1) {
      PageWall(direction == 1);
      return;
    }
  }
  KitPageWith::DoEvent(event);
}

bool MarketHuShenToolHandicapKillPanel::OnListNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != L"mousewheel") return false;
  // Here 0 moves one row down and 1 one row up, the reverse of the numbers in DoEvent. The top is
  // guarded here, while the clamp in RefreshMonitorList guards the bottom.
  if (msg.wParam == 0) {
    RefreshMonitorList(first_row_ + 1, false);
  } else if (msg.wParam == 1) {
    RefreshMonitorList(first_row_ > 0 ? first_row_ - 1 : 0, false);
  }
  if (GetManager()) GetManager()->SendNotify(list_, L"itemselect", 0, 0, false);
  return true;
}

void MarketHuShenToolHandicapKillPanel::OnScroll(DuiLib::TNotifyUI& msg) {
  if (!scroll_bar_ || msg.pSender != scroll_bar_ || stock_list_.empty()) return;
  RefreshMonitorList(scroll_bar_->GetScrollPos(), false);
}

void MarketHuShenToolHandicapKillPanel::OnClick(DuiLib::TNotifyUI& msg) {
  // The sender is tested too, because add_button_ may be null and a message without a sender would
  // otherwise match it.
  if (msg.pSender && msg.pSender == add_button_) OnAddMonitorStock();
}

void MarketHuShenToolHandicapKillPanel::OnAddMonitorStock() {
  if (!code_edit_) return;
  // The text as typed: a code of both markets goes into both.
  const std::wstring code = code_edit_->GetText().GetData();
  // Each call stands alone: a refusal for one market does not stop the other, and each accepted
  // add redraws the list.
  controller_->AddStock(1, code);
  controller_->AddStock(0, code);
}

void MarketHuShenToolHandicapKillPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!created_ || !msg.pSender || !Ours(msg.pSender)) return;
  if (msg.pSender == include_zxg_) {
    // The controller announces the changed list, which comes back through UpdateMonitorStockList
    // and rebuilds the wall; nothing has to be refreshed here.
    controller_->SetIncludeZxg(include_zxg_->IsSelected());
  } else if (msg.pSender == select_all_) {
    OnSelectAll();
  } else if (msg.pSender->GetName() == kRowCheck) {
    if (auto* check = dynamic_cast<DuiLib::COptionUI*>(msg.pSender)) OnMonitorStockCheck(check);
  }
}

void MarketHuShenToolHandicapKillPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  // A null sender has to go first, as it would equal a combo box that the layout lacks.
  if (!created_ || !msg.pSender) return;
  if (msg.pSender == row_combo_ || msg.pSender == column_combo_) OnWallSizeChanged();
}

// Returns the sender if it is a row of the monitor list, else null. DuiLib keeps list rows in an
// inner body control, so the list is the row's grandparent and not its parent.
DuiLib::CControlUI* MarketHuShenToolHandicapKillPanel::RowOfList(DuiLib::CControlUI* sender) const {
  DuiLib::CControlUI* parent = sender ? sender->GetParent() : nullptr;
  DuiLib::CControlUI* grandparent = parent ? parent->GetParent() : nullptr;
  if (!grandparent || wcscasecmp(grandparent->GetName().GetData(), kListName) != 0) return nullptr;
  return sender;
}

void MarketHuShenToolHandicapKillPanel::OnItemRClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* row = RowOfList(msg.pSender);
  if (!row || !Ours(row)) return;
  ShowMenu(static_cast<int16_t>(row->GetTag()), row->GetUserData().GetData(), msg.ptMouse);
}

void MarketHuShenToolHandicapKillPanel::ShowMenu(int16_t market, const std::wstring& code, POINT point) {
  // If a menu_shower_ is set it takes over completely, and no menu window is created.
  if (menu_shower_) return menu_shower_(market, code, point);
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager) return;
  // The menu gets just the clicked stock, whatever row is selected. The click point is then
  // converted from client to screen coordinates, which a popup window is placed by.
  std::vector<HQRowIndex> selected{HQRowIndex{market, code, L""}};
  auto* menu = new CMenuHQ(market, WideToAnsi(code), "", this, false, {}, selected);
  ::ClientToScreen(manager->GetPaintWindow(), &point);
  menu->Init(nullptr, kMenuLayout, point, manager, nullptr, kMenuAlignment);
}

void MarketHuShenToolHandicapKillPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* row = RowOfList(msg.pSender);
  if (!row || !Ours(row)) return;
  OpenStock(static_cast<int16_t>(row->GetTag()), row->GetUserData().GetData());
}

void MarketHuShenToolHandicapKillPanel::OpenStock(int16_t market, const std::wstring& code) {
  std::vector<StockCodeItem> list;
  // The whole list goes along, not only the rows in view, in the order shown on the page.
  for (const MonitorStockItem& stock : stock_list_) list.push_back(StockCodeItem{static_cast<uint16_t>(stock.market), stock.code});
  // The window the page is in; the main window's handler for a page in none.
  DuiLib::CPaintManagerUI* pm = GetManager();
  HWND window = pm ? ::GetAncestor(pm->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = window ? FindPageTagHandler(window) : nullptr;
  if (!handler) handler = GetDefaultPageTagHandler();
  market_tools::OpenToolStock(handler, OpenerRules(), market, WideToAnsi(code), &list);
}

void RegisterHandicapKillPage() {
  page_kit::RegisterKitPage<MarketHuShenToolHandicapKillPanel>(MarketHuShenToolHandicapKillPanel::kType);
}

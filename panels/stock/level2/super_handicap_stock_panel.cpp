/*
 * Builds the level-2 handicap panel, binds one security to it and turns window, login and button
 * events into work for the controller, the chart and the watch list. Create finds the controls by
 * name and caches them, so it has to run before BindStock, which points the chart and the
 * controller at the security. Showing and hiding, whether reported by the frame, the main-window
 * signal or the panel's own notification, end in EnableQuoteRequests, which may be called
 * repeatedly with the same value. Watch-list changes made here or announced by the signal meet in
 * ShowWatchListState, and a changed level-2 right leads back into BindStock.
 */
#include "panels/stock/level2/super_handicap_stock_panel.h"

#include <cwchar>

#include "shell/auth_object_web.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "charts/intraday/super_fs_line_chart.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/custom_menu_wnd.h"
#include "panels/stock/detail_host/detail_control_builder.h"
#include "panels/stock/level2/super_handicap_stock_controller.h"
#include "panels/stock/trade_lists/order_queue.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "ui/grid/controls/grid_services.h"
#include "watchlist/zxg_mgr_center.h"

using Panel = SuperHandicapStockPanel;

namespace {

// Shortcut ids the constructor registers and the destructor unregisters; both loop over this
// array, so an id added here is released too.
constexpr uint16_t kL2Shortcuts[2] = {11, 12};
// Of the user login states, just this one and the next make OnUserLoginStatusChanged read the
// level-2 right again.
constexpr int kL2LoginStateLoggedIn = 5;
constexpr int kL2LoginStateRightsChanged = 7;
// Notification types private to this panel: OnPanelNotify compares against the same constants that
// PostSelf sends, so the spelling matters only in being the same on both sides.
constexpr const wchar_t* kL2KLineFocus = L"setklinefocus";
constexpr const wchar_t* kL2WindowFocus = L"setwndfoucus";
constexpr const wchar_t* kL2MenuLayout = L"menu_layout/hideItems_menu.xml";
constexpr int kL2MenuLeftOffset = 70;
constexpr int kL2MenuItemWidth = 100;
// The chart's mode of the full display and its default setting.
constexpr int kL2ChartFullMode = 0;
constexpr int kL2ChartSetting = 100;

// Pairs a slot of fields_ with the control name that LookupControls searches for.
struct L2FieldName {
  Panel::Field field;
  const wchar_t* name;
};

// Lookup keys, odd spellings included: they are compared with the names of the created controls,
// and a name that no control carries leaves its slot null. Rows may stand in any order because
// each one carries its own index.
const L2FieldName kL2FieldNames[] = {
    {Panel::kMarketInfo, L"level2_marketInfo"},       {Panel::kStockName, L"level2_stockName"},
    {Panel::kStockPrice, L"level2_stockPrice"},       {Panel::kUpDownRange, L"level2_updownrange"},
    {Panel::kUpDown, L"level2_updown"},               {Panel::kTradeState, L"level2_tradeStae"},
    {Panel::kDate, L"level2_date"},                   {Panel::kTime, L"level2_time"},
    {Panel::kTingPai, L"level2_tingpai"},             {Panel::kMarginIdentify, L"level2_marginIdentify"},
    {Panel::kMarketType, L"level2_marketType"},       {Panel::kFoldBtn, L"level2_foldBtn"},
    {Panel::kSpreadBtn, L"level2_spreadBtn"},         {Panel::kAddSelfBtn, L"level2_addSelfBtn"},
    {Panel::kDelSelfBtn, L"level2_delSelfBtn"},       {Panel::kStartPrice, L"level2_startPrice"},
    {Panel::kYesPrice, L"level2_yesPrice"},           {Panel::kHighestPrice, L"level2_highestPrice"},
    {Panel::kLowestPrice, L"level2_lowestPricee"},    {Panel::kVolume, L"level2_lVolume"},
    {Panel::kAmount, L"level2_fAmount"},              {Panel::kAveragePrice, L"level2_fAveragePrice"},
    {Panel::kTurnoverRate, L"level2_fTurnoverRate"},  {Panel::kZhenfu, L"level2_fZhenfu"},
    {Panel::kLiangBi, L"level2_dLiangBi"},            {Panel::kOutside, L"level2_lOutside"},
    {Panel::kInside, L"level2_lInside"},              {Panel::kZTPrice, L"level2_fZTPrice"},
    {Panel::kDTPrice, L"level2_fDTPrice"},            {Panel::kTotalMoney, L"level2_totalMoney"},
    {Panel::kCirculateMoney, L"level2_circulateMoney"}, {Panel::kTotalMarketValue, L"level2_dTotalMarketValue"},
    {Panel::kCirculateValue, L"level2_dCirculateValue"}, {Panel::kPeRatio, L"level2_dPeRatio"},
    {Panel::kPriceRatio, L"level2_fPriceRatio"},      {Panel::kWeiBi, L"level2_dWeiBi"},
    {Panel::kWeiCha, L"level2_dWeiCha"},              {Panel::kTickList, L"level2_tickList"},
    {Panel::kTransList, L"level2_transList"},         {Panel::kTickListContainer, L"level2_tickListContainer"},
    {Panel::kTransListContainer, L"level2_transListContainer"},
    {Panel::kScrollBar, L"level2_scrollbar_for_files_list"},
    {Panel::kSellTiles, L"sell_tilelayout"},          {Panel::kBuyTiles, L"buy_tilelayout"},
};
// Checks the number of rows only; a field entered twice in place of another would still compile
// and leave the other one without a control.
static_assert(sizeof(kL2FieldNames) / sizeof(kL2FieldNames[0]) == Panel::kFieldCount, "every field has a name");

// Sees the window's mouse messages before the paint manager dispatches them to controls. Button
// presses are reported but left unhandled, so the control under the pointer still gets its click;
// a wheel turn is swallowed when OnPanelWheel returns true.
class L2PressWatch : public DuiLib::IMessageFilterUI {
 public:
  explicit L2PressWatch(Panel* panel) : panel_(panel) {}
  LRESULT MessageHandler(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
    handled = false;
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) panel_->OnPanelPress(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    // Windows gives the wheel position in screen coordinates, whereas the button messages above
    // carry client coordinates, so the two points handed to the panel are not in the same system.
    if (msg == WM_MOUSEWHEEL) handled = panel_->OnPanelWheel(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, GET_WHEEL_DELTA_WPARAM(wp));
    return 0;
  }

 private:
  // Not owned. The panel owns this filter and unhooks it in its destructor, so the pointer stays
  // valid for as long as messages arrive.
  Panel* panel_;
};

}  // namespace

// These entries match by message type alone, whichever control sent it, which is why each handler
// checks the sender or its name itself.
DUI_BEGIN_MESSAGE_MAP(SuperHandicapStockPanel, duilib_base::PanelBase<DuiLib::CContainerUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, SuperHandicapStockPanel::OnPanelClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SCROLL, SuperHandicapStockPanel::OnPanelScroll)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VISIBLESETED, SuperHandicapStockPanel::OnPanelVisibleNotify)
DUI_END_MESSAGE_MAP()

Panel::SuperHandicapStockPanel(DuiLib::CPaintManagerUI* manager) : SuperHandicapStockPanel(manager, Services()) {}

// Connects only what does not need the control tree; the main-window signal, the mouse filter and
// the notification handler wait for Create. The level-2 right read here is the value that
// OnLevel2LoginState later compares with to detect a change.
Panel::SuperHandicapStockPanel(DuiLib::CPaintManagerUI* manager, Services services)
    : PanelBase(manager, kContainerName),
      services_(std::move(services)),
      controller_(std::make_unique<CSuperHandicapStockController>()) {
  isLevel2_ = CAuthObjectWeb::Level2State() != 0;
  // Bound to this window: its "stop" answer is for keys typed here, not in every window.
  const HWND window = manager ? manager->GetPaintWindow() : nullptr;
  for (uint16_t id : kL2Shortcuts) ShortcutMgr::GetInstance()->RegisterShortcutHandler(id, this, window);
  GetUserLoginSignal().connect(this, &Panel::OnUserLoginStatusChanged);
  GetLevel2LoginSignal().connect(this, &Panel::OnLevel2LoginState);
  GetZxgStockChangedSignal().connect(this, &Panel::OnZxgStockChanged);
}

// Cuts every link through which something outside could still call this object. The requests are
// stopped and the handler cleared first, so the controller has no panel left to push to while the
// rest is taken down.
Panel::~SuperHandicapStockPanel() {
  for (uint16_t id : kL2Shortcuts) ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(id, this);
  controller_->StopHQRequest();
  controller_->SetHandler(nullptr);
  // The chart holds this panel's address as its owner number from BindStock; zero withdraws it
  // before the address goes stale.
  if (chart_) chart_->SetOwner(0);
  // The manager keeps a plain pointer to the filter, so it must be removed here, before
  // pressWatch_ frees the object along with the other members.
  if (pressWatch_ && m_pManager) m_pManager->RemovePreMessageFilter(pressWatch_.get());
  disconnect_all();
  OnNotify.Remove(this);
}

// The result is an untyped pointer, so the cast to the handler interface has to happen before the
// conversion: with several base classes that address can differ from the panel's own. The caller
// must cast it back to exactly ISuperHandicapStockHanlder*.
LPVOID Panel::GetInterface(const wchar_t* name) {
  // Only the interface asked for: a caller of another name would get the wrong type.
  if (name && wcscmp(name, kInterfaceName) == 0) return static_cast<ISuperHandicapStockHanlder*>(this);
  return PanelBase::GetInterface(name);
}

// The intraday chart class is known only to this panel and is tried first; other class names go to
// the builder shared by the detail panels.
DuiLib::CControlUI* Panel::CreateControl(const wchar_t* className) {
  if (className && wcscmp(className, CSuperFSLineChartUI::kClassName) == 0) return new CSuperFSLineChartUI();
  return CreateDetailPanelControl(className);
}

// Searches below this panel only, so an equal name elsewhere in the window is not found. The
// const_cast is there because the manager's search takes a non-const parent. Returns null without
// a manager or a match.
DuiLib::CControlUI* Panel::FindPanelControl(const wchar_t* name) const {
  return m_pManager ? m_pManager->FindSubControlByName(const_cast<Panel*>(this), name) : nullptr;
}

HWND Panel::Window() const { return m_pManager ? m_pManager->GetPaintWindow() : nullptr; }

// A watch list supplied through the services takes the place of the global one; the watch-list
// calls in this code go through here so that the replacement covers them all.
IGridWatchList& Panel::WatchList() const {
  return services_.watchList ? *services_.watchList : *static_cast<IGridWatchList*>(ZxgMgrCenter::GetInstance());
}

// The order matters: the base call builds the tree, LookupControls fills the cache, and the later
// steps work on found controls. On failure nothing has been connected yet, and the frame deletes
// the panel if it got no parent.
bool Panel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!PanelBase::Create(parent, kLayoutFile, pump)) {
    fw::log::LogError(L"[SuperHandicapStockPanel] 创建“超级盘口”窗格失败！！！");
    return false;
  }
  LookupControls();
  PrepareTradeLists();
  PrepareChart();
  GetMainWndStateSignal().connect(this, &Panel::OnMainWndState);
  pressWatch_ = std::make_unique<L2PressWatch>(this);
  if (m_pManager) m_pManager->AddPreMessageFilter(pressWatch_.get());
  // PrepareChart has already posted a focus request by now. It is delivered asynchronously, after
  // Create has returned to the message loop, so this handler is in place in time.
  OnNotify.Add(this, [this](void* param) { return OnPanelNotify(param); });
  return true;
}

void Panel::LookupControls() {
  for (const L2FieldName& f : kL2FieldNames) fields_[f.field] = FindPanelControl(f.name);
  for (int level = 1; level <= kLevels; ++level) {
    const std::wstring n = std::to_wstring(level);
    // Levels count from 1 in the control names but from 0 in the array: level 1 finds
    // level2_Sellp1 and stores it at index 0.
    auto& sell = levels_[kSellSide][static_cast<size_t>(level - 1)];
    auto& buy = levels_[kBuySide][static_cast<size_t>(level - 1)];
    sell[kPriceColumn] = FindPanelControl((L"level2_Sellp" + n).c_str());
    sell[kVolumeColumn] = FindPanelControl((L"level2_Sellv" + n).c_str());
    sell[kChangeColumn] = FindPanelControl((L"level2_Sellchange" + n).c_str());
    buy[kPriceColumn] = FindPanelControl((L"level2_Buyp" + n).c_str());
    buy[kVolumeColumn] = FindPanelControl((L"level2_Buyv" + n).c_str());
    buy[kChangeColumn] = FindPanelControl((L"level2_Buychange" + n).c_str());
  }
  // The rows that fit depend on the container's height, so a resize draws the ticks again from the
  // newest end; with no ticks held there is nothing to draw.
  if (DuiLib::CControlUI* container = fields_[kTickListContainer]) {
    container->OnSize.Add(this, [this](void*) {
      if (!ticks_.empty()) RedrawTickListFromEnd();
      return true;
    });
  }
  if (DuiLib::CControlUI* container = fields_[kTransListContainer]) {
    container->OnSize.Add(this, [this](void*) {
      if (!transactions_.empty()) ShowTransListLastPage();
      return true;
    });
  }
  // The remembered position starts at kScrollRemembered, the same value BindStock sets as the
  // scroll range, which puts it at the far end of that range.
  if (auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(fields_[kScrollBar])) {
    scrollPos_ = kScrollRemembered;
    bar->SetScrollPos(kScrollRemembered, false);
    if (m_pManager) {
      if (const wchar_t* attrs = m_pManager->GetDefaultAttributeList(L"VScrollBar")) bar->ApplyAttributeList(attrs);
    }
  }
  auto* sellTiles = dynamic_cast<DuiLib::CTileLayoutUI*>(fields_[kSellTiles]);
  auto* buyTiles = dynamic_cast<DuiLib::CTileLayoutUI*>(fields_[kBuyTiles]);
  if (sellTiles && buyTiles) {
    sellTiles->SetItemSize(SIZE{trade_lists::kTileWidth, trade_lists::kTileHeight});
    buyTiles->SetItemSize(SIZE{trade_lists::kTileWidth, trade_lists::kTileHeight});
  }
}

// Without a chart control chart_ stays null, and each later use of it tests for that.
void Panel::PrepareChart() {
  chart_ = dynamic_cast<CSuperFSLineChartUI*>(FindPanelControl(L"kline"));
  if (chart_) {
    if (chart_->SimpleMode() != kL2ChartFullMode) chart_->SetSimpleMode(kL2ChartFullMode);
    if (chart_->Period() != kL2ChartSetting) chart_->SetPeriod(kL2ChartSetting);
  }
  if (m_pManager) PostSelf(kL2KLineFocus);
}

// Queues the notification instead of sending it at once, so the focus moves only after the current
// event has been dealt with.
void Panel::PostSelf(const wchar_t* type) {
  if (m_pManager) m_pManager->SendNotify(this, type, 0, 0, true);
}

bool Panel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender) return false;
  if (msg->sType == kL2KLineFocus) {
    if (chart_ && chart_->IsVisible()) chart_->SetFocus();
  } else if (msg->sType == kL2WindowFocus) {
    if (Window() && ::GetFocus() != Window()) ::SetFocus(Window());
  }
  return true;
}

// Also used to bind the same security again after a level-2 change, when the arguments refer to
// the panel's own members; assigning code_ to itself is harmless. The handler is set before the
// controller gets the security and starts its requests, so that the status pushed during
// DoHQRequest already reaches this panel.
void Panel::BindStock(int16_t market, const std::wstring& code, const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  market_ = market;
  code_ = code;
  if (chart_) {
    chart_->SetStock(market, code, 2147483647);
    // Cast to the interface first, so that the number holds the address of that base and can be
    // turned back into an IChartInfoChangedInterface pointer.
    chart_->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
  }
  controller_->SetHandler(this);
  controller_->SetStock(market, code, name);
  controller_->DoHQRequest();
  UpdateStockName(name);
  RefreshWatchListButtons();
  data_center::CWDataItem finance;
  if (data_center::CPTDBEngine::GetInstance()->GetCWData(market, WideToAnsi(code), finance)) {
    SetField(kTotalMoney, FormatNumberWithUnit(finance.dTotalShares));
    SetField(kCirculateMoney, FormatNumberWithUnit(finance.dFloatShares));
  }
  if (auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(fields_[kScrollBar])) {
    bar->SetScrollRange(kScrollRemembered);
    bar->SetVisible(false);
  }
}

// Repeated calls are expected: DoHQRequest subscribes only what is not subscribed yet, and
// stopping clears the request state each time.
void Panel::EnableQuoteRequests(bool enable) {
  if (!controller_) return;
  if (enable) controller_->DoHQRequest();
  else controller_->StopHQRequest();
}

// Returns -1 both when no row is selected and when the list control does not exist.
int32_t Panel::SelectedTick() const {
  auto* list = dynamic_cast<DuiLib::CListUI*>(fields_[kTickList]);
  return list ? list->GetCurSel() : -1;
}

// Shows exactly one of the two buttons. If either is absent neither is touched, so the user is not
// left with a lone button in the wrong state.
void Panel::ShowWatchListState(bool inList) {
  DuiLib::CControlUI* add = fields_[kAddSelfBtn];
  DuiLib::CControlUI* del = fields_[kDelSelfBtn];
  if (!add || !del) return;
  add->SetVisible(!inList);
  del->SetVisible(inList);
}

void Panel::RefreshWatchListButtons() {
  if (!fields_[kAddSelfBtn] || !fields_[kDelSelfBtn]) return;
  ShowWatchListState(WatchList().IsInZxg(market_, code_, -1));
}

// A hidden panel skips the change because OnPanelVisibleChanged reads the watch list again when it
// is shown.
void Panel::OnZxgStockChanged(int kind, int, int) {
  if (kind != 0 || !IsVisible()) return;
  if (!fields_[kAddSelfBtn] || !fields_[kDelSelfBtn]) return;
  inWatchList_ = WatchList().IsInZxg(market_, code_, -1);
  ShowWatchListState(inWatchList_);
}

void Panel::OnPanelVisibleNotify(DuiLib::TNotifyUI& msg) {
  // A child control's visibility change must not start or stop the requests of the whole panel.
  if (msg.pSender != this) return;
  OnPanelVisibleChanged(msg.wParam != 0);
}

// One hide can arrive twice: the frame's HideAndStop hides the window, which brings WM_SHOWWINDOW
// here with false, and then calls this method itself. Everything on the hiding path must therefore
// bear repetition.
void Panel::OnPanelVisibleChanged(bool visible) {
  if (chart_) {
    chart_->OnVisible(visible);
    if (chart_->SimpleMode() == kL2ChartFullMode) {
      chart_->ClearCursor();
      chart_->HideFxtInfoFrame();
    }
  }
  EnableQuoteRequests(visible);
  fw::log::LogInfo(L"[SuperHandicapStockPanel] 窗格显示状态改变[%d] name [%s]", visible ? 1 : 0,
                   std::wstring(GetName().GetData()));
  if (!visible) return;
  PostSelf(kL2KLineFocus);
  RefreshWatchListButtons();
}

// Reacts to the window that holds this panel, while the frame's handler of the same signal follows
// its owner. States 0 and 3 count as not shown: state 3 stops the requests, state 2 starts them
// again.
void Panel::OnMainWndState(int state, HWND window) {
  if (!Window() || window != Window()) return;
  if (!IsVisible()) return;
  const bool shown = state != 0 && state != 3;
  EnableQuoteRequests(shown);
  if (chart_) {
    chart_->OnVisible(shown);
    chart_->Refresh();
  }
}

// The position is remembered only while transactions are held; scrolling an empty list leaves the
// earlier value.
void Panel::OnPanelScroll(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender != fields_[kScrollBar] || transactions_.empty()) return;
  if (auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(msg.pSender)) scrollPos_ = bar->GetScrollPos();
}

// Dispatches by control name, so the level-1 names work here as well as the level-2 ones. For a
// removal, result 0 switches the buttons, 2 is logged and other results change nothing.
void Panel::OnPanelClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"level1_addSelfBtn" || name == L"level2_addSelfBtn") {
    AddToWatchList();
  } else if (name == L"level1_delSelfBtn" || name == L"level2_delSelfBtn") {
    const int result = WatchList().DelFromZxg(market_, code_, 0);
    if (result == 0) {
      ShowWatchListState(false);
      inWatchList_ = false;
    } else if (result == 2) {
      fw::log::LogError(L"[SuperHandicapStockPanel] 删除自选失败... setcode[%d], code[%s], name[%s].", market_, code_,
                        name_);
    }
  } else if (name == L"level2_foldBtn") {
    FoldSingleInfo(0);
  } else if (name == L"level2_spreadBtn") {
    FoldSingleInfo(1);
  } else if (name == L"closebtn") {
    CloseWindow();
  }
}

// Adds directly when there is no choice of group and otherwise opens a menu. With one plate, or
// none, the security goes to group 0 at once; with three plates the menu gets three items and the
// add waits for OnWatchListMenuItem.
void Panel::AddToWatchList() {
  IGridWatchList& list = WatchList();
  if (list.IsInZxg(market_, code_, -1)) return;
  // The first plate is the default group; the others are the user's own.
  std::vector<ZxgPlateInfo> entries;
  for (const ZxgPlateInfo& plate : list.GetPlateList()) {
    ZxgPlateInfo entry = plate;
    if (entries.empty()) entry.name = L"默认";
    entries.push_back(entry);
  }
  if (entries.size() < 2) {
    ApplyAddResult(list.AddToZxg(market_, code_, 0));
    return;
  }
  DuiLib::CControlUI* add = fields_[kAddSelfBtn];
  if (!add || !m_pManager) return;
  const RECT rc = add->GetPos();
  // Starts from the button's client position and is then turned into screen coordinates: a button
  // with left 300 and bottom 40 gives the client point (230, 40).
  POINT at{rc.left - kL2MenuLeftOffset, rc.bottom};
  ::ClientToScreen(Window(), &at);
  auto* menu = new CCustomMenuWnd();
  menu->Init(nullptr, kL2MenuLayout, at, m_pManager, nullptr, 6);
  DuiLib::CMenuUI* root = menu->GetMenuUI();
  if (!root) return;
  for (const ZxgPlateInfo& entry : entries) {
    auto* item = new DuiLib::CMenuElementUI();
    item->SetText(entry.name.c_str());
    item->SetName(L"menu_add");
    // The tag carries the plate id to the click handler, which has no other way to tell the groups
    // apart.
    item->SetTag(static_cast<UINT_PTR>(entry.plate_id));
    item->SetFixedWidth(kL2MenuItemWidth);
    // The handler captures the panel, so the panel must outlive the open menu.
    item->OnNotify.Add(this, [this](void* param) { return OnWatchListMenuItem(param); });
    root->Add(item);
  }
  // Comes after the loop so that the menu's size takes in the items just added.
  menu->ResizeMenu();
}

bool Panel::OnWatchListMenuItem(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_ITEMCLICK || !msg->pSender) return true;
  ApplyAddResult(WatchList().AddToZxg(market_, code_, static_cast<int>(msg->pSender->GetTag())));
  return true;
}

// Shared by the direct add and the menu. Result 0 switches the buttons, 2 is only logged, 4 and 5
// are explained to the user in a message box, and other results pass silently.
void Panel::ApplyAddResult(int result) {
  if (result == 0) {
    ShowWatchListState(true);
    inWatchList_ = true;
  } else if (result == 2) {
    fw::log::LogError(L"[SuperHandicapStockPanel] 添加自选失败... setcode[%d], code[%s], name[%s].", market_, code_,
                      name_);
  } else if (result == 4 || result == 5) {
    const std::wstring title = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
    const std::wstring body = ZxgRefusalText(result);
    if (services_.msgBox) services_.msgBox(Window(), title.c_str(), nullptr, body.c_str(), 0, 3);
    else ShowMsgBox(Window(), title.c_str(), nullptr, body.c_str(), 0, 3);
  }
}

// Zero folds and any other value unfolds. After FoldSingleInfo(0) the market information and the
// fold button are hidden and the spread button is visible; all four controls must exist or nothing
// changes.
void Panel::FoldSingleInfo(int spread) {
  DuiLib::CControlUI* info = fields_[kMarketInfo];
  DuiLib::CControlUI* fold = fields_[kFoldBtn];
  DuiLib::CControlUI* unfold = fields_[kSpreadBtn];
  if (!info || !fields_[kTickList] || !fold || !unfold) {
    fw::log::LogError(L"SuperHandicapStockPanel::FoldSingleInfo|ctrl is empty");
    return;
  }
  const bool spreading = spread != 0;
  info->SetVisible(spreading);
  fold->SetVisible(spreading);
  unfold->SetVisible(!spreading);
  if (!spreading) folded_ = true;
}

// WM_CLOSE is posted, not sent, so the click that led here finishes before the window handles it.
// The frame answers by hiding, which stops the requests once more.
void Panel::CloseWindow() {
  EnableQuoteRequests(false);
  ResetQuoteFields();
  if (Window()) ::PostMessageW(Window(), WM_CLOSE, 0, 0);
}

void Panel::OnUserLoginStatusChanged(int state) {
  if (state != kL2LoginStateLoggedIn && state != kL2LoginStateRightsChanged) return;
  isLevel2_ = CAuthObjectWeb::Level2State() != 0;
}

// A successful level-2 login is the moment a level-2 account may ask again after a reconnect. The
// fallback to level 1 rebinds only if the right really differs from the stored one, so a repeated
// signal does no work.
void Panel::OnLevel2LoginState(int32_t state, const std::wstring&) {
  if (state == LOGIN_LV2_HQ_SUCCESS) {
    fw::log::LogInfo(L"[SuperHandicapStockPanel] LOGIN_LV2_HQ_SUCCESS, level2账号下断线重连");
    controller_->DoHQRequest();
  } else if (state == LOGIN_LV2_REPEAT_TO_LV1) {
    const bool level2 = CAuthObjectWeb::Level2State() != 0;
    fw::log::LogInfo(L"[SuperHandicapStockPanel] LOGIN_LV2_REPEAT_TO_LV1, is_level2_ = %d", level2 ? 1 : 0);
    if (level2 == isLevel2_) return;
    isLevel2_ = level2;
    // Drops the registered flags before the rebind, since DoHQRequest passes over whatever still
    // counts as subscribed.
    controller_->ClearRequestState();
    BindStock(market_, code_, name_);
  }
}

// Answers false only while the panel and its window are visible and the window is not minimised;
// in every other case, including no window, it answers true.
bool Panel::OnShortCut(uint16_t, bool, const shortcut_rel::KeyCombination&) {
  const HWND window = Window();
  if (!window || !IsVisible() || !::IsWindowVisible(window) || ::IsIconic(window)) return true;
  return false;
}


/*
 * Shows the current stock's name, price, ratio and change in the mini window and fills its
 * watch-list tab on demand. Create builds the layout, binds the controls, takes the stock from
 * MiniWndHolder and starts the feed; OnCurrStockHq then rewrites the labels from each quote it is
 * given. A selection in the watch list comes back through OnCurrStockChanged, which restarts the
 * feed and stores the stock in the holder. The frame's state signal stops and restarts both the
 * feed and the rolling index text.
 */
#include "app/windows/mini/panel/mini_wnd_panel.h"

#include "shell/ui_signals.h"
#include "app/windows/mini/mini_wnd_holder.h"
#include "app/windows/mini/mini_wnd_panel_creator.h"
#include "base/text/encoding.h"
#include "charts/common/price_color.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/small_controls_ui.h"
#include "win32/format.h"

using data_center::structs::HStockHq;
using data_center::structs::kInvalidDouble;
using data_center::structs::MarketCodeInfo;

namespace {

constexpr const wchar_t* kMiniNoValue = L"---";
constexpr DWORD kMiniSuspendedColour = 0xFFD4D4D4;
constexpr int16_t kMiniSuspendedState = 9;
constexpr int kMiniPreOpenStatus = 2;
constexpr int kMiniOpenStatus = 3;

// The data layer marks an absent number with this exact value; the labels show dashes for it.
bool MiniMissing(double value) { return value == kInvalidDouble; }

// Before the open only the Shanghai composite shows its ratio and change.
bool MiniHiddenBeforeOpen(int status, int16_t market, const std::wstring& code) {
  // With status 2, code 600000 of market 1 is hidden while 000001 of market 1 is not; the same
  // code in another market is hidden too.
  return status == kMiniPreOpenStatus && !(market == 1 && code == L"000001");
}

}  // namespace

void MiniWndListAdapter::FillItem(int index, DuiLib::CControlUI* label, DuiLib::CContainerUI* item) {
  if (!item) return;
  item->SetBorderSize(1);
  item->SetBorderColor(0xFF000000);
  item->SetBkColor(0xFF00FF00);
  // No label was handed in, so one is made and added to the item; a given label just gets its text
  // replaced.
  if (!label) {
    auto* fresh = new DuiLib::CLabelUI();
    fresh->SetFixedWidth(60);
    fresh->SetFixedHeight(20);
    item->Add(fresh);
    label = fresh;
  }
  label->SetText(platform::FormatW(L"%d", index).c_str());
}

DUI_BEGIN_MESSAGE_MAP(MiniWndPanel, duilib_base::PanelBase<DuiLib::CContainerUI>)
DUI_ON_CLICK_CTRNAME(L"mini_mine_zx", MiniWndPanel::OnTabButtonClick)
DUI_ON_CLICK_CTRNAME(L"closebtn", MiniWndPanel::OnCloseBtn)
DUI_ON_CLICK_CTRNAME(L"mini_velkgo", MiniWndPanel::OnTabButtonClick)
DUI_ON_CLICK_CTRNAME(L"mini_msg", MiniWndPanel::OnTabButtonClick)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_TABSELECT, L"main_mini_tablayout", MiniWndPanel::OnTabSelect)
DUI_ON_CLICK_CTRNAME(L"lock_index_opt", MiniWndPanel::OnLockIndexClick)
DUI_ON_CLICK_CTRNAME(L"zxg_group_fix_option", MiniWndPanel::OnFixGroupClick)
DUI_END_MESSAGE_MAP()

MiniWndPanel::MiniWndPanel(DuiLib::CPaintManagerUI* manager)
    : PanelBase(manager, L"mini_wnd_panel_container"),
      controller_(std::make_unique<MiniwndController>()),
      status_controller_(std::make_unique<MiniWndStatusController>()) {}

MiniWndPanel::~MiniWndPanel() {
  // Disconnected first: OnMiniWndState uses controller_ without a null check, so no state may
  // arrive once the controllers are gone.
  disconnect_all();
  status_controller_.reset();
  controller_.reset();
}

bool MiniWndPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!PanelBase::Create(parent, kLayout, pump)) {
    fw::log::LogError(L"[MiniWndPanel] 创建迷你窗口失败！！！");
    return false;
  }
  BindControls();
  // The first page is filled here directly, without waiting for a tab-select message.
  if (tab_layout_ && tab_layout_->GetItemAt(0)) OnTabPageShown(tab_layout_->GetItemAt(0));
  return true;
}

// Builds the two layout tags that need this panel's own classes and returns null for other tags.
// The list is given the address of adapter_, a member, so it must not use it after the panel is
// gone.
DuiLib::CControlUI* MiniWndPanel::CreateControl(const wchar_t* tag) {
  if (!tag) return nullptr;
  if (wcscmp(tag, L"VirtualList") == 0) {
    auto* list = new DuiLib::CVirtualListUI();
    list->SetAdapter(&adapter_);
    return list;
  }
  if (wcscmp(tag, L"DaPanRollTextContainer") == 0) return new CDaPanRollTextContainerUI();
  return nullptr;
}

void MiniWndPanel::BindControls() {
  // A control the layout lacks comes back null, and a dynamic_cast also gives null for one of
  // another type; the code that uses these members checks for that.
  auto find = [this](const wchar_t* name) { return m_pManager ? m_pManager->FindSubControlByName(this, name) : nullptr; };
  tab_layout_ = dynamic_cast<DuiLib::CTabLayoutUI*>(find(L"main_mini_tablayout"));
  name_label_ = find(L"mini_cur_stock_name_lab");
  code_label_ = find(L"mini_cur_stock_code_lab");
  price_label_ = find(L"mini_cur_stock_price_lab");
  ratio_label_ = find(L"mini_cur_stock_ratio_lab");
  change_label_ = find(L"mini_cur_stock_value_lab");
  lock_option_ = dynamic_cast<DuiLib::COptionUI*>(find(L"lock_index_opt"));
  fixed_group_option_ = dynamic_cast<DuiLib::COptionUI*>(find(L"zxg_group_fix_option"));
  status_controller_->SetContainer(dynamic_cast<CDaPanRollTextContainerUI*>(find(L"mini_simple_dapan_zhishu_layout")));

  // The holder still has the stock the previous frame's panel showed, or its default of market 1,
  // code 000001.
  MiniWndHolder* holder = MiniWndHolder::GetInstance();
  market_ = holder->market();
  code_ = holder->code();
  ShowStockNames();
  // Handler and stock are set before Start, so the feed begins with both in place. The state
  // signal is connected last, when the controls and controllers it drives are ready.
  controller_->SetHandler(this);
  controller_->SetStock(market_, WideToAnsi(code_));
  controller_->Start();
  GetMiniWndStateSignal().connect(this, &MiniWndPanel::OnMiniWndState);
}

bool MiniWndPanel::OnTabPageShown(DuiLib::CControlUI* page) {
  auto* container = page ? static_cast<DuiLib::CContainerUI*>(page->GetInterface(L"Container")) : nullptr;
  // A page that already has children is left alone, so selecting a tab again does not make its
  // content twice.
  if (!container || container->GetName().IsEmpty() || container->GetCount() > 0) return false;
  if (container->GetName() != L"mine_zx_item") return false;
  const mini_wnd::WatchPageCreator& creator = mini_wnd::GetWatchPageCreator();
  if (!creator) return false;
  return creator(m_pManager, container, this, m_pNotifyPump);
}

void MiniWndPanel::ShowStockNames() {
  MarketCodeInfo info;
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  if (!engine || !engine->GetMarketCodeInfo(market_, WideToAnsi(code_), info)) {
    fw::log::LogWarning(L"[MiniWndPanel] OnCurrStockChanged GetMarketCodeInfoByCode[%s]失败了", code_.c_str());
    // Cleared again, so nothing a failed lookup may have written reaches the labels.
    info = MarketCodeInfo();
  }
  if (name_label_) name_label_->SetText(AnsiToWide(info.sName).c_str());
  if (code_label_) code_label_->SetText(AnsiToWide(info.sCode).c_str());
}

void MiniWndPanel::SetValue(DuiLib::CControlUI* label, const std::wstring& text, const wchar_t* colour) {
  if (!label) return;
  label->SetText(text.c_str());
  // A null colour leaves the label's present one.
  if (colour) label->SetAttribute(L"textcolor", colour);
}

void MiniWndPanel::OnCurrStockChanged(int32_t, int16_t market, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  market_ = market;
  code_ = code;
  ShowStockNames();
  // The dashes remove the former stock's figures until the new one's first quote arrives.
  SetValue(price_label_, kMiniNoValue, kNoValueColour);
  SetValue(ratio_label_, kMiniNoValue, kNoValueColour);
  SetValue(change_label_, kMiniNoValue, kNoValueColour);
  // The feed is stopped while its stock changes, then started on the new one.
  controller_->Stop();
  controller_->SetStock(market_, WideToAnsi(code_));
  controller_->Start();
  // Stored so that a frame made after this one closes starts from the same stock.
  MiniWndHolder::GetInstance()->SetStock(market_, code_);
}

// Unlike OnCurrStockChanged, this leaves the labels and the holder's stock as they are. The name
// and figures follow with the next quote, because OnCurrStockHq looks them up by market_ and
// code_.
void MiniWndPanel::RetargetStock(int32_t, int16_t market, const std::wstring& code) {
  market_ = market;
  code_ = code;
  controller_->Stop();
  controller_->SetStock(market_, WideToAnsi(code_));
  controller_->Start();
}

void MiniWndPanel::SetFixedGroupOption(bool show, const std::wstring& text) {
  if (!fixed_group_option_) return;
  // Visibility is set just when it differs from the wanted state; hiding leaves the old text in
  // place.
  if (show) {
    if (!fixed_group_option_->IsVisible()) fixed_group_option_->SetVisible(true);
    fixed_group_option_->SetText(text.c_str());
  } else if (fixed_group_option_->IsVisible()) {
    fixed_group_option_->SetVisible(false);
  }
}

void MiniWndPanel::OnCurrStockHq(const HStockHq& quote) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  MarketCodeInfo info;
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  const std::string code = WideToAnsi(code_);
  const bool known = engine && engine->GetMarketCodeInfo(market_, code, info);
  if (!known) {
    fw::log::LogWarning(L"[ZiXuanGuDataModel] GetData GetMarketCodeInfoByCode[%s]失败了", code_.c_str());
    info = MarketCodeInfo();
  }
  if (name_label_) name_label_->SetText(AnsiToWide(info.sName).c_str());
  if (code_label_) code_label_->SetText(AnsiToWide(info.sCode).c_str());

  // Stays 0, the unknown status, when there is no engine; that is logged and the figures are shown
  // as usual.
  int32_t status = 0;
  if (engine) engine->GetMarketStatus(market_, code, status);
  if (status == 0)
    fw::log::LogDebug(L"[MiniZiXuanGuDataModel]市场[%d]代码[%s]获取市场交易状态为未知！！！", market_, code_.c_str());

  // The code table names the price's decimals; an unknown stock shows two.
  const int decimals = known && info.cDecimals > 0 ? info.cDecimals : 2;
  // Builds the number format at run time: three decimals give "%.3f", which prints 12.5 as 12.500.
  const std::wstring format = platform::FormatW(L"%s.%df", L"%", decimals);
  const bool hidden = MiniHiddenBeforeOpen(status, market_, code_);

  // The price depends on neither the market status nor a suspension, and is coloured against the
  // previous close.
  if (MiniMissing(quote.dNowPrice)) {
    SetValue(price_label_, kMiniNoValue, kNoValueColour);
  } else {
    SetValue(price_label_, platform::FormatW(format.c_str(), quote.dNowPrice),
             GetPriceColorStr(quote.dNowPrice, quote.dPreClose));
  }

  // Suspension is tested before missing or hidden values: the ratio label then shows the
  // suspension text and the change label is emptied.
  const bool suspended = quote.depth.shtTradeStatus == kMiniSuspendedState;
  if (suspended) {
    if (ratio_label_) {
      ratio_label_->SetText(StringBundle::GetText(L"IDR_TEXT_BIZ_TRADE_TINGPAI").c_str());
      if (auto* label = static_cast<DuiLib::CLabelUI*>(ratio_label_->GetInterface(L"Label")))
        label->SetTextColor(kMiniSuspendedColour);
    }
  } else if (MiniMissing(quote.dChangePercent) || hidden) {
    SetValue(ratio_label_, kMiniNoValue, kNoValueColour);
  } else {
    // The value is already in percent: 1.234 prints as 1.23%, coloured by comparison with zero.
    SetValue(ratio_label_, platform::FormatW(L"%.2f%%", quote.dChangePercent), GetPriceColorStr(quote.dChangePercent, 0));
  }

  if (suspended) {
    SetValue(change_label_, L"", nullptr);
  } else if (MiniMissing(quote.dChange) || hidden) {
    SetValue(change_label_, kMiniNoValue, kNoValueColour);
  } else {
    SetValue(change_label_, platform::FormatW(format.c_str(), quote.dChange), GetPriceColorStr(quote.dChange, 0));
  }
}

// Sets placeholders between quotes: status 2 puts dashes for stocks hidden before the open, status
// 3 puts zeros for whichever stock is current. Other statuses leave the labels as they are.
void MiniWndPanel::OnMarketStatusChanged(int status) {
  if (status == kMiniPreOpenStatus && MiniHiddenBeforeOpen(status, market_, code_)) {
    SetValue(ratio_label_, kMiniNoValue, kNoValueColour);
    SetValue(change_label_, kMiniNoValue, kNoValueColour);
  } else if (status == kMiniOpenStatus) {
    SetValue(ratio_label_, L"0.00%", nullptr);
    SetValue(change_label_, L"0.00", nullptr);
  }
}

void MiniWndPanel::OnTabButtonClick(DuiLib::TNotifyUI&) {}

void MiniWndPanel::OnCloseBtn(DuiLib::TNotifyUI&) {
  // Posted rather than sent, so this click handler returns before the close is handled. The frame
  // then hides and emits state 4, which stops the feed in OnMiniWndState.
  if (m_pManager && m_pManager->GetPaintWindow()) ::PostMessage(m_pManager->GetPaintWindow(), WM_CLOSE, 0, 0);
}

void MiniWndPanel::OnTabSelect(DuiLib::TNotifyUI& msg) {
  if (!tab_layout_) return;
  // The message's wParam is the index of the selected page, whose content is made the first time
  // it is shown.
  OnTabPageShown(tab_layout_->GetItemAt(static_cast<int>(msg.wParam)));
}

void MiniWndPanel::OnLockIndexClick(DuiLib::TNotifyUI&) {
  if (!status_controller_ || !lock_option_) return;
  // The click comes before the option toggles: this is the state from before it.
  const bool was_selected = lock_option_->IsSelected();
  // A selected option means the index text is locked. Clicking it then unlocks, so the old state,
  // true, is just the rolling state wanted next; a click on an unselected option stops the
  // rolling.
  if (status_controller_->bound() && status_controller_->rolling() != was_selected)
    status_controller_->SetRolling(was_selected);
  lock_option_->SetToolTip(
      StringBundle::GetText(was_selected ? L"IDR_TEXT_LOCK_ROLLTEXT" : L"IDR_TEXT_DYNAMIC_ROLLTEXT").c_str());
}

void MiniWndPanel::OnFixGroupClick(DuiLib::TNotifyUI&) {
  if (!tab_layout_) return;
  auto* page = static_cast<DuiLib::CContainerUI*>(
      tab_layout_->GetItemAt(0) ? tab_layout_->GetItemAt(0)->GetInterface(L"Container") : nullptr);
  DuiLib::CControlUI* child = page ? page->GetItemAt(0) : nullptr;
  // The page control's GetInterface must return a pointer already converted to IMiniWatchPage,
  // since a cast from void* does not adjust the address for a class with several bases.
  auto* watch = child ? static_cast<IMiniWatchPage*>(child->GetInterface(IMiniWatchPage::kInterface)) : nullptr;
  if (watch) watch->CollapseStraddlingGroup();
}

void MiniWndPanel::OnMiniWndState(int state) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Minimised, slid away or closed: nothing is in view to update, so the feed and the rolling
  // stop.
  if (state == 0 || state == 3 || state == 4) {
    fw::log::LogInfo(L"[MiniWndStatusModel] 窗口最小化或隐藏时，停止推送数据。。。");
    controller_->Stop();
    if (status_controller_ && status_controller_->bound() && status_controller_->rolling())
      status_controller_->SetRolling(false);
  } else if (state == 1 || state == 2) {
    fw::log::LogInfo(L"[MiniWndStatusModel] 窗口从最小化还原时，获取数据。。。");
    controller_->Start();
    // Rolling resumes by the lock option, not by what ran before the stop, so a locked index stays
    // still.
    if (status_controller_ && lock_option_) status_controller_->SetRolling(!lock_option_->IsSelected());
  }
}

namespace mini_wnd {

// Has to run before the first mini frame is made: MiniWndFrame::InitWindow asks for the creator
// once and, finding none, logs an error and leaves the frame without a panel.
void InstallMiniWndPanel() {
  SetPanelCreator([](DuiLib::CPaintManagerUI* manager, DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
    auto* panel = new MiniWndPanel(manager);
    // On success the parent owns the panel, so the pointer is let go here.
    if (panel->Create(parent, pump)) return true;
    // A panel the parent took is the parent's to delete.
    if (parent->GetItemIndex(panel) < 0) delete panel;
    return false;
  });
}

}  // namespace mini_wnd

// The main panel's status bar and its tool buttons: the status controller's binding, the
// simulated-trading button, the stock-watching switches, the last watched stock and the lock
// of the rolling index text.
#include <string>

#include "app/main_window/main_panel.h"
#include "app/main_window/main_panel_layout_menu.h"
#include "app/main_window/main_panel_status_controller.h"
#include "app/windows/mini/mini_wnd_holder.h"
#include "data_center/net/hq_connection.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/detail_paging.h"

// The index layout and the link controls are bound first, because the link status replayed further
// down reaches the bar through the handler that BindIndexLayout installs and the icon and label
// that BindNetStatus stores.
void MainPanel::CreateShellParts() {
  m_statusController = std::make_unique<MainPanelStatusController>();
  auto* indexLayout = static_cast<DuiLib::CContainerUI*>(m_pManager->FindControl(L"simple_dapan_zhishu_layout"));
  // The cast above is provisional; GetInterface confirms that the control really is a container.
  // Otherwise null is passed on, and the controller logs it and stays inactive.
  if (indexLayout && !indexLayout->GetInterface(L"Container")) indexLayout = nullptr;
  m_statusController->BindIndexLayout(indexLayout);
  m_statusController->BindNetStatus(m_pManager->FindControl(L"connect_status_container"),
                                    m_pManager->FindControl(L"connect_status"));
  m_statusController->SetWatchingButton(m_pManager->FindControl(L"last_stock_watching_btn"));
  m_statusController->model()->SetMainWindow(HostWindow());
  // A panel made after the quote link came up hears no "connected" until the next reconnect:
  // it shows the link and asks for its feeds now.
  if (data_center::net::HqConnection::GetInstance()->connected()) {
    data_center::structs::NetStatus up;
    up.eNetStatusCode = data_center::structs::kNetConnected;
    m_statusController->model()->OnNetStatusChangedCb(up);
  }
  // Working on a copy lets the default guest prompt be filled in without changing m_services.
  SimTradeLauncher::Services simTrade = m_services.simTrade;
  if (!simTrade.guestPrompt) simTrade.guestPrompt = [this] { GuestLoginPrompt(); };
  m_simTrade = std::make_unique<SimTradeLauncher>(std::move(simTrade));
  MainPanelLayoutMenu::Services layouts;
  layouts.savePrompt = m_services.saveLayoutPrompt;
  layouts.msgBox = m_services.msgBox;
  m_layoutMenu = std::make_unique<MainPanelLayoutMenu>(this, m_hostManager, this, std::move(layouts));
  m_layoutMenu->set_group_button(m_pManager->FindControl(L"groupbtn"));
}

void MainPanel::OnShellButton(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender->GetName().str();
  if (name == L"monichaogu_btn") {
    if (m_simTrade) m_simTrade->OnClick(HostWindow());
  } else if (name == L"stock_watching_on_btn") {
    // The stock-watching window belongs to the watch-list's monitoring, not built yet.
    fw::log::LogInfo(L"[MainPanel] MarketStockWatchingFrame is not built");
    if (m_stockWatchingTab) m_stockWatchingTab->SelectItem(1);
  } else if (name == L"layoutsetbtn") {
    if (m_layoutMenu) m_layoutMenu->ShowLayoutMenu(msg.pSender->GetPos());
  } else if (name == L"groupbtn") {
    if (m_layoutMenu) m_layoutMenu->ShowGroupChooser(msg.pSender->GetPos());
  } else if (name == L"last_stock_watching_btn") {
    // The user data is the "market,code" text that OnStockWatchingItem left on the button with its
    // latest alert.
    OpenLastWatchedStock(msg.pSender->GetUserData().str());
  } else if (name == L"mini_wnd_btn") {
    MiniWndHolder::GetInstance()->ShowMiniWnd();
  }
}

// Accepts exactly one comma with text on both sides: "1,600000" gives market 1 and code 600000,
// while "1600000" and "1,600000,2" are dropped without a message.
void MainPanel::OpenLastWatchedStock(const std::wstring& userData) {
  const size_t comma = userData.find(L',');
  if (comma == std::wstring::npos || userData.find(L',', comma + 1) != std::wstring::npos) return;
  const std::wstring market = userData.substr(0, comma);
  const std::wstring code = userData.substr(comma + 1);
  if (market.empty() || code.empty()) return;
  wchar_t* end = nullptr;
  const long setcode = std::wcstol(market.c_str(), &end, 10);
  // The market must be a number to its last character, so "1x" stops at the x and is refused
  // instead of being read as 1.
  if (end == market.c_str() || *end != L'\0') return;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailJPJLEnterCommand(&command);
  // Set before the command is moved into UpdateShowSingleDetailEnterInfo; afterwards the pointer
  // is empty and the returned id stands for the command.
  if (command) command->openInformation = 1;
  const int32_t id = UpdateShowSingleDetailEnterInfo(std::move(command));
  ShowSingleStock(static_cast<int16_t>(setcode), code, L"", id, 0, 18, global::ZBConfigs());
}

void MainPanel::OnRollTextSwitch(DuiLib::TNotifyUI& msg) {
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
  if (!option || !m_statusController) return;
  const bool locked = option->IsSelected();
  // SetRollLocked restarts the roll timer, so an unchanged state is filtered out to keep a
  // repeated notification from starting the three seconds again. The tool tip below is refreshed
  // either way.
  if (m_statusController->active() && locked != m_statusController->roll_locked())
    m_statusController->SetRollLocked(locked);
  option->SetToolTip(StringBundle::GetText(locked ? L"IDR_TEXT_LOCK_ROLLTEXT" : L"IDR_TEXT_DYNAMIC_ROLLTEXT").c_str());
}

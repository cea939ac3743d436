// MainFrame: the program's top-level window. Created hidden by the UI start; its first message
// starts the data layer, builds the root panel (MainPanel), shows the window maximised with the
// tray icon, and runs the upgrade check. It turns window events into the main-window-state
// signal, owns the tray icon and the keyboard-search window, and decides what closing means
// (hide to the tray, ask, or exit). After its last message it deletes itself and calls the
// application's destroy handler.
//
// Services of later subsystems come through Services; an empty member skips its step. The push
// notices (bottom-right, new message, home advert) and the remote-login notice are frames made
// by the panel's frame creator under their class names; an absent one is left out with a line.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/main_window/main_panel.h"
#include "app/main_window/main_window_messages.h"
#include "shell/frame_base.h"
#include "shell/shortcut_handler.h"
#include "app/windows/multi_screen/window_hosts.h"
#include "platform/sigslot/sigslot.h"
#include "push/msg_center.h"
#include "ui/controls/tray_icon.h"

class IMainWndDestroyHandler;
class CDrawToolBar;
class CDrawToolBarFS;
class KeyboardSearchFrame;
namespace trade_dates {
class ClockTradeDates;
}  // namespace trade_dates
struct HttpRequestInfo;
class IBottomRightNotice;
class INewMsgNotice;


class MainFrame : public duilib_base::FrameBase,
                  public IPushMsgUI,
                  public IPushMsgData,
                  public IPushRemoteLoginUI,
                  public shortcut_rel::IShortCutHandler,
                  public multi_screen::IMainWindow,
                  public sigslot::has_slots<> {
 public:
  struct Services {
    MainPanel::Services panel;
    // The data start: the data-center adapter with the data center, and the server manager.
    // Empty: the program's own.
    std::function<bool()> initDataCenter;
    std::function<bool()> initServerManager;
    // The upgrade check's request; default: DataWeb::GetClientVersion.
    std::function<void(const HttpRequestInfo&)> getClientVersion;
    // The home adverts' request; default: DataWeb::GetHomeBanner.
    std::function<void(const HttpRequestInfo&)> getHomeBanner;
    // The close question: true when the user cancelled it. Default: PopcloseAppTipFrame.
    std::function<bool(HWND owner)> askClose;
    // The boss-key tip; 0 hides. Default: the boss-key message box.
    std::function<int(HWND owner)> bossKeyTip;
    // Closes the secondary windows before the exit.
    std::function<void()> closeSecondaryWindows;
    // The relogin window, run modally over the main window.
    std::function<void(HWND owner)> relogin;
    // Ends the process at once (a panel that cannot be built); default: _exit.
    std::function<void(int code)> exitProcess;
    // Sees each modal frame the window opens from a notification, just before its loop.
    std::function<void(DuiLib::WindowImplBase*)> beforeModal;
  };

  MainFrame(IMainWndDestroyHandler* destroyHandler, Services services);
  explicit MainFrame(IMainWndDestroyHandler* destroyHandler);
  ~MainFrame() override;

  // Creates the hidden top-level window; the data start follows as its first posted message.
  HWND CreateHidden();

  MainPanel* panel() const { return m_panel; }

  // multi_screen::IMainWindow: the window the multi-screen manager places for a layout.
  HWND MainWindowHandle() const override { return m_hWnd; }
  multi_screen::IMultiScreenWndHandler* RootHandler() override { return m_panel; }
  void ShowMaxButton(bool show) override;
  IMainPanelHandle* panelHandle() const { return m_mainPanelHandle; }
  KeyboardSearchFrame* keyboardSearch() const { return m_keyboardSearch.get(); }
  CTrayIconEx& trayIcon() { return m_trayIcon; }
  bool shown() const { return m_shown; }
  bool minimized() const { return m_minimized; }
  bool trayBlinking() const { return m_trayBlinking; }

  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

  // The message centre's calls (registered by the data start, removed by the destructor). An
  // unread state starts the tray blinking and the panel's message dot; its end stops both.
  void OnUnReadMsg(bool show, const std::string& text) override;
  void OnPushMsg(const CStringA& text) override;
  void OnRemoteLogin() override;

  // The push notices; null when their frame is not made.
  IBottomRightNotice* bottomRightNotice() const { return m_bottomRightFace; }
  INewMsgNotice* newMsgNotice() const { return m_newMsgFace; }
  duilib_base::FrameBase* homeAdvert() const { return m_homeAdvert.get(); }
  void SetBeforeModalForTesting(std::function<void(DuiLib::WindowImplBase*)> hook) {
    m_services.beforeModal = std::move(hook);
  }

  // The process-wide main window (null before InitWindow and after the final message).
  static HWND MainWindow();
  static MainFrame* Instance();
  // The window handler of the main window's root panel; null without the window or its panel.
  static multi_screen::IMultiScreenWndHandler* GetMainPanelScreenHandler();

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_MAIN_LAYOUT_XML"; }
  void InitWindow() override;
  void OnFinalMessage(HWND hwnd) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  // "dui_msgtype_kline_public_offering" (wParam: the security code text, lParam: the report
  // date yyyymmdd) opens the public-fund page over the window; the rest goes to the base.
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT OnCreate(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  LRESULT OnClose(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  LRESULT OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  LRESULT OnSize(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void DataStart();
  void UpgradeCheck();
  // The home advert window waits for the banner reply asked for here.
  void RequestHomeAdverts();
  void CreateKeyboardSearch();
  // The two drawing toolbars: owned popups, centred on the window and hidden until a chart shows one.
  void CreateDrawToolBars();
  void ShowKeyboardSearch();
  bool KeyboardSearchVisible() const;
  void HideKeyboardSearch();
  using duilib_base::FrameBase::OnSysCommand;
  void OnSysCommand(WPARAM wp);
  void OnTrayCallback(LPARAM mouseMessage);
  void TrackHover(UINT msg, WPARAM wp, LPARAM lp);
  void StartTrayBlinking();
  void StopTrayBlinking();
  void ShowAndSwitch();
  void AddTrayIcon();
  void RemoveTrayIcon();
  void EmitState(int state);
  // A notice frame made by the frame creator, or null (with its line) when none is made.
  std::unique_ptr<duilib_base::FrameBase> MakeNotice(const wchar_t* className);
  void OnHoverStart();
  void OnHoverEnd();
  void HideUnreadNotice();
  void RegisterWithMsgCenter();
  void UnregisterFromMsgCenter();

  IMainWndDestroyHandler* m_destroyHandler;
  Services m_services;
  MainPanel* m_panel = nullptr;  // owned by the layout's root
  IMainPanelHandle* m_mainPanelHandle = nullptr;
  CTrayIconEx m_trayIcon;
  std::unique_ptr<KeyboardSearchFrame> m_keyboardSearch;
  // Extends the exchange's trading dates with each new day the market clock reports.
  std::unique_ptr<trade_dates::ClockTradeDates> m_clockTradeDates;
  std::unique_ptr<CDrawToolBar> m_drawToolBar;
  std::unique_ptr<CDrawToolBarFS> m_drawToolBarFS;
  std::unique_ptr<duilib_base::FrameBase> m_homeAdvert;
  std::unique_ptr<duilib_base::FrameBase> m_bottomRight;
  IBottomRightNotice* m_bottomRightFace = nullptr;
  std::unique_ptr<duilib_base::FrameBase> m_newMsg;  // made on the first hover that needs it
  INewMsgNotice* m_newMsgFace = nullptr;
  bool m_msgCenterRegistered = false;
  // On while the message centre holds unread messages: the tray icon blinks, its hover shows
  // the new-message strip and its menu offers to hide the messages.
  bool m_trayBlinking = false;
  bool m_minimized = false;
  bool m_shown = false;
  bool m_bossKeyHidMini = false;  // the boss key hid the mini window with this one
  bool m_shortcutsRegistered = false;
  // The tray hover tracker.
  bool m_hovering = false;
  POINT m_lastCursor{-1, -1};
};

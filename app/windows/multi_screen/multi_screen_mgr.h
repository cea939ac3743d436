// MultiScreenMgr: the process-wide manager of the program's top-level windows over the screens.
// It numbers the monitors (a snapshot taken when it is made), keeps the windows in link groups
// so that a stock picked in one window shows in the others of its group, carries commands
// between the windows, saves the current arrangement as a user layout and applies a saved or
// built-in layout by placing the main window and opening secondary windows.
//
// The windows answer through IMultiScreenWndHandler (their root panels); the manager holds
// them, not owns them. A secondary window leaves its group when its closed event fires; the
// manager drops its delegates on the windows still open before it goes.
//
// Closing does not wait for linkage: CloseSubWindows closes every secondary window whenever one
// is open, so a layout switch replaces the windows and the main window's close takes them with
// it. The linkage flag only gates the link source (and the callers' linked selections).
//
// Lifecycle: GetInstance creates it on first use; the start-up calls Init (connects the login
// signal); the main window's destruction calls DeleteInstance. The start-up (and tests) may
// make it with Options through CreateInstance first.
//
// Thread safety: UI thread only; every method checks it in debug builds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "UIlib.h"
#include "app/windows/layouts/layout_from_xml.h"
#include "app/windows/multi_screen/multi_screen_command.h"
#include "app/windows/multi_screen/multi_screen_wnd_handler.h"
#include "app/windows/multi_screen/screen_table.h"
#include "app/windows/multi_screen/window_hosts.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

namespace multi_screen {

// One entry of the layout menu: kind 0 a built-in system layout, 1 a user layout.
struct LayoutEntry {
  int32_t kind = kUserLayouts;
  std::wstring name;
  bool operator==(const LayoutEntry& o) const { return kind == o.kind && name == o.name; }
};

// The layout the program starts with.
inline constexpr const wchar_t* kDefaultLayoutName = L"多屏看盘";

}  // namespace multi_screen

class MultiScreenMgr : public sigslot::has_slots<>,
                       public multi_screen::IMultiScreenCmdExecutSender,
                       public multi_screen::IMultiScreenCmdExecuter {
 public:
  struct Options {
    // The per-user application data folder; empty: GetAppDataDir().
    std::wstring app_data_dir;
    // The built-in layouts; empty: the installation's "config/systemlayout/".
    std::wstring system_folder;
    // The account whose layouts are used; empty function: the logged-in user's name.
    std::function<std::wstring()> account_name;
  };

  static MultiScreenMgr* GetInstance();
  // The instance when there is one; never creates it (for windows that go after it).
  static MultiScreenMgr* GetInstanceIfExists();
  // Deletes the instance (off the login signal, delegates dropped); nothing when none exists.
  static void DeleteInstance();
  // Replaces the instance (if any) by a new one made with |options|.
  static MultiScreenMgr* CreateInstance(Options options);

  explicit MultiScreenMgr(Options options = Options());
  ~MultiScreenMgr() override;
  MultiScreenMgr(const MultiScreenMgr&) = delete;
  MultiScreenMgr& operator=(const MultiScreenMgr&) = delete;

  // First call: connects the login signal and lists the system layouts; true. Later: false.
  bool Init();
  // Login state 5 (a user is in): linkage off, the user's saved layouts listed again.
  void OnUserLoginStatusChanged(int status);

  // --- Screens.
  int32_t GetScreenOfWindow(HWND window) const;
  int32_t GetScreenOfPoint(POINT point) const;
  // Brings |window| to the top on screen |screen| without activating it: a maximised window to
  // the monitor's corner, another centred on it. A screen not in the table counts as an
  // all-zero monitor.
  void MoveToScreen(HWND window, int32_t screen);
  const multi_screen::ScreenTable& screens() const { return screens_; }

  // --- Groups.
  // False when |handler| is null or already in |group|.
  bool AddToGroup(int32_t group, multi_screen::IMultiScreenWndHandler* handler);
  // Moves |handler| out of the group that holds it into |group|.
  bool SetWindowGroup(int32_t group, multi_screen::IMultiScreenWndHandler* handler);
  // Takes |handler| out of every group (a window whose panel goes).
  void ForgetWindow(multi_screen::IMultiScreenWndHandler* handler);
  int32_t GetGroupOfWindow(HWND window) const;
  multi_screen::IMultiScreenWndHandler* FindHandlerOfWindow(HWND window) const;

  // --- Commands.
  bool Send(int32_t target, HWND source, multi_screen::MultiScreenCommand* command) override;
  int32_t NextCommandId() override;
  // A stock picked in |window|: to the other windows of its group (none for group 0).
  void SendGroupStock(HWND window, int16_t set_code, const std::wstring& code);
  // While linkage is on and a secondary window is open, remembers the control that issued the
  // last linked selection. The control is only compared, never used.
  void SetLinkSource(DuiLib::CControlUI* control);
  DuiLib::CControlUI* link_source() const { return link_source_; }
  void ClearLinkSource() { link_source_ = nullptr; }
  bool linkage_enabled() const { return linkage_enabled_; }
  // Linked selections: switched on when a window joins a group above 0, off at a new login.
  void SetLinkageEnabled(bool enabled) { linkage_enabled_ = enabled; }

  // --- Layouts.
  // Saves the windows in groups, top of the z-order first, as the user layout |name| and makes
  // it current. False (nothing saved, the current layout kept) when the user folder cannot be
  // made or the file cannot be written.
  bool SaveLayout(const std::wstring& name);
  // Closes the secondary windows and applies the layout |name| of |type|.
  void SwitchLayout(int32_t type, const std::wstring& name);
  bool HasLayoutName(const std::wstring& name) const;
  void DeleteLayouts(const std::vector<std::wstring>& names);
  // Renames user layouts old -> new. A file is renamed by writing the new one and reading it
  // back before the old one goes; when that fails the layout keeps its old name and file.
  void RenameLayouts(const std::map<std::wstring, std::wstring>& renames);
  bool IsNewNameTaken(const std::map<std::wstring, std::wstring>& renames) const;
  std::wstring GetSelectedLayoutName() const { return current_name_; }
  int32_t current_layout_type() const { return current_type_; }
  const std::wstring& current_layout_file() const { return current_file_; }
  const multi_screen::MultiScreenLayoutBase& store() const { return *store_; }
  // The user layouts, then the system layouts; and the current one.
  std::vector<multi_screen::LayoutEntry> Layouts() const;
  multi_screen::LayoutEntry SelectedLayout() const { return {current_type_, current_name_}; }
  // The account's folder of saved layouts (ending in a separator), and its selection file.
  std::wstring UserLayoutFolder() const;
  std::wstring SelectionFilePath() const;
  std::wstring SystemLayoutFolder() const;

  // --- Windows.
  // The main window (null when it goes).
  void SetMainWindow(multi_screen::IMainWindow* main_window) { main_window_ = main_window; }
  multi_screen::IMainWindow* main_window() const { return main_window_; }
  // A detail panel's unforced chart-focus request (installed by Init): while linkage is on and
  // the main window exists, the main window takes the focus instead; true when it did.
  bool TakeChartFocus();
  // Once the main window's panel exists: hands it the main-window record of the current layout
  // (its start command and group), so that it offers the layout and group buttons. Nothing
  // when the layout has no such record.
  void HandMainWindowItsRecord();
  void SetSubWindowCreator(multi_screen::SubWindowCreator creator) { creator_ = std::move(creator); }
  // Opens a secondary window for |record| on the screen under its top-left corner (a page tag
  // dragged out of the main window). False when no window could be made.
  bool CreateSubWindow(multi_screen::WndInfo record);
  // The closed event of a secondary window.
  void OnSubWindowClosed(multi_screen::IMultiScreenWndHandler* handler);
  // Tells every secondary window to close.
  void CloseSubWindows();
  int32_t open_sub_windows() const { return open_sub_windows_; }

 private:
  std::wstring AccountFolder() const;
  bool PrepareUserFolder();
  void WriteSelection() const;
  void OpenRecord(const multi_screen::WndInfo& record);
  void ApplyToMainWindow(const multi_screen::WndInfo& record);
  bool OpenSubWindow(const multi_screen::WndInfo& record);
  bool IsRegistered(multi_screen::IMultiScreenWndHandler* handler) const;
  void RemoveFromGroups(multi_screen::IMultiScreenWndHandler* handler);
  void DropSubWindow(multi_screen::ISubWindow* window);

  Options options_;
  multi_screen::ScreenTable screens_;
  std::unordered_map<int32_t, std::vector<multi_screen::IMultiScreenWndHandler*>> groups_;
  std::unique_ptr<multi_screen::MultiScreenLayoutBase> store_;
  DuiLib::CControlUI* link_source_ = nullptr;

  int32_t current_type_ = multi_screen::kSystemLayouts;
  std::wstring current_name_ = multi_screen::kDefaultLayoutName;
  std::wstring current_file_;
  int32_t open_sub_windows_ = 0;
  multi_screen::IMainWindow* main_window_ = nullptr;
  bool linkage_enabled_ = false;
  int32_t command_id_ = 0;
  bool inited_ = false;

  multi_screen::SubWindowCreator creator_;
  // The secondary windows whose closed event still holds our delegate.
  std::vector<multi_screen::ISubWindow*> sub_windows_;
  platform::ThreadChecker thread_checker_;
};

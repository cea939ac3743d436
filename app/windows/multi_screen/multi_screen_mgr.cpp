/*
 * Arranges the program's windows over the monitors by saved layouts and carries commands between
 * them. SwitchLayout closes the secondary windows, empties the groups, loads the records and opens
 * each one; a window joins its group first and then gets its start command through Send. A stock
 * picked in one window takes the same way to the rest of its group. The groups hold plain pointers
 * to handlers owned elsewhere, so a closing window has to be taken out by OnSubWindowClosed or
 * ForgetWindow. Init connects the login signal, which loads the user's layouts and switches linked
 * selections off.
 */
#include "app/windows/multi_screen/multi_screen_mgr.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "shell/screen_focus.h"
#include "shell/ui_signals.h"
#include "app/windows/layouts/layout_folder_listing.h"
#include "base/crypto/base64_coding.h"
#include "base/files/app_paths.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/native_path.h"
#include "src/logmgr/fw_log.h"
#include "win32/format.h"
#include "win32/profile.h"

using multi_screen::IMultiScreenWndHandler;
using multi_screen::MultiScreenCommand;
using multi_screen::WndInfo;

namespace {

std::unique_ptr<MultiScreenMgr>& MultiScreenInstance() {
  // The holder is allocated and never freed, so the manager is not destroyed by static destruction
  // at program exit. It ends only through DeleteInstance or CreateInstance.
  static std::unique_ptr<MultiScreenMgr>* instance = new std::unique_ptr<MultiScreenMgr>();
  return *instance;
}

bool IsFolder(const std::wstring& path) {
  struct stat st;
  return ::stat(ToNativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsPlainFile(const std::wstring& path) {
  struct stat st;
  return ::stat(ToNativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

MultiScreenMgr* MultiScreenMgr::GetInstance() {
  std::unique_ptr<MultiScreenMgr>& instance = MultiScreenInstance();
  if (!instance) instance = std::make_unique<MultiScreenMgr>();
  return instance.get();
}

MultiScreenMgr* MultiScreenMgr::GetInstanceIfExists() { return MultiScreenInstance().get(); }

void MultiScreenMgr::DeleteInstance() { MultiScreenInstance().reset(); }

MultiScreenMgr* MultiScreenMgr::CreateInstance(Options options) {
  std::unique_ptr<MultiScreenMgr>& instance = MultiScreenInstance();
  // The old manager goes first. Its destructor clears the global focus taker and its window
  // callbacks, and that must not happen after the new one exists.
  instance.reset();
  instance = std::make_unique<MultiScreenMgr>(std::move(options));
  return instance.get();
}

MultiScreenMgr::MultiScreenMgr(Options options)
    : options_(std::move(options)), screens_(multi_screen::ScreenTable::Snapshot()) {
  if (options_.app_data_dir.empty()) options_.app_data_dir = GetAppDataDir();
  // The folder functions append their parts directly, so the path has to end in a slash here.
  if (!options_.app_data_dir.empty() && options_.app_data_dir.back() != L'/') options_.app_data_dir += L'/';
  // Kept as a function and asked each time a folder is built, so the account folder follows a
  // change of user.
  if (!options_.account_name) options_.account_name = [] { return UserDataMgr::GetInstance().GetUserName(); };
  store_ = std::make_unique<multi_screen::LayoutFromXml>(options_.system_folder);
}

MultiScreenMgr::~MultiScreenMgr() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A window that outlives the manager must not call into it when it closes.
  for (multi_screen::ISubWindow* window : sub_windows_) window->ClosedEvent().Remove(this);
  sub_windows_.clear();
  // The focus taker captures this manager and must not outlive it. A manager that was never
  // initialised did not install one and leaves the global setting alone.
  if (inited_) screen_focus::SetFocusTaker(nullptr);
  disconnect_all();
}

bool MultiScreenMgr::Init() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A second call changes nothing and returns false, which keeps the login signal from being
  // connected twice.
  if (inited_) return false;
  inited_ = true;
  GetUserLoginSignal().connect(this, &MultiScreenMgr::OnUserLoginStatusChanged);
  screen_focus::SetFocusTaker([this] { return TakeChartFocus(); });
  store_->LoadSystemLayouts();
  return true;
}

// Succeeds whenever linked selections are on and the main window still exists, also when that
// window already has the focus. SetFocus is skipped in that case.
bool MultiScreenMgr::TakeChartFocus() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!linkage_enabled_ || !main_window_) return false;
  HWND window = main_window_->MainWindowHandle();
  if (!window || !::IsWindow(window)) return false;
  if (::GetFocus() != window) ::SetFocus(window);
  return true;
}

void MultiScreenMgr::OnUserLoginStatusChanged(int status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  fw::log::LogInfo(L"[MultiScreenMgr] OnUserLoginStatusChanged收到用户信息改变的消息！！");
  if (status != 5) return;
  linkage_enabled_ = false;
  // The layouts saved in an earlier run are offered at once, not only after the next save.
  store_->LoadUserLayouts(UserLayoutFolder());
}

// --- Screens.

int32_t MultiScreenMgr::GetScreenOfWindow(HWND window) const { return screens_.ScreenOfWindow(window); }

int32_t MultiScreenMgr::GetScreenOfPoint(POINT point) const { return screens_.ScreenOfPoint(point); }

// Moves without resizing. A maximised window only has its corner put on the monitor; any other is
// centred by its restored size. On a monitor from x 1920 to 3840, a window 800 wide goes to 1920 +
// (1920 - 800) / 2 = 2480. One wider than the monitor hangs over evenly on both sides.
void MultiScreenMgr::MoveToScreen(HWND window, int32_t screen) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const RECT monitor = screens_.MonitorRect(screen);
  const UINT flags = SWP_NOSIZE | SWP_NOACTIVATE;
  if (IsZoomed(window)) {
    SetWindowPos(window, HWND_TOP, monitor.left, monitor.top, 0, 0, flags);
    return;
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  RECT restored{};
  // The normal position is used because the window rectangle of a minimised window does not give
  // the size it will be restored to.
  if (GetWindowPlacement(window, &placement)) restored = placement.rcNormalPosition;
  else GetWindowRect(window, &restored);
  const LONG width = restored.right - restored.left;
  const LONG height = restored.bottom - restored.top;
  const LONG x = monitor.left + ((monitor.right - monitor.left) - width) / 2;
  const LONG y = monitor.top + ((monitor.bottom - monitor.top) - height) / 2;
  SetWindowPos(window, HWND_TOP, x, y, 0, 0, flags);
}

// --- Groups.

bool MultiScreenMgr::AddToGroup(int32_t group, IMultiScreenWndHandler* handler) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!handler) return false;
  // Creates the group on first use. The duplicate check covers this group only, so a window that
  // may already be in another group has to go through SetWindowGroup.
  std::vector<IMultiScreenWndHandler*>& list = groups_[group];
  if (std::find(list.begin(), list.end(), handler) != list.end()) return false;
  list.push_back(handler);
  // A window in a group of its own number follows the stocks picked in the others: that is
  // when linked selections start (a new login switches them off again).
  if (group > 0) linkage_enabled_ = true;
  return true;
}

// Takes the handler out of the group it is in before adding it, which keeps a window in one group
// at a time. Choosing the same group again moves it to the end of the list and still returns true,
// where AddToGroup alone would return false.
bool MultiScreenMgr::SetWindowGroup(int32_t group, IMultiScreenWndHandler* handler) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!handler) return false;
  for (auto& [number, list] : groups_) {
    auto it = std::find(list.begin(), list.end(), handler);
    if (it != list.end()) {
      list.erase(it);
      break;
    }
  }
  return AddToGroup(group, handler);
}

IMultiScreenWndHandler* MultiScreenMgr::FindHandlerOfWindow(HWND window) const {
  for (const auto& [number, list] : groups_) {
    for (IMultiScreenWndHandler* handler : list) {
      if (handler->GetWindow() == window) return handler;
    }
  }
  return nullptr;
}

// Returns -1 for a window in no group, which differs from group 0, whose windows are registered
// but not linked.
int32_t MultiScreenMgr::GetGroupOfWindow(HWND window) const {
  for (const auto& [number, list] : groups_) {
    for (IMultiScreenWndHandler* handler : list) {
      if (handler->GetWindow() == window) return number;
    }
  }
  return -1;
}

bool MultiScreenMgr::IsRegistered(IMultiScreenWndHandler* handler) const {
  for (const auto& [number, list] : groups_) {
    if (std::find(list.begin(), list.end(), handler) != list.end()) return true;
  }
  return false;
}

void MultiScreenMgr::ForgetWindow(IMultiScreenWndHandler* handler) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  RemoveFromGroups(handler);
}

void MultiScreenMgr::RemoveFromGroups(IMultiScreenWndHandler* handler) {
  for (auto& [number, list] : groups_) list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

// --- Commands.

int32_t MultiScreenMgr::NextCommandId() { return ++command_id_; }

bool MultiScreenMgr::Send(int32_t target, HWND source, MultiScreenCommand* command) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (target < 0 || !command) return false;
  command->id = NextCommandId();
  // A window may close itself (and leave its group) while a command is delivered, and so may
  // others through the commands that its closing sends: every receiver is taken from a copy
  // and is still in a group when it is called.
  if (target == multi_screen::kBroadcastTarget) {
    // Only the two closing kinds are broadcast. Any other kind reaches nobody and still returns
    // true, because false is kept for a negative target or a null command.
    if (command->kind != multi_screen::kCmdClose && command->kind != multi_screen::kCmdWindowClosed) return true;
    std::vector<IMultiScreenWndHandler*> receivers;
    for (const auto& [number, list] : groups_) receivers.insert(receivers.end(), list.begin(), list.end());
    for (IMultiScreenWndHandler* handler : receivers) {
      // The registration test comes first because it only compares pointers. A handler that left
      // during an earlier delivery may be gone, and asking it for its window would touch freed
      // memory.
      if (!IsRegistered(handler) || handler->GetWindow() == source) continue;
      handler->OnCommand(target, command);
    }
    return true;
  }
  auto group = groups_.find(target);
  if (group == groups_.end()) return true;
  const std::vector<IMultiScreenWndHandler*> receivers = group->second;
  // A linked stock goes to the whole group except its source, and a start command goes to its
  // source alone. With windows A, B and C in group 3, a stock picked in A reaches B and C, while a
  // start command for B reaches only B.
  if (command->kind == multi_screen::kCmdLinkedStock) {
    for (IMultiScreenWndHandler* handler : receivers) {
      if (!IsRegistered(handler)) continue;
      if (source && handler->GetWindow() == source) continue;
      handler->OnCommand(target, command);
    }
  } else if (command->kind == multi_screen::kCmdStart && source) {
    // No registration test is needed here: nothing has been delivered before the match, and the
    // loop ends right after it.
    for (IMultiScreenWndHandler* handler : receivers) {
      if (handler->GetWindow() != source) continue;
      handler->OnCommand(target, command);
      break;
    }
  }
  return true;
}

void MultiScreenMgr::SendGroupStock(HWND window, int16_t set_code, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const int32_t group = GetGroupOfWindow(window);
  // Covers both a window in no group (-1) and one in group 0; neither passes its stock on.
  if (group < 1) return;
  MultiScreenCommand command = MultiScreenCommand::Stock(set_code, code);
  Send(group, window, &command);
}

void MultiScreenMgr::SetLinkSource(DuiLib::CControlUI* control) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A source is remembered only while linked selections are on and a secondary window is open.
  // Otherwise the previous value stays; OnSubWindowClosed clears it with the last window.
  if (!linkage_enabled_ || open_sub_windows_ < 1) return;
  link_source_ = control;
}

// --- Folders.

std::wstring MultiScreenMgr::AccountFolder() const {
  // The foundation's per-user folder name: Base64 of the account's ANSI bytes with its line
  // breaks, as every other folder of the account is named.
  const std::string bytes = WideToAnsi(options_.account_name());
  std::wstring encoded;
  CBase64Coding coder;
  coder.Init();
  coder.EncodeToCString(CBase64Coding::ByteArray(bytes.begin(), bytes.end()), &encoded);
  return options_.app_data_dir + L"work/" + encoded + L"/";
}

std::wstring MultiScreenMgr::SystemLayoutFolder() const {
  // The installation folder is looked up only when a built-in layout is wanted.
  return options_.system_folder.empty() ? GetHomeDir() + L"config/systemlayout/" : options_.system_folder;
}

std::wstring MultiScreenMgr::UserLayoutFolder() const { return AccountFolder() + L"customlayout/"; }

std::wstring MultiScreenMgr::SelectionFilePath() const { return AccountFolder() + L"layout.ini"; }

bool MultiScreenMgr::PrepareUserFolder() {
  const std::wstring folder = UserLayoutFolder();
  MakeSureDirExists(folder.c_str());
  // The disk decides, not the result of the call above, so a folder that was already there counts
  // as success.
  return IsFolder(folder);
}

void MultiScreenMgr::WriteSelection() const {
  const std::wstring account = AccountFolder();
  MakeSureDirExists(account.c_str());
  const std::wstring path = SelectionFilePath();
  WritePrivateProfileStringW(L"common", L"type", current_type_ == multi_screen::kUserLayouts ? L"1" : L"0",
                             path.c_str());
  WritePrivateProfileStringW(L"common", L"select_layout_name", current_name_.c_str(), path.c_str());
}

// --- Layouts.

bool MultiScreenMgr::SaveLayout(const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!PrepareUserFolder()) {
    fw::log::LogError(L"[MultiScreenMgr] GetUserDir失败，用户目录不存在！！");
    return false;
  }
  const std::wstring folder = UserLayoutFolder();
  const std::wstring file = multi_screen::LayoutFilePath(folder, name);
  store_->records.clear();
  // Takes a new picture of the monitors, since the one in screens_ dates from construction and the
  // monitors may have changed.
  const multi_screen::ScreenTable screens = multi_screen::ScreenTable::Snapshot();
  const DWORD own_process = GetCurrentProcessId();
  // Walks the top-level windows from front to back, so the records are stored in that order.
  // Windows of other processes and those without a registered handler are passed over.
  for (HWND window = GetTopWindow(nullptr); window; window = ::GetWindow(window, GW_HWNDNEXT)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != own_process) continue;
    IMultiScreenWndHandler* handler = FindHandlerOfWindow(window);
    if (!handler) continue;
    WndInfo record = WndInfo::New();
    // A maximised window is recorded by its screen, any other by its restored rectangle. A
    // minimised window falls into the second case and comes back at its normal size.
    if (IsZoomed(window)) {
      record.maximised = true;
      record.screen = screens.ScreenOfWindow(window);
    } else {
      record.maximised = false;
      WINDOWPLACEMENT placement{};
      placement.length = sizeof(placement);
      RECT restored{};
      if (GetWindowPlacement(window, &placement)) restored = placement.rcNormalPosition;
      else GetWindowRect(window, &restored);
      record.rect = {restored.left, restored.top, restored.right, restored.bottom};
    }
    record.group = handler->GetGroup();
    record.cmd = handler->GetWndInfo();
    record.cmd.layout_name = multi_screen::CapLayoutText(record.cmd.layout_name);
    record.cmd.code = multi_screen::CapLayoutText(record.cmd.code);
    store_->records.push_back(std::move(record));
  }
  // When the save fails, the current layout and the selection file stay as they were; only the
  // records in the store have been replaced.
  if (!store_->Save(name, file)) return false;
  current_name_ = name;
  current_type_ = multi_screen::kUserLayouts;
  current_file_ = file;
  WriteSelection();
  // Reads the folder again so that Layouts and HasLayoutName know the new name.
  store_->LoadUserLayouts(folder);
  return true;
}

void MultiScreenMgr::SwitchLayout(int32_t type, const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  current_type_ = type;
  current_name_ = name;
  // Has to come before the groups are emptied, because the close command finds its receivers
  // through them.
  CloseSubWindows();
  // This also takes out the main window, so ApplyToMainWindow can add it to the group of the new
  // layout without leaving it in the old one.
  groups_.clear();
  groups_.rehash(8);
  if (type == multi_screen::kUserLayouts) {
    current_file_ = multi_screen::LayoutFilePath(UserLayoutFolder(), name);
  } else if (type == multi_screen::kSystemLayouts) {
    current_file_ = multi_screen::LayoutFilePath(SystemLayoutFolder(), name);
  }
  store_->Load(current_file_);
  // Opening windows may run nested message loops: work from a copy of the records.
  std::vector<WndInfo> records = store_->records;
  // A built-in layout opens at most one window per screen: of four records on two screens, the
  // first two are used. A user's own layout is opened in full.
  if (type == multi_screen::kSystemLayouts && records.size() > screens_.size()) records.resize(screens_.size());
  if (type == multi_screen::kUserLayouts || type == multi_screen::kSystemLayouts) {
    for (const WndInfo& record : records) OpenRecord(record);
  }
  WriteSelection();
}

bool MultiScreenMgr::HasLayoutName(const std::wstring& name) const {
  const std::vector<std::wstring>& names = store_->user_layouts.names;
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Takes the names off the list and removes their files. Open windows and the current selection are
// not touched.
void MultiScreenMgr::DeleteLayouts(const std::vector<std::wstring>& names) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const std::wstring folder = UserLayoutFolder();
  std::vector<std::wstring>& list = store_->user_layouts.names;
  for (const std::wstring& name : names) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
    const std::wstring file = multi_screen::LayoutFilePath(folder, name);
    if (!file.empty() && IsPlainFile(file)) ::unlink(ToNativePath(file).c_str());
  }
}

void MultiScreenMgr::RenameLayouts(const std::map<std::wstring, std::wstring>& renames) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const std::wstring folder = UserLayoutFolder();
  std::vector<std::wstring>& list = store_->user_layouts.names;
  for (const auto& [old_name, new_name] : renames) {
    for (std::wstring& entry : list) {
      if (entry != old_name || new_name == old_name) continue;
      const std::wstring old_file = multi_screen::LayoutFilePath(folder, old_name);
      if (old_file.empty() || !IsPlainFile(old_file)) {
        // Without a file there is nothing to move, so only the name in the list changes.
        entry = new_name;
        continue;
      }
      multi_screen::LayoutFromXml moved(options_.system_folder);
      moved.Load(old_file);
      const size_t count = moved.records.size();
      const std::wstring new_file = multi_screen::LayoutFilePath(folder, new_name);
      // The new file is read back and must hold as many records as the old one before the old file
      // is removed. If any step fails, the old file and the old name stay.
      multi_screen::LayoutFromXml check(options_.system_folder);
      if (new_file.empty() || !moved.Save(new_name, new_file) || !check.Load(new_file) ||
          check.records.size() != count) {
        fw::log::LogError(L"[MultiScreenMgr] renaming layout %s to %s failed: it keeps its old name", old_name,
                          new_name);
        continue;
      }
      ::unlink(ToNativePath(old_file).c_str());
      entry = new_name;
    }
  }
}

// Looks only at the user's own layouts; the names of the built-in ones are not compared.
bool MultiScreenMgr::IsNewNameTaken(const std::map<std::wstring, std::wstring>& renames) const {
  for (const auto& [old_name, new_name] : renames) {
    if (HasLayoutName(new_name)) return true;
  }
  return false;
}

std::vector<multi_screen::LayoutEntry> MultiScreenMgr::Layouts() const {
  std::vector<multi_screen::LayoutEntry> entries;
  for (const std::wstring& name : store_->user_layouts.names) entries.push_back({store_->user_layouts.type, name});
  for (const std::wstring& name : store_->system_layouts.names) entries.push_back({store_->system_layouts.type, name});
  return entries;
}

// --- Windows.

void MultiScreenMgr::OpenRecord(const WndInfo& record) {
  if (record.cmd.panel_type == multi_screen::kPanelMainWindow) ApplyToMainWindow(record);
  else OpenSubWindow(record);
}

void MultiScreenMgr::ApplyToMainWindow(const WndInfo& record) {
  if (!main_window_) return;
  IMultiScreenWndHandler* panel = main_window_->RootHandler();
  const HWND window = main_window_->MainWindowHandle();
  if (!panel || !window) return;
  // Joining comes before sending, because Send looks for the window in the list of that group and
  // would otherwise deliver nothing.
  AddToGroup(record.group, panel);
  panel->SetGroupNumber(record.group);
  MultiScreenCommand command = MultiScreenCommand::Start(record.cmd);
  Send(record.group, window, &command);
  if (record.maximised) {
    // The move comes first because a window is maximised on the monitor it lies on.
    MoveToScreen(window, record.screen);
    ShowWindow(window, SW_SHOWMAXIMIZED);
    main_window_->ShowMaxButton(false);
  } else {
    // Leaves the maximised or minimised state first, so that the rectangle below is applied to a
    // normal window.
    ShowWindow(window, SW_RESTORE);
    SetWindowPos(window, nullptr, record.rect.left, record.rect.top, record.rect.right - record.rect.left,
                 record.rect.bottom - record.rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    main_window_->ShowMaxButton(true);
  }
}

// Gives the main window its group and start command from the current layout without moving or
// resizing it. The file is read into a local object, which leaves the records of store_ alone, and
// only the first record for the main window counts.
void MultiScreenMgr::HandMainWindowItsRecord() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  IMultiScreenWndHandler* panel = main_window_ ? main_window_->RootHandler() : nullptr;
  if (!panel) return;
  const std::wstring folder =
      current_type_ == multi_screen::kUserLayouts ? UserLayoutFolder() : SystemLayoutFolder();
  multi_screen::LayoutFromXml layout(options_.system_folder);
  layout.Load(multi_screen::LayoutFilePath(folder, current_name_));
  for (const WndInfo& record : layout.records) {
    if (record.cmd.panel_type != multi_screen::kPanelMainWindow) continue;
    // The main window may already be in a group at this point, so it is moved rather than added.
    SetWindowGroup(record.group, panel);
    panel->SetGroupNumber(record.group);
    MultiScreenCommand command = MultiScreenCommand::Start(record.cmd);
    Send(record.group, main_window_->MainWindowHandle(), &command);
    return;
  }
}

bool MultiScreenMgr::OpenSubWindow(const WndInfo& record) {
  if (!creator_) {
    fw::log::LogWarning(L"[MultiScreenMgr] no secondary window can be made: the window creator is missing");
    return false;
  }
  multi_screen::ISubWindow* window = creator_(platform::FormatW(L"Quorvel%s-多屏窗口", L"Sendrik版"));
  if (!window) return false;
  sub_windows_.push_back(window);
  // Registered before the start command is sent, since that command may already close the window.
  // The window leaves the list first, which is how the check after Send notices it.
  window->ClosedEvent().Add(this, [this, window](void* param) {
    DropSubWindow(window);
    OnSubWindowClosed(static_cast<IMultiScreenWndHandler*>(param));
    return true;
  });
  const HWND hwnd = window->WindowHandle();
  IMultiScreenWndHandler* handler = window->Handler();
  if (handler) {
    AddToGroup(record.group, handler);
    handler->SetGroupNumber(record.group);
  }
  // The first secondary window gets number 2, and a second one opened beside it gets 3.
  const int32_t number = open_sub_windows_ + 2;
  // Counted before the start command goes out, so a window that closes while handling it lowers a
  // count that already includes it.
  ++open_sub_windows_;
  MultiScreenCommand command = MultiScreenCommand::Start(record.cmd);
  command.start.window_number = number;
  if (handler) Send(record.group, hwnd, &command);
  // The start command may have closed the window already.
  if (std::find(sub_windows_.begin(), sub_windows_.end(), window) == sub_windows_.end()) return true;
  if (record.maximised) {
    MoveToScreen(hwnd, record.screen);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  } else {
    SetWindowPos(hwnd, nullptr, record.rect.left, record.rect.top, record.rect.right - record.rect.left,
                 record.rect.bottom - record.rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    window->UpdateMaxRestoreButtons();
  }
  return true;
}

bool MultiScreenMgr::CreateSubWindow(WndInfo record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The screen is worked out from the top left corner of the rectangle and replaces whatever the
  // caller passed. It is used only when the record is maximised.
  record.screen = GetScreenOfPoint(POINT{record.rect.left, record.rect.top});
  return OpenSubWindow(record);
}

// Forgets the pointer only; the window itself is not deleted here. A window that is not in the
// list changes nothing.
void MultiScreenMgr::DropSubWindow(multi_screen::ISubWindow* window) {
  sub_windows_.erase(std::remove(sub_windows_.begin(), sub_windows_.end(), window), sub_windows_.end());
}

void MultiScreenMgr::OnSubWindowClosed(IMultiScreenWndHandler* handler) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (handler) {
    // The closing window leaves its group first, so the news of its closing reaches only the
    // windows that stay.
    const int32_t number = handler->GetWndNo();
    RemoveFromGroups(handler);
    if (number > multi_screen::kMainWindowNo) {
      MultiScreenCommand command = MultiScreenCommand::WindowClosed(number);
      // Naming the main window as the source makes the broadcast skip it, so the news goes to the
      // remaining secondary windows.
      Send(multi_screen::kBroadcastTarget, main_window_ ? main_window_->MainWindowHandle() : nullptr, &command);
    }
  }
  // Runs for a null handler too, because the window is gone either way. The test keeps the count
  // from falling below zero.
  if (open_sub_windows_ > 0) --open_sub_windows_;
  if (open_sub_windows_ == 0) link_source_ = nullptr;
}

void MultiScreenMgr::CloseSubWindows() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (open_sub_windows_ < 1) return;
  HWND main = main_window_ ? main_window_->MainWindowHandle() : nullptr;
  // A stale handle is dropped. A valid one goes along as the source, which is what keeps the main
  // window from receiving the close command.
  if (main && !IsWindow(main)) main = nullptr;
  MultiScreenCommand command = MultiScreenCommand::Close();
  // The count is not reset here; each window lowers it through OnSubWindowClosed when its own
  // closing is reported.
  Send(multi_screen::kBroadcastTarget, main, &command);
}

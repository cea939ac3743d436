/*
 * Drives the updater's window from two sides: button clicks arrive in Notify, and worker messages
 * arrive in HandleCustomMessage. Both move the window through SetState, which picks the visible
 * panel, and call the host to start the next stage: download, then installation, then
 * FinishUpdate. A forced update skips the question and picks its state at the end of InitWindow.
 * MainFrameWindow creates the frame and owns the host adapter it borrows, so it must outlive the
 * window. The frame deletes itself, and its destructor ends the message loop.
 */
#include "tools/update/update_window.h"

#include <cwctype>

#include "win32/winuser.h"

namespace embedded_resources {
extern const unsigned char kUpdateSkin[];
extern const std::size_t kUpdateSkinSize;
}  // namespace embedded_resources

namespace update {

namespace {

// Shown when the downloading state begins; the first progress message replaces it with
// kPhaseDownloading.
constexpr wchar_t kPhaseDownloadStart[] = L"正在下载更新文件，请稍后...";
constexpr wchar_t kPhaseDownloading[] = L"正在下载文件，请稍后...";
constexpr wchar_t kPhaseInstalling[] = L"正在更新本地文件，请稍后...";
constexpr wchar_t kVersionPrefix[] = L"发现新版本 ";

// Both texts must end together, so a mere prefix does not match: "min" differs from "minbtn".
bool SameNameNoCase(const DuiLib::CDuiString& a, const wchar_t* b) {
  const std::wstring& s = a.str();
  size_t i = 0;
  for (; i < s.size() && b[i] != 0; ++i)
    if (std::towlower(static_cast<wint_t>(s[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return i == s.size() && b[i] == 0;
}

// Signed views of the message parameters: the workers pass -1 through them.
LONG_PTR SignedParam(WPARAM w) { return static_cast<LONG_PTR>(w); }

}  // namespace

// The size is passed explicitly because zip data contains zero bytes, which would end a C string
// early.
std::string UpdateSkinZip() {
  return std::string(reinterpret_cast<const char*>(embedded_resources::kUpdateSkin), embedded_resources::kUpdateSkinSize);
}

MainFrame::MainFrame(UpdateWindowHost* host) : host_(host) {}

MainFrame::~MainFrame() { PostQuitMessage(0); }

LRESULT MainFrame::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // The skin travels inside the program: the updater runs as a copy away from the client's
  // resource pack.
  if (!DuiLib::CPaintManagerUI::IsCachedResourceZip()) {
    // Must happen before the base class's OnCreate, which builds the controls from main_frame.xml
    // in this zip.
    const std::string zip = UpdateSkinZip();
    DuiLib::CPaintManagerUI::SetResourceZip(zip.data(), zip.size());
  }
  return WindowImplBase::OnCreate(uMsg, wParam, lParam, bHandled);
}

LRESULT MainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_NCLBUTTONDBLCLK) return 0;  // the caption never maximises the window
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

// Called once the window handle is gone. The deletion has to stay last, as no member may be
// touched after it, and it also triggers the destructor's quit message.
void MainFrame::OnFinalMessage(HWND hWnd) {
  WindowImplBase::OnFinalMessage(hWnd);
  delete this;
}

LRESULT MainFrame::ResponseDefaultKeyEvent(WPARAM wParam) {
  // Escape is taken and does nothing: the window closes only through its buttons.
  return wParam == VK_ESCAPE ? TRUE : FALSE;
}

void MainFrame::InitWindow() {
  // Comes first because StartInstall, at the end of this method, starts work that reports to this
  // handle.
  if (host_ != nullptr) host_->AttachWindow(m_hWnd);
  shadow_ = std::make_unique<DuiLib::CWndShadow>();
  if (shadow_->Create(m_hWnd)) {
    shadow_->SetSize(2);
    shadow_->SetPosition(0, 0);
  }
  // These names must match the skin's spelling exactly. A control that is missing or of another
  // type gives null, which is why the later uses test the pointers.
  phase_label_ = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"progessdescribe"));
  progress_ = dynamic_cast<DuiLib::CProgressUI*>(m_PaintManager.FindControl(L"progess"));
  percent_label_ = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"progesstxt"));
  release_notes_ = dynamic_cast<DuiLib::CRichEditUI*>(m_PaintManager.FindControl(L"versioninfo"));
  version_label_ = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"version"));
  if (host_ == nullptr) return;
  const ServerVersionInfo& server = host_->server_version();
  if (release_notes_ != nullptr) {
    release_notes_->SetText(server.description.c_str());
    release_notes_->SetCaret(0);  // the notes are read from their first line
  }

  int breaks = 0;
  for (wchar_t c : server.description)
    if (c == L'\r' || c == L'\n') ++breaks;
  if (DuiLib::CControlUI* describe = m_PaintManager.FindControl(L"describe")) {
    // Each CR and each LF counts as one break, and two more lines are added. Three breaks give 28
    // * 5 = 140 for the notes and 140 + 254 = 394 for the window.
    const int height = kDescribeLineHeight * (breaks + 2);
    describe->SetFixedHeight(height);
    describe->SetMinHeight(height);
    // Run centres the window afterwards.
    SetWindowPos(m_hWnd, nullptr, 0, 0, kUpdateWindowWidth, height + kUpdateWindowChrome,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  if (version_label_ != nullptr) version_label_->SetText((kVersionPrefix + server.version_code).c_str());

  if (server.forced) {
    // The download already ran before the window was made.
    files_to_fetch_ = host_->files_to_fetch();
    files_fetched_ = host_->files_fetched();
    // Fewer files fetched than wanted means failure, so 4 of 5 offers the retry. With nothing to
    // fetch, 0 of 0 goes straight to the installation.
    if (files_fetched_ < files_to_fetch_) {
      SetState(UpdateWindowState::kFailed);
      FlashWindow();
    } else {
      SetState(UpdateWindowState::kInstalling);
      host_->StartInstall();
    }
  }
}

void MainFrame::SetState(UpdateWindowState state) {
  state_ = state;
  // Downloading and installing share the load panel and differ only in the phase text set below.
  const wchar_t* panel = state == UpdateWindowState::kAsk      ? L"updatepanel"
                         : state == UpdateWindowState::kFailed ? L"failpanel"
                                                               : L"loadpanel";
  for (const wchar_t* name : {L"updatepanel", L"loadpanel", L"failpanel"})
    if (DuiLib::CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(wcscmp(name, panel) == 0);
  if (state == UpdateWindowState::kDownloading || state == UpdateWindowState::kInstalling) {
    SetPhaseText(state == UpdateWindowState::kDownloading ? kPhaseDownloadStart : kPhaseInstalling);
    ResetProgress();
  }
}

void MainFrame::ShowPercent(int percent) {
  if (progress_ != nullptr) progress_->SetValue(percent);
  if (percent_label_ != nullptr) percent_label_->SetText((std::to_wstring(percent) + L"%").c_str());
}

void MainFrame::SetPhaseText(const wchar_t* text) {
  if (phase_label_ != nullptr) phase_label_->SetText(text);
}

void MainFrame::ResetProgress() { ShowPercent(0); }

void MainFrame::ShowDownloadProgress() {
  SetPhaseText(kPhaseDownloading);
  // A finished file counts as 1 and the current one as its fraction: 2 files done, 50 percent of
  // the third and 4 in total give 2.5 / 4, shown as 62. The bar stays at 0 while the file count is
  // still 0, which avoids a division by zero.
  int percent = 0;
  if (files_to_fetch_ > 0)
    percent = static_cast<int>((files_fetched_ + file_percent_ / 100.0) / files_to_fetch_ * 100.0);
  ShowPercent(percent);
}

void MainFrame::CloseWindow() {
  shadow_.reset();
  Close(1);
}

void MainFrame::FlashWindow() {
  // Flashes caption and taskbar button until the window comes to the foreground; the zero timeout
  // selects the system's default blink rate.
  FLASHWINFO info{};
  info.cbSize = sizeof(info);
  info.hwnd = m_hWnd;
  info.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  info.uCount = 0;
  info.dwTimeout = 0;
  FlashWindowEx(&info);
}

void MainFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != L"click" || msg.pSender == nullptr) return;
  const DuiLib::CDuiString name = msg.pSender->GetName();
  if (SameNameNoCase(name, L"closebtn") || SameNameNoCase(name, L"cancelbtn")) {
    CloseWindow();
  } else if (SameNameNoCase(name, L"confirmbtn")) {
    // From the failed state this repeats the whole download, the file list included.
    ResetProgress();
    // The state changes before the download starts, so the worker's progress meets a visible load
    // panel with its bar at 0.
    SetState(UpdateWindowState::kDownloading);
    if (host_ != nullptr) host_->StartDownload();
  } else if (SameNameNoCase(name, L"minbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  }
}

LRESULT MainFrame::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // Assumed handled; the default branch takes it back so that unknown messages go on to the base
  // class.
  bHandled = true;
  switch (uMsg) {
    case kUmFilePercent:
      file_percent_ = static_cast<int>(SignedParam(wParam));
      ShowDownloadProgress();
      return 0;
    case kUmFileDone:
      files_to_fetch_ = static_cast<int>(SignedParam(wParam));
      files_fetched_ = static_cast<int>(lParam);
      file_percent_ = 0;
      ShowDownloadProgress();
      return 0;
    case kUmDownloadDone:
      // wParam carries the number of files wanted and lParam the number fetched, compared as
      // signed values because WPARAM is unsigned.
      if (lParam < SignedParam(wParam)) {
        SetState(UpdateWindowState::kFailed);
        FlashWindow();
      } else {
        SetState(UpdateWindowState::kInstalling);
        if (host_ != nullptr) host_->StartInstall();
      }
      return 0;
    case kUmInstallProgress: {
      const LONG_PTR total = SignedParam(wParam);
      // 3 of 8 steps show as 37, the fraction being cut. A total of 0 or below shows 0 instead of
      // dividing by it.
      ShowPercent(total <= 0 ? 0 : static_cast<int>(static_cast<double>(lParam) / total * 100.0));
      return 0;
    }
    case kUmInstallDone:
      // A wParam of -1 is the installer's failure mark; other values count as success.
      if (SignedParam(wParam) == -1) {
        SetState(UpdateWindowState::kFailed);
        FlashWindow();
      } else {
        if (host_ != nullptr) host_->FinishUpdate();
        Close(1);  // the shadow goes with its owner
      }
      return 0;
    default:
      bHandled = false;
      return 0;
  }
}

// Forwards the window's requests to the UpdateManager. It holds only a reference, so the manager
// must outlive it.
class MainFrameWindow::ManagerHost : public UpdateWindowHost {
 public:
  explicit ManagerHost(UpdateManager& manager) : manager_(manager) {}
  const ServerVersionInfo& server_version() const override { return manager_.server_version(); }
  int files_to_fetch() const override { return manager_.files_to_fetch(); }
  int files_fetched() const override { return manager_.files_fetched(); }
  void StartDownload() override { manager_.StartDownload(); }
  void StartInstall() override { manager_.StartInstall(); }
  bool FinishUpdate() override { return manager_.FinishUpdate(); }
  void AttachWindow(HWND hwnd) override { manager_.AttachWindow(hwnd); }

 private:
  UpdateManager& manager_;
};

MainFrameWindow::MainFrameWindow(UpdateManager& manager) : host_(std::make_unique<ManagerHost>(manager)) {}

// Defined here because ManagerHost is incomplete in the header, and unique_ptr needs the full type
// to delete it.
MainFrameWindow::~MainFrameWindow() = default;

HWND MainFrameWindow::Create() {
  // The frame deletes itself when its window is gone.
  auto* frame = new MainFrame(host_.get());
  HWND hwnd = frame->Create(nullptr, L"LiveUpdate", WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU, 0);
  if (hwnd == nullptr) {
    delete frame;
    return nullptr;
  }
  // Centring has to follow creation, since InitWindow sets the final height from the release
  // notes. The window is shown last so that it does not visibly jump.
  frame->CenterWindow();
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  frame->ShowWindow(true);
  return hwnd;
}

// Returns after the quit message that MainFrame's destructor posts.
void MainFrameWindow::RunMessageLoop() { DuiLib::CPaintManagerUI::MessageLoop(); }

}  // namespace update

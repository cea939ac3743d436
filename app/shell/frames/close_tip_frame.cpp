/*
 * Asks whether closing means exit or minimise, stores the answer in the user data and fills a
 * banner carousel. InitWindow looks up the controls and preselects the stored choice;
 * PrepareExitBanners needs the carousel found there, so it must run after the window is created.
 * Confirm writes the choice back, whereas cancelling only sets a flag for the caller. The image
 * and link lists run in parallel, and a banner click uses its index to find the link.
 */
#include "app/shell/frames/close_tip_frame.h"

#include <filesystem>
#include <system_error>

#include "shell/behavior_telemetry.h"
#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "ui/controls/picture_rotation_ui.h"
#include "win32/shell.h"

namespace fs = std::filesystem;

std::wstring PopcloseAppTipFrame::DefaultBannerDir() { return GetAppDataDir() + L"work/Exit/"; }

void PopcloseAppTipFrame::InitWindow() {
  close_app_ = dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(L"closeAppbtn"));
  mini_app_ = dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(L"miniAppbtn"));
  not_prompt_ = dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(L"notpromptbtn"));
  exit_bk_ = m_PaintManager.FindControl(L"exitBk");
  // A nonzero stored type stands for exit and zero for minimise, the same values Confirm writes.
  DuiLib::COptionUI* chosen = UserDataMgr::GetInstance().GetCloseAppType() != 0 ? close_app_ : mini_app_;
  if (chosen) chosen->Selected(true, false);
}

void PopcloseAppTipFrame::PrepareExitBanners(const ExitBannerState& reply, const std::wstring& banner_dir) {
  auto* carousel = dynamic_cast<CPictureRotationUI*>(exit_bk_);
  if (!carousel) return;
  images_.clear();
  links_.clear();
  // When banners are not wanted both lists stay empty, and the carousel is still given the empty
  // list below.
  if (reply.show) {
    const fs::path dir(WideToUtf8(banner_dir));
    std::error_code ec;
    if (!reply.downloaded || reply.useCached) {
      // With the error code passed in, a folder that cannot be opened yields no entries instead of
      // an exception.
      for (const fs::directory_entry& file : fs::directory_iterator(dir, ec)) {
        if (!file.is_regular_file(ec)) continue;
        if (file.path().filename().string().find("cache_exit_bk") == std::string::npos) continue;
        images_.push_back(Utf8ToWide(file.path().string()));
        // Cached images have no known link. The empty entry keeps the two lists equally long, and
        // OpenLink ignores it.
        links_.emplace_back();
      }
    } else {
      std::vector<fs::path> kept;
      for (const data_web_signal::BannerItem& entry : reply.entries) {
        if (entry.localImagePath.empty()) continue;
        const fs::path image(WideToUtf8(entry.localImagePath));
        // An entry whose file is gone is skipped in both lists, so the indices still match.
        if (!fs::is_regular_file(image, ec)) continue;
        images_.push_back(entry.localImagePath);
        links_.push_back(entry.isSkip != 0 ? entry.link : std::string());
        // Canonical paths are compared below, since the reply and the folder listing may spell the
        // same file differently; a plain comparison could then delete an image in use.
        kept.push_back(fs::weakly_canonical(image, ec));
      }
      // The folder keeps only this run's banners.
      for (const fs::directory_entry& file : fs::directory_iterator(dir, ec)) {
        if (!file.is_regular_file(ec)) continue;
        const fs::path canonical = fs::weakly_canonical(file.path(), ec);
        bool used = false;
        for (const fs::path& k : kept) used = used || k == canonical;
        // Subfolders were skipped above, so only regular files directly in the folder go. If no
        // entry had a usable file, all of those are removed.
        if (!used) fs::remove(file.path(), ec);
      }
    }
  }
  std::vector<DuiLib::CDuiString> pictures;
  for (const std::wstring& image : images_) pictures.emplace_back(image.c_str());
  carousel->SetImages(pictures);
}

void PopcloseAppTipFrame::Confirm() {
  cancelled_ = false;
  UserDataMgr& users = UserDataMgr::GetInstance();
  // With neither option selected the stored type stays as it was and no exit event is reported.
  if (close_app_ && close_app_->IsSelected()) {
    users.SetCloseAppType(1);
    ReportExitEvent();
  } else if (mini_app_ && mini_app_->IsSelected()) {
    users.SetCloseAppType(0);
  }
  // Zero is the value stored for "do not ask again"; an unselected box leaves the setting
  // unchanged rather than writing the opposite.
  if (not_prompt_ && not_prompt_->IsSelected()) users.SetCloseTypeNoTip(0);
  Close(0);
}

void PopcloseAppTipFrame::OpenLink(size_t index) {
  // Covers a click while no images are loaded as well as a banner without a link.
  if (index >= links_.size() || links_[index].empty()) return;
  // The shell hands only http(s) links to the browser; anything else is refused there.
  ::ShellExecuteW(nullptr, L"open", AnsiToWide(links_[index]).c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void PopcloseAppTipFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) {
    FrameBase::Notify(msg);
    return;
  }
  const std::wstring name = msg.pSender->GetName().GetData();
  if (msg.sType == DUI_MSGTYPE_CLICK) {
    if (name == L"confirmbtn") {
      Confirm();
      return;
    }
    if (name == L"cancelbtn" || name == L"closebtn") {
      cancelled_ = true;
      Close(0);
      return;
    }
    // A click on a caption acts like one on its option. These two only ever select, while the
    // caption of the do-not-ask box toggles.
    if (name == L"closeApptext" || name == L"miniApptext") {
      DuiLib::COptionUI* option = name == L"closeApptext" ? close_app_ : mini_app_;
      if (option && !option->IsSelected()) option->Selected(true);
      return;
    }
    if (name == L"notprompttext") {
      if (not_prompt_) not_prompt_->Selected(!not_prompt_->IsSelected());
      return;
    }
    if (name == L"exitBk") {
      OpenLink(static_cast<size_t>(msg.wParam));
      return;
    }
  }
  FrameBase::Notify(msg);
}

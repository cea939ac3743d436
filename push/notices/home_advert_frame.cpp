/*
 * Waits for one banner reply and shows its downloaded pictures in a clickable carousel.
 * AwaitAdverts creates the hidden window and registers the request id; OnHomeBanner checks the
 * reply, stores it in UserDataMgr and posts kMsgAdvertsReady. HandleCustomMessage then calls
 * Rebuild, which reads the stored reply, and shows the window. links_ and images_ run in parallel,
 * so the index of a clicked picture finds its link.
 */
#include "push/notices/home_advert_frame.h"

#include <windows.h>

#include <any>
#include <filesystem>

#include "shell/ui_data/web_answer_receiver.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "ui/controls/picture_rotation_ui.h"
#include "shell/link_opener.h"
#include "webapi/web_records.h"

namespace {

constexpr UINT kMsgAdvertClickReport = 1626;

}  // namespace

DUI_BEGIN_MESSAGE_MAP(HomeAdvertFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"closebtn", HomeAdvertFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(L"homeAdvertBk", HomeAdvertFrame::OnAdvertClick)
DUI_END_MESSAGE_MAP()

HomeAdvertFrame::HomeAdvertFrame()
    : banners_(std::make_unique<ui_data::WebAnswerReceiver<data_web_signal::GetBannerRsp>>(
          ui_data::web_answers::GetHomeBanner{},
          [this](bool ok, const data_web_signal::GetBannerRsp& reply) { OnHomeBanner(ok, reply); })) {
  listening_ = true;
}

HomeAdvertFrame::~HomeAdvertFrame() {
  // The receiver's callback holds this object's pointer, so it goes first, while the members the
  // callback uses still exist.
  banners_.reset();
  carousel_ = nullptr;
}

void HomeAdvertFrame::set_awaited_id(int64_t id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  banners_->Forget(awaited_id_.load());
  awaited_id_.store(id);
  // Once a reply has been taken, listening_ is false: a new id is stored but no longer expected.
  if (listening_.load()) banners_->Expect(id);
}

void* HomeAdvertFrame::GetInterface(const wchar_t* name) {
  if (name && std::wstring(name) == kHomeAdvertNoticeInterface) return static_cast<IHomeAdvertNotice*>(this);
  return FrameBase::GetInterface(name);
}

bool HomeAdvertFrame::AwaitAdverts(HWND owner, int64_t request_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  // An existing window is reused with its first owner; only the awaited id changes.
  if (!m_hWnd && !Create(owner, L"HomeAdvert", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0,
                         kWidth, kHeight)) {
    return false;
  }
  ::ShowWindow(m_hWnd, SW_HIDE);
  CenterWindow();
  carousel_ = static_cast<CPictureRotationUI*>(m_PaintManager.FindControl(L"homeAdvertBk"));
  // Registered last, because an accepted reply posts to the window and its pictures need the
  // carousel.
  set_awaited_id(request_id);
  return true;
}

void HomeAdvertFrame::OnHomeBanner(int /*success*/, const data_web_signal::GetBannerRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  // Checked before listening_ is cleared, so a reply to another request doesn't use up the single
  // chance.
  if (reply.id != awaited_id_.load()) return;
  // One reply only: later ones, even with the same id, are not this window's.
  if (!listening_.exchange(false)) return;
  banners_->Forget(reply.id);
  bool any_ready = false;
  for (const data_web_signal::BannerItem& item : reply.banners) any_ready = any_ready || item.downloaded;
  // One downloaded picture out of three is enough; Rebuild leaves out the rest. A reply refused
  // here has still ended the wait.
  if (!reply.isStart || !any_ready || reply.timeout) return;
  UserDataMgr::GetInstance().SetHomeBanner(reply);
  // Rebuild reads the stored reply, so storing comes first. Posting lets the receiver's callback
  // return before the carousel changes.
  if (m_hWnd) ::PostMessageW(m_hWnd, kMsgAdvertsReady, 0, 0);
}

LRESULT HomeAdvertFrame::OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  // The carousel belongs to the window's controls, so the pointer is dropped before they go.
  carousel_ = nullptr;
  return FrameBase::OnDestroy(msg, wp, lp, handled);
}

void HomeAdvertFrame::Rebuild() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  links_.clear();
  images_.clear();
  if (!carousel_) return;
  // The pointer form of any_cast yields null for an empty or different value instead of throwing;
  // the carousel then gets an empty list.
  const auto* stored = std::any_cast<data_web_signal::GetBannerRsp>(&UserDataMgr::GetInstance().home_banner);
  if (stored) {
    for (const data_web_signal::BannerItem& item : stored->banners) {
      std::error_code ec;
      if (!item.downloaded || item.localImagePath.empty() ||
          !std::filesystem::is_regular_file(WideToUtf8(item.localImagePath), ec)) {
        continue;
      }
      // The pictures are downloads outside the skin: the carousel draws them by their path.
      if (DuiLib::CPaintManagerUI* pm = carousel_->GetManager()) pm->ReloadImageFile(item.localImagePath.c_str());
      images_.push_back(item.localImagePath);
      // A picture without a link still adds an empty entry to keep the indexes aligned: if only
      // the second picture has a link, index 1 opens it and index 0 does nothing.
      links_.push_back(item.isSkip ? item.link : std::string());
    }
  }
  std::vector<DuiLib::CDuiString> pictures;
  for (const std::wstring& image : images_) pictures.emplace_back(image.c_str());
  carousel_->SetImages(pictures);
}

LRESULT HomeAdvertFrame::HandleCustomMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
  handled = false;
  if (msg == kMsgAdvertsReady) {
    if (m_hWnd && IsWindow(m_hWnd)) {
      Rebuild();
      ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    }
    handled = true;
  } else if (msg == kMsgAdvertClickReport) {
    handled = true;
  }
  return 0;
}

void HomeAdvertFrame::OnCloseClick(DuiLib::TNotifyUI&) { Close(1); }

void HomeAdvertFrame::OnAdvertClick(DuiLib::TNotifyUI& msg) {
  const auto index = static_cast<size_t>(msg.wParam);
  if (index >= links_.size() || links_[index].empty()) return;
  // Advert links come from the web service: only web links open (the opener logs others).
  if (OpenLinkInBrowser(AnsiToWide(links_[index]))) Close(1);
}

// CommonPopWebFrm: a web pop-up that a page opens with "popup.webwnd"; CommonPopWebFrmMgr, one
// per main or secondary window (IPageTagHandler::GetCommonPopWebFrmMgr), keeps one pop-up per
// window type and creates it on first use. A pop-up shown again with the address it shows only
// takes the title and comes to the top; a new address loads in place, without moving or
// resizing a visible window. Closing (button or Escape) hides it and loads the blank page. It
// follows its owner window's hide and show. Its page's commands "open.pdf", "open.stock" and
// "popup.webwnd" act in the owner's window.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "shell/frame_base.h"
#include "platform/sigslot/sigslot.h"
#include "web/js_dialog_handler_base.h"

class CommonPopWebFrm : public duilib_base::FrameBase,
                        public CJsDialogHandlerBase,
                        public sigslot::has_slots<> {
 public:
  static constexpr int kWidth = 970;
  static constexpr int kHeight = 670;

  // Creates the window (visible pop-up with caption, owned by `owner`).
  explicit CommonPopWebFrm(HWND owner);
  ~CommonPopWebFrm() override;

  // Title; the address when it differs from the one shown; then 970 x 670, centred, shown
  // without activation and raised.
  void ShowWebPopWindow(const std::wstring& title, const std::wstring& url);
  // Title and a changed address as above, then shown and raised where it is.
  void Reload(const std::wstring& title, const std::wstring& url);
  void HideAndBlank();

  CCefWebUI* web() const { return web_; }
  const std::wstring& current_url() const { return current_url_; }
  bool hidden_with_owner() const { return hidden_with_owner_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  void OnMinClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"global_web_pop_frame.xml"; }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void SetUpWebControl();
  // Steps shared by both shows: the title and a changed address; `log` names the caller.
  void TitleAndAddress(const std::wstring& title, const std::wstring& url, const wchar_t* log);
  void OnOwnerState(int state, HWND window);

  HWND owner_ = nullptr;
  CCefWebUI* web_ = nullptr;
  DuiLib::CControlUI* title_ = nullptr;
  std::wstring current_url_;
  bool hidden_with_owner_ = false;
};

class CommonPopWebFrmMgr {
 public:
  explicit CommonPopWebFrmMgr(HWND owner) : owner_(owner) {}
  ~CommonPopWebFrmMgr();
  CommonPopWebFrmMgr(const CommonPopWebFrmMgr&) = delete;
  CommonPopWebFrmMgr& operator=(const CommonPopWebFrmMgr&) = delete;

  // The pop-up of `type`, created on first use: a visible one reloads in place, otherwise it
  // is shown afresh.
  void Show(const std::wstring& title, const std::wstring& url, uint16_t type);

  // The pop-up of `type`; null before its first Show.
  CommonPopWebFrm* Find(uint16_t type) const;
  HWND owner() const { return owner_; }

 private:
  HWND owner_;
  std::map<uint16_t, std::unique_ptr<CommonPopWebFrm>> frames_;
};

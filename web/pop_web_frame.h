// PopWebFrame: the global web pop-up of a main or secondary window, made on first use by that
// window's page-tag handler (IPageTagHandler::GetPopWebFrame) with the window as parent. The
// shell and the pages show an address in it with ShowWebPopWindow: the first page loads, every
// later one is a navigation inside that page by script, so its history and script state go on.
// Closing it (button or Escape) hides it and loads the blank page; it is never destroyed before
// its panel. It follows its owner: minimised when the owner hides, restored when it comes back;
// the quote connection coming back reloads it while it is visible. The page's "open.stock" and
// "open.pdf" first minimise it, so that the window showing the result comes forward.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "shell/frame_base.h"
#include "platform/sigslot/sigslot.h"
#include "web/js_dialog_handler_base.h"

namespace data_center::structs {
struct NetStatus;
}

class PopWebFrame : public duilib_base::FrameBase,
                    public CJsDialogHandlerBase,
                    public sigslot::has_slots<> {
 public:
  // Creates the window (visible, overlapped, owned by `parent`).
  explicit PopWebFrame(HWND parent);
  ~PopWebFrame() override;

  // Sets a non-empty title, loads a non-empty URL (with the date parameter), centres the window
  // on its parent, shows it without activating it and raises it.
  virtual void ShowWebPopWindow(const std::wstring& title, const std::wstring& url);
  // Loads the blank page (IDR_URL_ABOUT_BLANK) so that the page stops, and hides the window.
  void HideAndBlank();

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;

  CCefWebUI* web() const { return web_; }
  bool maximised() const { return maximised_; }
  bool minimised() const { return minimised_; }
  bool hidden_with_owner() const { return hidden_with_owner_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  void OnMinClick(DuiLib::TNotifyUI& msg);
  void OnMaxClick(DuiLib::TNotifyUI& msg);
  void OnRestoreClick(DuiLib::TNotifyUI& msg);
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"global_web_pop_frame.xml"; }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void SetUpWebControl();
  void OnOwnerState(int state, HWND window);
  void OnNetStatus(const data_center::structs::NetStatus& status);
  void ShowMaxButton(bool max);

  HWND owner_ = nullptr;
  CCefWebUI* web_ = nullptr;  // in the window's layout
  bool hidden_with_owner_ = false;
  bool maximised_ = false;
  bool minimised_ = false;
  bool loaded_once_ = false;
};

// KLine_overlay: the small modal dialog (title "自定义") in which the user types a security to
// overlay on the K-line chart, with the keyboard-search drop-down under its edit. It returns
// the edit's text on confirmation; resolving it is the caller's task.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "shell/frame_base.h"

class CSearchEditUI;

class KLine_overlay : public duilib_base::FrameBase {
 public:
  // Creates the window hidden over `parent`.
  explicit KLine_overlay(HWND parent);
  // 0 when the window is gone; otherwise the modal result (1: confirmed, the text kept).
  UINT DoModal();
  std::wstring GetResult() const { return result_; }
  CSearchEditUI* Edit() const { return edit_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_KLINE_OVERLAY_FRAME_XML"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void HideDropDown();

  std::wstring result_;
  CSearchEditUI* edit_ = nullptr;
};

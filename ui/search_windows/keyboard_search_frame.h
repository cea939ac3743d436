// KeyboardSearchFrame: the small window that opens over a main window when the user starts
// typing: the edit "jpjl_search" on top and the result window below. Enter or a click opens the
// chosen security, or the page of a typed command code, in the owner window through its
// page-tag handler (the default handler when no owner is set), then hides. Made once per owner,
// shown and hidden; hiding clears the edit, showing shows the history page.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/frame_base.h"
#include "ui/search_windows/search_result_frame.h"
#include "platform/sigslot/sigslot.h"

namespace global {
class IPageTagHandler;
}
class CKeybordEditUI;

class KeyboardSearchFrame : public duilib_base::FrameBase,
                            public IKeyboardSearchResultHandler,
                            public sigslot::has_slots<> {
 public:
  KeyboardSearchFrame();
  ~KeyboardSearchFrame() override;

  void SetOwnerWnd(HWND owner) { owner_ = owner; }
  // The keyboard-search edit's text search; the result window shows the page.
  void Search(const std::wstring& text);
  // Enter in the edit: opens the selected row.
  void OnJPJLSearchReturnNotify();
  void OnItemSelected(int16_t market, const std::wstring& code, const std::wstring& name) override;

  SearchResultFrame* result_frame() const { return result_.get(); }
  CKeybordEditUI* edit() const { return edit_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_KEYBOARD_SEARCH_LAYOUT_XML"; }
  UINT GetClassStyle() const override { return CS_DBLCLKS | CS_SAVEBITS; }
  DuiLib::CControlUI* CreateControl(const wchar_t* name) override;
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void OnUserLoginStatusChanged(int state);
  global::IPageTagHandler* TargetHandler() const;
  // Opens |row| in the target; |enter| tells Enter (true) from a click. False when nothing was
  // opened because the security type is not supported.
  bool Open(const SearchResultItem& row, bool enter);
  void HideWindow();

  std::unique_ptr<SearchResultFrame> result_;
  CKeybordEditUI* edit_ = nullptr;
  HWND owner_ = nullptr;
  // The result window's recent list is the one shown; this one is the window's own, kept for
  // its history table.
  SearchRecordModel records_;
};

// CDropDownListWnd: a borderless popup that drops a list from a layout below an option button
// of a filter bar. Picking an item copies its text to the button, tells the button's OnNotify
// listeners ("itemselect", wParam = the item's index) and hides the popup; losing the focus
// hides it and, unless the cursor is over the button, deselects the button. The window is made
// hidden by the constructor and reused by every ShowAt; its owner deletes it.
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "shell/frame_base.h"
#include "platform/threading/thread_checker.h"

class CDropDownListWnd : public duilib_base::FrameBase {
 public:
  // Creates the hidden popup owned by `parent`, built from `skin_file`.
  CDropDownListWnd(HWND parent, std::wstring skin_file);
  ~CDropDownListWnd() override;

  // Drops the list from `owner` (an option button) at the screen point (x, y): as wide as the
  // button, as high as the list's items, topmost, shown without taking the focus.
  void ShowAt(DuiLib::CControlUI* owner, int x, int y);

  int GetListWidth() const { return m_nWidth; }
  int GetListHeight() const { return m_nHeight; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return m_sSkinFile; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  virtual void OnKillFocus();

 private:
  void SizeList();
  bool OnListNotify(DuiLib::TNotifyUI& msg);

  HWND m_hParent;
  DuiLib::CControlUI* m_pOwner = nullptr;
  DuiLib::CControlUI* m_pList = nullptr;
  std::wstring m_sSkinFile;
  int m_nWidth = 0;
  int m_nHeight = 0;
  platform::ThreadChecker m_threadChecker;
};

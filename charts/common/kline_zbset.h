// KLine_ZBSet: the "指标介绍" popup that explains one indicator: its name as a heading and its
// explanation below. The K-line and intraday charts open it from an indicator region's header.
// One exists at a time: asking again replaces it. Esc never closes it.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "shell/frame_base.h"

class KLine_ZBSet : public duilib_base::FrameBase {
 public:
  // With null: the current window (null when none). Otherwise the current window is destroyed
  // and a new hidden one (380 x 200 at (0, 0)) made over `parent`, which becomes current.
  static KLine_ZBSet* ShowWindowFor(HWND parent);
  // Titles the window with `name` without digits and the title text, shows `text`, centres and
  // shows the window.
  void ShowIntro(const std::wstring& name, const std::wstring& text);
  const std::wstring& title() const { return m_title; }
  const std::wstring& content() const { return m_content; }

 protected:
  KLine_ZBSet() = default;
  ~KLine_ZBSet() override = default;
  template <class Wnd>
  friend void EndSingleWindow(Wnd*& current);
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_ZB_TIP_FRAME_XML"; }
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  // "edit" shown, "web" hidden, the window buttons hidden when all three exist.
  void SetTextState();

  std::wstring m_title;
  std::wstring m_content;
};

// The drawing toolbar's popups: the tool and width menus (CSelectToolsMenuWnd), the text
// dialog of text objects (SetTextWnd) and the confirmation before deleting every drawing
// (ConfirmDeleteWnd). Layouts under "draw_layout/" in the skin.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "UIlib.h"

// A menu of the toolbar; a new one per opening, deleting itself when it closes. A click on an
// item reaches the toolbar that opened it as "itemclick" with the item as sender.
class CSelectToolsMenuWnd : public DuiLib::CMenuWnd {};

class SetTextWnd : public DuiLib::WindowImplBase {
 public:
  // The longest text the edit takes: what a text object keeps.
  static constexpr unsigned kMaxChars = 10239;

  // Runs the dialog over `parent` starting with text(); true on OK, with the edit's text in
  // text() (line breaks as U+000D). The close button counts as cancel.
  bool DoModal(HWND parent);

  const std::wstring& text() const { return m_text; }
  void SetText(const std::wstring& text) { m_text = text; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"settext"; }
  DuiLib::CDuiString GetSkinFile() override { return L"draw_layout/SetText.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  std::wstring m_text;
  int m_result = 0;
};

class ConfirmDeleteWnd : public DuiLib::WindowImplBase {
 public:
  // Runs the confirmation over `owner`; true when the user pressed OK.
  bool DoModal(HWND owner);

 protected:
  const wchar_t* GetWindowClassName() const override { return L"ConfirmDelete"; }
  DuiLib::CDuiString GetSkinFile() override { return L"draw_layout/ConfirmDelete.xml"; }
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  int m_result = 0;
};

// Makes SetTextWnd the store's text prompt (new text objects, "edit text").
void InstallDrawTextPrompt();

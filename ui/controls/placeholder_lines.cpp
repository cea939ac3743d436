/*
 * Fills a box with two text lines of fixed height, the first of them named by the caller so that
 * it can be found again.
 */
#include "ui/controls/placeholder_lines.h"

#include "platform/respack/string_bundle.h"

namespace {

DuiLib::CLabelUI* AddLine(DuiLib::CVerticalLayoutUI* box, const wchar_t* name, const std::wstring& text, DWORD color) {
  auto* label = new DuiLib::CLabelUI();
  label->SetName(name);
  label->SetText(text.c_str());
  label->SetTextColor(color);
  label->SetFixedHeight(28);
  // The box owns the label from here on, so the returned pointer is good only as long as the box
  // keeps it.
  box->Add(label);
  return label;
}

}  // namespace

DuiLib::CLabelUI* FillPlaceholderLines(DuiLib::CVerticalLayoutUI* box, const wchar_t* firstName,
                                       const std::wstring& first) {
  box->SetBkColor(0xFF16171B);
  box->SetInset(RECT{24, 24, 24, 24});
  DuiLib::CLabelUI* line = AddLine(box, firstName, first, 0xFFFFFFFF);
  AddLine(box, L"placeholder_note", StringBundle::GetText(L"IDR_TEXT_PAGE_NOT_BUILT"), 0xFFBCBFC4);
  box->Add(new DuiLib::CControlUI());  // takes the rest of the height
  return line;
}

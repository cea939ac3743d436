/*
 * Lets the user pick an indicator's day count and graph. InitWindow looks up the controls first;
 * the setters then preselect options, and Notify copies later choices into `days_` and `graph_` as
 * they are made. Both can change before the dialog is confirmed, so closing with 0 rather than 1
 * is what marks a cancel.
 */
#include "charts/kline/zb_setting_frame.h"

#include <cwchar>
#include <cwctype>

#include "base/text/encoding.h"

namespace {

struct ZsfDays {
  const wchar_t* option;
  int32_t days;
};
const ZsfDays kZsfDays[] = {{L"op_days_1", 1},   {L"op_days_3", 3},   {L"op_days_5", 5},
                            {L"op_days_10", 10}, {L"op_days_13", 13}, {L"op_days_15", 15}};
const wchar_t* const kZsfGraphs[] = {L"op_graph_1", L"op_graph_2", L"op_graph_3"};

// The graph an indicator starts with: 3 for the three order-class flows, 1 for the net flow,
// 0 (none) for other names.
int32_t ZsfDefaultGraph(const std::wstring& name) {
  if (name == L"主力资金" || name == L"龙虎资金" || name == L"散户资金") return 3;
  if (name == L"净资金流") return 1;
  return 0;
}

// A whole decimal number of at most six digits, else -1.
int32_t ZsfParseDays(const std::wstring& text) {
  // Six digits keep `n` within 999999, far from overflow; signs and spaces fail the digit test
  // below.
  if (text.empty() || text.size() > 6) return -1;
  int32_t n = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return -1;
    n = n * 10 + (c - L'0');
  }
  return n;
}

}  // namespace

void ZBSettingFrame::InitWindow() {
  edit_ = dynamic_cast<DuiLib::CEditUI*>(m_PaintManager.FindControl(L"edit_period"));
  error_ = m_PaintManager.FindControl(L"lblErrorStr");
  ShowError(false);
}

void ZBSettingFrame::Select(const wchar_t* name) {
  if (auto* option = dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(name))) option->Selected(true);
}

bool ZBSettingFrame::IsSelected(const wchar_t* name) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(name));
  return option && option->IsSelected();
}

void ZBSettingFrame::ShowError(bool show) {
  if (error_) error_->SetVisible(show);
}

void ZBSettingFrame::SetIndicator(const std::string& name) {
  name_ = name;
  const int32_t graph = ZsfDefaultGraph(AnsiToWide(name));
  if (graph != 0) SetGraph(graph);
}

void ZBSettingFrame::SetDays(int32_t days) {
  days_ = days;
  for (const auto& preset : kZsfDays) {
    if (preset.days == days) {
      Select(preset.option);
      return;
    }
  }
  // No preset matched, so a value such as 7 goes to the free option and its edit box.
  Select(L"op_days_x");
  if (edit_) edit_->SetText(std::to_wstring(days).c_str());
}

void ZBSettingFrame::SetGraph(int32_t graph) {
  graph_ = graph;
  // Other values are stored but select nothing; the check also guards the array index.
  if (graph >= 1 && graph <= 3) Select(kZsfGraphs[graph - 1]);
}

void ZBSettingFrame::OnOk() {
  // A preset has already set `days_` through SetDays or Notify, so only a typed period is read
  // here. Empty text, 0 or 251 shows the error, keeps the dialog open and leaves `days_` as it
  // was.
  if (IsSelected(L"op_days_x")) {
    const int32_t n = edit_ ? ZsfParseDays(edit_->GetText().str()) : -1;
    if (n < 1 || n > 250) {
      ShowError(true);
      return;
    }
    days_ = n;
  }
  Close(1);
}

void ZBSettingFrame::Notify(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : std::wstring();
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    for (const auto& preset : kZsfDays) {
      // The free option matches no row, so `days_` keeps its value until OnOk reads the box.
      if (name == preset.option) {
        days_ = preset.days;
        ShowError(false);
      }
    }
    for (int i = 0; i < 3; ++i) {
      if (name == kZsfGraphs[i]) graph_ = i + 1;
    }
  } else if (msg.sType == DUI_MSGTYPE_SETFOCUS && name == L"edit_period") {
    Select(L"op_days_x");
  } else if (msg.sType == DUI_MSGTYPE_CLICK) {
    if (name == L"ok_btn") {
      OnOk();
    } else if (name == L"cancel_btn" || name == L"setclosebtn") {
      Close(0);
    } else if (name == L"default_btn") {
      Select(L"op_days_1");
      // Set directly as well, so the value does not depend on a selection notice arriving.
      days_ = 1;
      const int32_t graph = ZsfDefaultGraph(AnsiToWide(name_));
      if (graph != 0) SetGraph(graph);
    }
    return;
  }
  FrameBase::Notify(msg);
}

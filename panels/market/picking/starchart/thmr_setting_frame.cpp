/*
 * Shows a popup dialog in which three pairs of options stand for three booleans. RunModal creates
 * the window, and InitWindow finds the six options and sets them from the settings given at
 * construction. Notify then routes button clicks by control name. The options themselves hold the
 * user's edits, and OnOk reads them back into a fresh ThmrSettings for the handler.
 */
#include "panels/market/picking/starchart/thmr_setting_frame.h"

#include <utility>

namespace {

// Popup, visible, clipping its children and siblings, with a dialog frame.
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// An empty function tests false, which sends RunModal to ShowModal.
ThmrSettingFrame::ModalRun& Run() {
  static ThmrSettingFrame::ModalRun run;
  return run;
}

// Sets both sides so that exactly one is selected: heatAxis true selects hot_index_ and clears
// v_limit_up_. Neither pointer may be null.
void Choose(DuiLib::COptionUI* yes, DuiLib::COptionUI* no, bool value) {
  yes->Selected(value);
  no->Selected(!value);
}

// A null option counts as not chosen, so OnOk reads false for it.
bool Chosen(DuiLib::COptionUI* option) { return option && option->IsSelected(); }

}  // namespace

void ThmrSettingFrame::SetModalRunForTesting(ModalRun run) { Run() = std::move(run); }

void ThmrSettingFrame::RunModal(HWND parent) {
  if (!Create(parent, kTitle, kDialogStyle, 0, 0, 0, kWidth, kHeight)) return;
  CenterWindow();
  if (Run()) {
    Run()(*this);
  } else {
    ShowModal();
  }
}

DuiLib::CDuiString ThmrSettingFrame::GetSkinFile() {
  return L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_thmr_setting_frame.xml";
}

void ThmrSettingFrame::InitWindow() {
  const auto find = [this](const wchar_t* name) {
    // Gives null both for a missing name and for a control that is not an option.
    return dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(name));
  };
  trade_time_ = find(L"op_trade_time");
  h_limit_up_ = find(L"op_h_limit_up_num");
  hot_index_ = find(L"op_hot_index");
  v_limit_up_ = find(L"op_v_limit_up_num");
  change_ratio_ = find(L"op_change_ratio");
  main_net_in_ = find(L"op_main_net_in");
  if (!trade_time_ || !h_limit_up_ || !hot_index_ || !v_limit_up_ || !change_ratio_ || !main_net_in_) return;
  Choose(trade_time_, h_limit_up_, settings_.timeAxis);
  Choose(hot_index_, v_limit_up_, settings_.heatAxis);
  Choose(change_ratio_, main_net_in_, settings_.changeSize);
}

void ThmrSettingFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (name == L"thmr_set_close_btn" || name == L"cancel_btn") {
      Close(0);
      return;
    }
    if (name == L"default_btn") {
      OnDefault();
      return;
    }
    if (name == L"ok_btn") {
      OnOk();
      return;
    }
  }
  FrameBase::Notify(msg);
}

void ThmrSettingFrame::OnDefault() {
  if (!h_limit_up_ || !hot_index_ || !main_net_in_) return;
  // The member initialisers are the defaults: false, true, false selects h_limit_up_, hot_index_
  // and main_net_in_.
  const ThmrSettings defaults;
  Choose(trade_time_, h_limit_up_, defaults.timeAxis);
  Choose(hot_index_, v_limit_up_, defaults.heatAxis);
  Choose(change_ratio_, main_net_in_, defaults.changeSize);
}

void ThmrSettingFrame::OnOk() {
  if (handler_) {
    ThmrSettings chosen;
    chosen.timeAxis = Chosen(trade_time_);
    chosen.heatAxis = Chosen(hot_index_);
    chosen.changeSize = Chosen(change_ratio_);
    // Runs before Close, so the dialog is still open during the call.
    handler_->OnThmrSettingChanged(chosen);
  }
  Close(0);
}

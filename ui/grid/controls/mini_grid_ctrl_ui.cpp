/*
 * Runs the shared grid control over a MiniGridCtrl and drives its model by the floating window's
 * state: 0, 3 and 4 pause it, while others such as 1 resume it only if the control is visible.
 */
#include "ui/grid/controls/mini_grid_ctrl_ui.h"

#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"

CMiniGridCtrlUI::CMiniGridCtrlUI() : CGridCtrlUI(std::make_unique<MiniGridCtrl>()) {
  GetMiniWndStateSignal().connect(this, &CMiniGridCtrlUI::OnMiniWndStateChanged);
}

DuiLib::CControlUI* CMiniGridCtrlUI::CreateControl() { return new CMiniGridCtrlUI(); }

void CMiniGridCtrlUI::OnMiniWndStateChanged(int state) {
  const bool stop = state == 0 || state == 3 || state == 4;
  fw::log::LogInfo(stop ? L"[CMiniGridCtrlUI] 窗口最小化或隐藏时，停止推送数据。。。"
                        : L"[CMiniGridCtrlUI] 窗口从最小化还原时，获取数据。。。");
  GridListDataModel* model = GetDataModel();
  if (!model) return;
  model->SetVisible(stop ? false : IsVisible());
}

/*
 * Loads the stored values into the option pairs and the combo when the window is built, and on
 * "okbtn" reads the controls back as three integers that go to SetKLineSettings in one call before
 * the dialog closes. "closebtn" closes without storing, and all other notifications go on to the
 * base class.
 */
#include "charts/kline/kline_setting_dlg.h"

#include "base/userdata/user_data_mgr.h"

DuiLib::COptionUI* KLine_Setting::Option(const wchar_t* name) {
  // Null when the layout has no control of that name or the control is not an option.
  return dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(name));
}

void KLine_Setting::InitWindow() {
  const UserDataMgr& data = UserDataMgr::GetInstance();
  DuiLib::COptionUI* pktj = Option(L"op_pktj");
  DuiLib::COptionUI* pkzjtj = Option(L"op_pkzjtj");
  DuiLib::COptionUI* bqy = Option(L"op_kxdq_bqy");
  DuiLib::COptionUI* qy = Option(L"op_kxdq_qy");
  DuiLib::COptionUI* gpdbOff = Option(L"op_gpdb_bqy");
  DuiLib::COptionUI* gpdbOn = Option(L"op_gpdb_qy");
  auto* combo = dynamic_cast<DuiLib::CComboUI*>(m_PaintManager.FindControl(L"select_condition_combo"));
  // One missing control leaves the whole dialog in the layout's own state.
  if (!pktj || !pkzjtj || !bqy || !qy || !gpdbOff || !gpdbOn || !combo) return;
  (data.kline_setting_qjtj ? pkzjtj : pktj)->Selected(true, false);
  (data.kline_setting_kxdq ? qy : bqy)->Selected(true, false);
  if (data.kline_setting_gpdb <= 0) {
    gpdbOff->Selected(true, false);
  } else {
    // The stored value is the combo index plus one: 3 selects item 2, and okbtn turns index 2 back
    // into 3.
    combo->SelectItem(data.kline_setting_gpdb - 1);
    gpdbOn->Selected(true, false);
  }
}

void KLine_Setting::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"okbtn") {
      auto selected = [this](const wchar_t* option) {
        DuiLib::COptionUI* o = Option(option);
        return o && o->IsSelected();
      };
      auto* combo = dynamic_cast<DuiLib::CComboUI*>(m_PaintManager.FindControl(L"select_condition_combo"));
      const int first = selected(L"op_pkzjtj") ? 1 : 0;
      const int second = selected(L"op_kxdq_qy") ? 1 : 0;
      // A combo without a selection gives -1, so "on" without an item stores 0.
      const int third = selected(L"op_gpdb_qy") && combo ? combo->GetCurSel() + 1 : 0;
      UserDataMgr::GetInstance().SetKLineSettings(first, second, third);
      Close(0);
      return;
    }
    if (name == L"closebtn") {
      Close(0);
      return;
    }
  }
  FrameBase::Notify(msg);
}

// MiniWndPanel: the one panel that fills the mini window. It shows
//   - the current stock (the watch-list row the user last selected, kept in MiniWndHolder
//     between frames) with its name, code, price, change ratio and change, fed by its own
//     quote subscription (MiniwndController);
//   - the rolling bar of three index quotes (MiniWndStatusController) with the lock option
//     that stops the roll;
//   - the tab pages, of which the watch-list page is made through its creator the first time
//     it is shown, and the sticky group header over that page.
// Both feeds stop while the window is minimised, slid away or closed, and start again when it
// comes back (the mini-window state signal).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/windows/mini/panel/mini_watch_page.h"
#include "app/windows/mini/panel/miniwnd_controller.h"
#include "app/windows/mini/panel/mini_wnd_status_controller.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/panel_base.h"
#include "UIlib.h"

// The items of a virtual list in the panel's layout: numbered labels on green, for trying the
// list out. The shipped layout holds no such list.
class MiniWndListAdapter : public DuiLib::IVirtualAdapter {
 public:
  int GetCount() override { return 10000; }
  int GetItemHeight() override { return 30; }
  void FillItem(int index, DuiLib::CControlUI* label, DuiLib::CContainerUI* item) override;
};

class MiniWndPanel : public duilib_base::PanelBase<DuiLib::CContainerUI>,
                     public ICurminiStockChangedHandler,
                     public IMiniWndPanelHandle,
                     public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout = L"IDR_MINI_WND_PANEL_LAYOUT_XML";
  // The grey of a value not known yet.
  static constexpr const wchar_t* kNoValueColour = L"d4d4d4";

  explicit MiniWndPanel(DuiLib::CPaintManagerUI* manager);
  ~MiniWndPanel() override;

  using duilib_base::PanelBase<DuiLib::CContainerUI>::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  DuiLib::CControlUI* CreateControl(const wchar_t* tag) override;

  // Fills |page| the first time it is shown; false when nothing was made.
  bool OnTabPageShown(DuiLib::CControlUI* page);

  // ICurminiStockChangedHandler.
  void OnCurrStockChanged(int32_t group_id, int16_t market, const std::wstring& code) override;
  void RetargetStock(int32_t group_id, int16_t market, const std::wstring& code) override;
  void SetFixedGroupOption(bool show, const std::wstring& text) override;
  // IMiniWndPanelHandle.
  void OnCurrStockHq(const data_center::structs::HStockHq& quote) override;
  void OnMarketStatusChanged(int status) override;

  // Slot of the mini-window state signal.
  void OnMiniWndState(int state);

  MiniwndController* controller() const { return controller_.get(); }
  MiniWndStatusController* status_controller() const { return status_controller_.get(); }
  int16_t market() const { return market_; }
  const std::wstring& code() const { return code_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()
  void OnTabButtonClick(DuiLib::TNotifyUI& msg);
  void OnCloseBtn(DuiLib::TNotifyUI& msg);
  void OnTabSelect(DuiLib::TNotifyUI& msg);
  void OnLockIndexClick(DuiLib::TNotifyUI& msg);
  void OnFixGroupClick(DuiLib::TNotifyUI& msg);

 private:
  void BindControls();
  void ShowStockNames();
  void SetValue(DuiLib::CControlUI* label, const std::wstring& text, const wchar_t* colour);

  std::unique_ptr<MiniwndController> controller_;
  std::unique_ptr<MiniWndStatusController> status_controller_;
  MiniWndListAdapter adapter_;
  DuiLib::CTabLayoutUI* tab_layout_ = nullptr;
  DuiLib::CControlUI* name_label_ = nullptr;
  DuiLib::CControlUI* code_label_ = nullptr;
  DuiLib::CControlUI* price_label_ = nullptr;
  DuiLib::CControlUI* ratio_label_ = nullptr;
  DuiLib::CControlUI* change_label_ = nullptr;
  DuiLib::COptionUI* lock_option_ = nullptr;
  DuiLib::COptionUI* fixed_group_option_ = nullptr;
  int16_t market_ = 1;
  std::wstring code_ = L"000001";
  platform::ThreadChecker thread_checker_;
};

namespace mini_wnd {
// Makes MiniWndPanel the frame's panel.
void InstallMiniWndPanel();
}  // namespace mini_wnd

// MiniMineZXPanel: the mini window's watch-list page. It lists the user's plates (ids 0 to 14,
// in the watch-list's plate order) as collapsible groups inside the list "zx_list_zixun_layout";
// plate 0 starts expanded, the others collapsed. It follows the watch-list's change signals
// (counts, renames, added and deleted plates, rebuilds), keeps one selection across its groups,
// tells the panel which group header lies under the list's top edge while scrolled, and stops
// and resumes the expanded groups' quotes with the mini window's state.
//
// Our skin puts the list's top edge at window y kListTop (frame caption 28, index bar 30,
// current stock 54, tab bar 28; 24 px lower while the fixed header shows); a grid straddles
// the list's top when it crosses that edge, and each grid paints only within the list: from
// its top down to its height + its top (kPaintLimitOffset in the default layout).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/mini/panel/mini_watch_page.h"
#include "app/windows/mini/watch/mini_zxg_list_group_ui.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/panel_base.h"
#include "UIlib.h"

class MiniMineZXPanel : public duilib_base::PanelBase<DuiLib::CContainerUI>,
                        public IMiniWatchPage,
                        public CMiniZXGListGroupUI::ICurGroupStockChangedHandler,
                        public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout = L"IDR_MINI_ZIXUAN_PANEL_LAYOUT_XML";
  static constexpr int kListTop = 140;
  static constexpr int kPaintLimitOffset = kListTop;
  // Plates shown by a build: 0 to kMaxPlateId.
  static constexpr int kMaxPlateId = 14;

  explicit MiniMineZXPanel(DuiLib::CPaintManagerUI* manager);
  ~MiniMineZXPanel() override;

  LPVOID GetInterface(const wchar_t* name) override;

  void SetHandler(ICurminiStockChangedHandler* handler) { handler_ = handler; }
  using duilib_base::PanelBase<DuiLib::CContainerUI>::Create;
  bool Create(DuiLib::CContainerUI* page, DuiLib::CNotifyPump* pump);
  void BuildGroups();
  void RemoveAllGroups();
  void UpdateFixedGroupHeader();
  // IMiniWatchPage.
  void CollapseStraddlingGroup() override;

  // CMiniZXGListGroupUI::ICurGroupStockChangedHandler.
  void OnCurGroupStockChanged(int plate_id, int16_t market, const std::wstring& code) override;
  void RetargetGroupStock(int plate_id, int16_t market, const std::wstring& code) override;

  // Slots.
  void OnZXGDataChanged(int kind, int extra, int plate_id);
  void OnMiniWndState(int state);

  const std::vector<CMiniZXGListGroupUI*>& groups() const { return groups_; }
  CMiniZXGListGroupUI* GroupOf(int plate_id) const;
  DuiLib::CContainerUI* list() const { return list_; }
  int current_plate() const { return current_plate_; }

 private:
  bool OnListSize(void* param);
  bool OnListNotify(void* param);
  // A new group for the plate, collapsed unless it is plate 0; null when it could not be made.
  CMiniZXGListGroupUI* AddGroup(const std::wstring& name, int plate_id, int count);
  void ApplyPaintLimit(CMiniZXGListGroupUI* group) const;

  DuiLib::CContainerUI* list_ = nullptr;
  std::vector<CMiniZXGListGroupUI*> groups_;
  int current_plate_ = -1;
  ICurminiStockChangedHandler* handler_ = nullptr;
  DuiLib::CNotifyPump* pump_ = nullptr;
  platform::ThreadChecker thread_checker_;
};

namespace mini_wnd {
// Makes MiniMineZXPanel the mini window's watch-list page.
void InstallMiniWatchPage();
}  // namespace mini_wnd

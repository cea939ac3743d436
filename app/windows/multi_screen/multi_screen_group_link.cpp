/*
 * Forwards the pages' group linkage to the screen manager. The manager is looked up on each call
 * and never created here, so the adapter stays valid when the manager is deleted or replaced.
 */
#include "app/windows/multi_screen/multi_screen_group_link.h"

#include "app/windows/multi_screen/multi_screen_mgr.h"

namespace {

class GroupLink : public global::IGroupStockLink {
 public:
  bool LinkageEnabled() const override {
    const MultiScreenMgr* screens = MultiScreenMgr::GetInstanceIfExists();
    return screens && screens->linkage_enabled();
  }
  void SendGroupStock(HWND window, int16_t market, const std::wstring& code) override {
    if (MultiScreenMgr* screens = MultiScreenMgr::GetInstanceIfExists()) screens->SendGroupStock(window, market, code);
  }
  void SetLinkSource(DuiLib::CControlUI* control) override {
    if (MultiScreenMgr* screens = MultiScreenMgr::GetInstanceIfExists()) screens->SetLinkSource(control);
  }
};

}  // namespace

global::IGroupStockLink* MultiScreenGroupLink() {
  // Holds no state, so one shared object is enough.
  static GroupLink link;
  return &link;
}

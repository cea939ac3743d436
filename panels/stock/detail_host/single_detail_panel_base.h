// SingleDetailPanelBase: the base of the three stock detail panels (single stock, block, index)
// inside the detail tab layout. It binds the panel to one security (market and code) and the
// paging command it was opened under, and gives the panel its hooks: RebindStock for the full
// refresh after a bind, RefreshName for the light one during a paging walk (the full refresh
// follows once with RefreshStock when the walk ends), UpdateRemeberState to take over another
// panel's chart view, ToggleFullScreen for the F7 key.
//
// The holder (the tab layout) tells the panel whether a walk is running and keeps the
// full-screen state all panels of the layout share.
//
// A panel answers GetInterface("single_detail_panel_base"); its own handler name first.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "UIlib.h"
#include "shell/shortcut_handler.h"
#include "panels/stock/detail_host/detail_panel_faces.h"
#include "ui/controls/panel_base.h"

// The chart view a panel hands to the next panel shown (paging from an index to a stock keeps
// the intraday day count and the K-line period).
struct SingleDetailRememberState {
  int16_t securityType = -1;
  int32_t period = 0;
  int32_t tLineDayNum = 1;  // day count of the intraday chart
  int32_t secondCount = 1;  // filled by the chart with its view
  int32_t emPeriod = 100;   // period of the K-line chart
  bool flag = true;         // filled by the chart with its view
};

class ISingleDetailPanelRememberStateInfoGetter {
 public:
  virtual bool GetRememberStateInfo(SingleDetailRememberState& out) = 0;

 protected:
  ~ISingleDetailPanelRememberStateInfoGetter() = default;
};

namespace single_detail_interface {

// What a detail panel may ask of its tab layout.
class ISingleDetailHolder {
 public:
  virtual ~ISingleDetailHolder() = default;
  // A paging walk is running: binds refresh only the name.
  virtual bool IsSwitching() = 0;
  // A panel has hidden its full-screen switch and parked its state.
  virtual bool IsFullScreenSwitchSuspended() = 0;
  virtual void SetFullScreenSwitchSuspended(bool suspended) = 0;
  // The full-screen state shared by the layout's panels.
  virtual bool IsFullScreen() = 0;
  virtual void SetFullScreen(bool fullScreen) = 0;
};

}  // namespace single_detail_interface

class SingleDetailPanelBase : public duilib_base::PanelBase<DuiLib::CContainerUI>,
                              public shortcut_rel::IShortCutHandler,
                              public ISingleDetailPanelRememberStateInfoGetter {
 public:
  // The F7 key (full screen).
  static constexpr uint16_t kShortcutFullScreen = 15;

  // Names the panel "single_detail_panel_container" and registers F7 for the manager's window.
  explicit SingleDetailPanelBase(DuiLib::CPaintManagerUI* manager);
  ~SingleDetailPanelBase() override;

  LPVOID GetInterface(const wchar_t* name) override;

  // Binds (setcode, code) under paging command |commandId|. The security bound already only
  // takes the new id and answers false. Another one unbinds first, takes its name and type from
  // the code table (empty and -1 when the table lacks it) and refreshes: RefreshName during a
  // walk, else RebindStock.
  virtual bool Bind(int32_t setcode, const std::wstring& code, int32_t commandId);
  // Forgets the security. Subclasses clean their own state first, then call this.
  virtual void Unbind();
  virtual bool IsBound() const { return bound_; }
  // The chart period code the panel shows.
  virtual uint16_t GetPeriod() = 0;
  // The full refresh at the end of a walk.
  virtual void RefreshStock() {}
  // The light refresh of each bind during a walk.
  virtual void RefreshName() {}
  // The full refresh after a bind.
  virtual void RebindStock() {}
  // True when the panel stepped back inside itself (a sub-view closed) and the host must not.
  virtual bool HandleGoBack() { return false; }
  // Takes over the chart view another panel remembers.
  virtual void UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter) { (void)getter; }
  virtual void ToggleFullScreen() {}
  // The user's K-line settings for the panel's chart: two setting values and the flag whose
  // change redraws the chart.
  virtual void ApplyKLineSettings(int32_t first, int32_t second, bool flag) {
    (void)first;
    (void)second;
    (void)flag;
  }
  bool GetRememberStateInfo(SingleDetailRememberState& out) override {
    (void)out;
    return true;
  }

  // What the host's show path uses besides the operations above.
  virtual void ShowPanel() { SetVisible(true); }
  virtual void HidePanel() { SetVisible(false); }
  virtual bool IsPanelVisible() const { return IsVisible(); }
  ISingleDetailPanelRememberStateInfoGetter* GetRememberStateGetter() { return this; }
  // Null while the panel has no chart.
  virtual IDetailKLineChart* GetKLineChart() { return nullptr; }
  // Which of the branded indicator's variants 1, 2 and 3 the default list names.
  virtual void SetTrevanorFlags(bool first, bool second, bool third) {
    (void)first;
    (void)second;
    (void)third;
  }
  // Folds the bottom analysis area (a panel opened for a new tag starts folded).
  virtual void FoldAnalysisArea() {}
  DuiLib::CControlUI* GetPanelControl() { return this; }

  int32_t GetStockSetcode() const { return setcode_; }
  const std::wstring& GetStockCode() const { return code_; }
  const std::wstring& GetStockName() const { return name_; }
  int16_t GetStockType() const { return type_; }
  int32_t GetEnterCommandId() const { return commandId_; }

  void SetHolder(single_detail_interface::ISingleDetailHolder* holder) { holder_ = holder; }
  single_detail_interface::ISingleDetailHolder* GetHolder() const { return holder_; }
  // The holder's full-screen state; false without a holder.
  bool IsHolderFullScreen() const { return holder_ && holder_->IsFullScreen(); }

  // F7's release toggles full screen.
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

 protected:
  // A new name of the bound security (the code table renamed it).
  void SetStockName(const std::wstring& name) { name_ = name; }

 private:
  void ClearBinding();

  int32_t setcode_ = -1;
  std::wstring code_;
  std::wstring name_;
  int16_t type_ = -1;
  int32_t commandId_ = 0;
  bool bound_ = false;
  single_detail_interface::ISingleDetailHolder* holder_ = nullptr;
};

// The full-screen switch's four images (normal, hot, pushed; then the full-screen set).
extern const wchar_t* const kSingleDetailSwitchImages[4];

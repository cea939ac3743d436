// CSingleDetailTabLayoutUI ("singledetail_tablayout", layout element SingleDetailTabLayout): the
// tab layout of a window's detail area. It holds at most one detail panel per kind, owns the
// paging commands the lists hand over (under process-wide ids from 1 up) and pages through
// them: Page Up and Page Down (shortcuts 16 and 17; Page Down only for its own window) and the
// wheel over the visible layout step the shown panel's command and ask the window's page
// handler to show the security reached.
//
// A walk is a run of steps: while it runs the panels' binds refresh only the name; it ends at
// the key's release, 101 ms after the last wheel event (an 80 ms timer looks) or when the
// layout loses the focus, and then the shown panel refreshes fully once and, when the walk
// changed the kind of panel, takes over the chart view of the panel it started from.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "UIlib.h"
#include "shell/shortcut_handler.h"
#include "panels/stock/detail_host/single_detail_panel_base.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid/controls/detail_paging.h"

class CSingleDetailTabLayoutUI : public DuiLib::CTabLayoutUI,
                                 public shortcut_rel::IShortCutHandler,
                                 public single_detail_interface::ISingleDetailHolder {
 public:
  static constexpr uint16_t kShortcutPageUp = 16;
  static constexpr uint16_t kShortcutPageDown = 17;
  static constexpr UINT kWheelTimerId = 1;
  static constexpr UINT kWheelTimerMs = 80;
  // A walk by wheel lasts while wheel events come at most this far apart.
  static constexpr DWORD kWheelWalkMs = 100;

  CSingleDetailTabLayoutUI() = default;
  ~CSingleDetailTabLayoutUI() override;

  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;
  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // Takes the command and answers its id; a null command answers 0. The command of the panel
  // shown so far is dropped (its list is no longer the one paged).
  int32_t AddSingleDetailEnterCommand(std::unique_ptr<SingleDetailPanelEnterBase> command);
  // Copies the command's three request flags in field order; false (and a warning) for an
  // unknown id.
  bool GetSingleDetailEnterCommandByID(int32_t id, uint8_t flags[3]) const;
  bool ClearEnterCommandFirstFlag(int32_t id);
  bool ClearEnterCommandSecondFlag(int32_t id);
  SingleDetailPanelEnterBase* FindCommand(int32_t id) const;

  // One paging step from (setcode, code), or from the shown panel's security when setcode is
  // 0 and code empty.
  void SwitchStockFromSingleDetail(int32_t direction, int16_t setcode, const std::wstring& code);
  // |count| steps of a walk, starting one when none runs.
  void SwitchStocks(int32_t direction, int32_t count);
  // Ends a running walk: the shown panel refreshes fully.
  void FinishSwitching();
  void OnWheelSwitch(int delta, bool forward);
  void OnSwitchTimer();

  // The selected page as a detail panel, or null.
  SingleDetailPanelBase* GetCurrentDetailPanel() const;

  // single_detail_interface::ISingleDetailHolder
  bool IsSwitching() override { return switching_; }
  bool IsFullScreenSwitchSuspended() override { return fullScreenSwitchSuspended_; }
  void SetFullScreenSwitchSuspended(bool suspended) override { fullScreenSwitchSuspended_ = suspended; }
  bool IsFullScreen() override { return fullScreen_; }
  void SetFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }

  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

  bool IsWheelTimerRunning() const { return wheelTimerRunning_; }
  size_t CommandCount() const { return commands_.size(); }

 private:
  bool ClearEnterCommandFlag(int32_t id, uint8_t SingleDetailPanelEnterBase::*flag);

  std::map<int32_t, std::unique_ptr<SingleDetailPanelEnterBase>> commands_;
  bool shortcutsRegistered_ = false;
  bool wheelTimerRunning_ = false;
  DWORD lastWheelTick_ = 0;
  int16_t walkSetcode_ = 0;
  std::wstring walkCode_;
  SingleDetailPanelBase* walkStartPanel_ = nullptr;
  bool switching_ = false;
  bool fullScreenSwitchSuspended_ = false;
  bool fullScreen_ = false;
  platform::ThreadChecker threadChecker_;
};

// Registers SingleDetailTabLayout with the layout builder.
void RegisterSingleDetailTabLayout();

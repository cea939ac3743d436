// The single-stock panel's frame: the controls of the built layout that the panel and its parts
// share (the full-screen switch, the analysis layout, the K-line chart, the related-block
// grids), and the hooks on the layout's controls: the option groups named after the panel, so
// one panel's choice never clears another panel's, the period menus' options, the grids' and
// the watching list's notifications, and the window's mouse presses. The frame holds what it
// found and the press watch; what a hook does is the panel's, handed over as functions.
//
// Thread safety: UI thread only, as the panel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UIlib.h"

class CGridCtrlUI;
class CKLineChartPanelUI;

namespace single_stock {

class Frame {
 public:
  using FindControl = std::function<DuiLib::CControlUI*(const std::wstring& name)>;
  using Handler = std::function<bool(void* param)>;

  // |owner| (the panel) names the option groups and keys the hooks.
  explicit Frame(const void* owner);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // The shared controls of the layout just built; a missing one stays null.
  void Find(const FindControl& find);
  // The fund-flow day options, the period options and the detail tab buttons grouped per
  // panel; the longer-period and multi-chart options open their menus through the handlers.
  void HookOptions(const FindControl& find, Handler openPeriodMenu, Handler openMultiChartMenu);
  // The related-block grids' and the watching list's notifications, and the watching scope
  // options grouped per panel.
  void HookLists(const FindControl& find, Handler blockGrid, Handler constituentGrid, Handler watchingList);
  // Every left or right press in |manager|'s window handed to |press| (client coordinates),
  // from the first call on; later calls change nothing.
  void WatchPresses(DuiLib::CPaintManagerUI* manager, std::function<void(POINT point)> press);

  DuiLib::CButtonUI* ClearSwitch() const { return clearSwitch_; }
  DuiLib::CControlUI* AnalysisLayout() const { return analysisLayout_; }
  CKLineChartPanelUI* Chart() const { return chart_; }
  CGridCtrlUI* BlockGrid() const { return gridBlock_; }
  CGridCtrlUI* ConstituentGrid() const { return gridConstituent_; }

 private:
  const void* owner_;
  DuiLib::CButtonUI* clearSwitch_ = nullptr;
  DuiLib::CControlUI* analysisLayout_ = nullptr;
  CKLineChartPanelUI* chart_ = nullptr;
  CGridCtrlUI* gridBlock_ = nullptr;
  CGridCtrlUI* gridConstituent_ = nullptr;
  std::unique_ptr<DuiLib::IMessageFilterUI> pressWatch_;
};

}  // namespace single_stock

// MarketPageBase: the base of the market overview pages, on the page kit (kit_page.h). What
// every such page does the same way is here once; a page gives its values (MarketPageSpec), its
// roles and its control set-up, and keeps its own names and log lines:
//   - the create: the kit binds the page's roles, then the page's InitControls runs; a build
//     that fails logs the page's failure text;
//   - GetInterface answers the page's handler interface and "interface_notify_pump" by name,
//     in any letter case;
//   - a main grid (BindGrid) sorted by the page's column, given a fresh model of the page's
//     kind (MakeGridModel) each time the page shows; after the show the page posts its focus
//     notification to itself, which focuses the grid and selects its current row again so
//     that the charts follow it;
//   - charts (BindChart: period, watch-list keys, the page as their listener) that connect
//     while the page is shown and show the grid's selected row, which goes to the window's
//     link group when linkage is on;
//   - the charts' notices: a changed security redraws the grid from fresh cells, a page
//     request pages the grid and redraws it;
//   - sub-pages of a tab layout made on first use (SwitchToPanelCreatePanel);
//   - the connection-status line (FollowNetStatus).
// A page lists the controls its layout may lack as optional roles (page_kit::OptionalRole): a
// layout without its grid builds, and the steps that need the grid are skipped.
//
// A page derives from MarketPageOf<Faces...>:
//   class BoardPage : public market_overview::MarketPageOf<IMarketBlockBoardPanel> {...};
// and registers its type with page_kit::RegisterKitPage<BoardPage>(type).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "charts/kline/kline_defs.h"
#include "panels/market/kit/kit_page.h"
#include "shell/market_page.h"
#include "ui/grid/grid_data_model.h"

class CGridCtrlUI;
class CKLineChartPanelUI;
namespace ui_data {
class LinkStatusWatch;
}  // namespace ui_data

namespace market_overview {

// The values each page gives its base.
struct MarketPageSpec {
  // The page's class name: the stem of its log lines ("<name>::SwitchToPanelCreatePanel ...").
  std::string name;
  // The ERROR line of a build that fails.
  std::wstring failure_text;
  // The name GetInterface answers with the page's handler interface; empty for none.
  std::wstring interface_name;
  // The notification the page posts to itself after a show, to focus its grid.
  std::wstring focus_notify = L"setmarketgridfocus";
  // The grid's default and first sort column (a position in the model's column list).
  int sort_column = 2;
};

class MarketPageBase : public page_kit::KitPage, public IChartInfoChangedInterface {
 public:
  // What a chart of the page shows for a selected row: (market, code, 1, this, 0).
  static constexpr int kNewestDate = 0x7FFFFFFF;

  ~MarketPageBase() override;

  LPVOID GetInterface(const wchar_t* name) override;

  // A chart's security changed: the grid's cells again from the model.
  void OnChartInfoChanged() override;
  void OnChartPeriodChanged(int period) override { (void)period; }
  // The grid one page forward or back, then redrawn.
  void OnChartPageScroll(bool forward) override;

  const MarketPageSpec& spec() const { return spec_; }
  CGridCtrlUI* grid() const { return grid_; }
  // The first item of |tabs| tagged |type| (a sub-page made by SwitchToPanelCreatePanel), or
  // null; null for null tabs.
  static DuiLib::CControlUI* SubPageOfType(DuiLib::CTabLayoutUI* tabs, uint16_t type);
  // The type of the sub-page selected last by SwitchToPanelCreatePanel; 0 before.
  uint16_t current_sub_type() const { return current_sub_type_; }

 protected:
  MarketPageBase(const PageCreateContext& context, std::wstring layout, MarketPageSpec spec);

  // The kit's build, with the page's failure line when it fails.
  bool Build(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  // The page's set-up, once every role is bound; false fails the create.
  virtual bool InitControls() = 0;
  // A new model of the page's kind set up for its current selection, made at each show; the
  // grid owns it. Null: the grid keeps what it has.
  virtual GridListDataModel* MakeGridModel() { return nullptr; }
  // The page's handler-interface part, for spec().interface_name.
  virtual void* HandlerInterface() { return nullptr; }
  // After the charts (and the link group) were told of a row the user selected in the grid.
  virtual void OnRowSelected(const HQRowIndex& row) { (void)row; }
  // The creator of the sub-page of |type|, or null when the page does not make that type.
  virtual MarketPageCreator SubPageCreator(uint16_t type) {
    (void)type;
    return nullptr;
  }

  // The page's main grid (null: skipped): a common grid gets the page as its owner (none with
  // |owner| false, so its rows open nothing themselves), both sort columns the page's.
  void BindGrid(CGridCtrlUI* grid, bool owner = true);
  // Gives the grid |model| in place of the one it has (which it deletes), started at once when
  // the page is shown; the hide then stops this one. Nothing without a grid (|model| is
  // deleted).
  void ReplaceGridModel(GridListDataModel* model);
  // A chart of the page (null: skipped), in the order it is told of a selection.
  void BindChart(CKLineChartPanelUI* chart, int period);
  // The sub-page of |type| in |tabs|, made on first use with the pump this page was built
  // with and tagged with the type, then selected; null, with the page's failure line, for a
  // type the page does not make or a sub-page that does not build (the tab stays).
  DuiLib::CControlUI* SwitchToPanelCreatePanel(DuiLib::CTabLayoutUI* tabs, uint16_t type);
  // While the page is shown: the grid gets a fresh model (MakeGridModel) in place of the one it
  // has, and the focus notification is posted; a hidden page waits for its next show.
  void RemakeGridModel();
  // Logs each status of the quote link with the page's prefix; |reload| runs on "connected".
  void FollowNetStatus(std::function<void()> reload);

 private:
  bool OnCreated() final;
  bool OnPageNotify(void* param);
  void OnShown();
  void ShowFreshModel();
  void FocusGrid();
  void ShowRow(const HQRowIndex& row);

  // What a hide acts on. The kit keeps it with the page's feeds, which stop after this class's
  // members have gone.
  struct Shown {
    GridListDataModel* model = nullptr;  // the grid's, while the page is shown
    std::vector<CKLineChartPanelUI*> charts;
    void Hide();
  };

  MarketPageSpec spec_;
  CGridCtrlUI* grid_ = nullptr;
  std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
  uint16_t current_sub_type_ = 0;
  std::unique_ptr<ui_data::LinkStatusWatch> net_status_;
};

// The base of a market page that implements |Faces|.
template <class... Faces>
class MarketPageOf : public page_kit::KitPageOn<MarketPageBase, Faces...> {
 protected:
  using page_kit::KitPageOn<MarketPageBase, Faces...>::KitPageOn;
};

}  // namespace market_overview

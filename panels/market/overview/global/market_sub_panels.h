// The six market sub-panels of the global board (gold, Hong Kong, US, funds, futures, foreign
// exchange), each also a page of its own: a row of category buttons over one quote grid,
// grid_hangqing, whose model is the market's global market model for the chosen category. What
// differs per market (layout, buttons, model, sort, tips) is one row of data (SubPanelSpec);
// the classes only name their row. A category switch hands the grid a new model (the grid
// deletes the old one, which releases its feed); the grid itself pauses and resumes its model
// with its visibility and the quote link.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panels/market/overview/market_page_base.h"

class CGridCtrlUI;
namespace global_market {
class GlobalMarketModel;
}

namespace global_board {

struct SubPanelSpec {
  const char* name;            // the class name, for the log lines
  uint16_t type;               // its page type
  const wchar_t* layout;       // skin file
  const wchar_t* market_word;  // in the failure line
  std::vector<const wchar_t*> buttons;  // category buttons, in index order
  std::function<global_market::GlobalMarketModel*()> make_model;
  bool sorted;  // the grid sorts by 涨幅 (the third column)
  const wchar_t* tip_before;  // text key of the quote tip set before the model is handed over
  const wchar_t* tip_after;   // ... and after it
};

class GlobalMarketPanel : public market_overview::MarketPageOf<> {
 public:
  // |layout| replaces the sub-panel's own layout (the tests' broken layouts).
  GlobalMarketPanel(const PageCreateContext& context, const SubPanelSpec& spec, const wchar_t* layout = nullptr);

  // Replaces the grid's model by a new one of |index|; no grid: nothing shown, no feed.
  void SwitchBlock(int index);
  // The category shown last (0 before any switch).
  int category() const { return category_; }
  CGridCtrlUI* hangqing() const { return grid_; }
  const SubPanelSpec& panel_spec() const { return spec_; }

 protected:
  // Selects category button |index| (its "selectchanged" switches the category when it
  // changes); false when there is no such button.
  bool SelectButton(int index);

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;

  const SubPanelSpec& spec_;
  CGridCtrlUI* grid_ = nullptr;
  int category_ = 0;

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
};

const SubPanelSpec& HuangjinSpec();
const SubPanelSpec& GangguSpec();
const SubPanelSpec& MeiguSpec();
const SubPanelSpec& JijinSpec();
const SubPanelSpec& QihuoSpec();
const SubPanelSpec& WaihuiSpec();

// A sub-panel class of one market's row.
template <const SubPanelSpec& (*Spec)()>
class SubPanelOf : public GlobalMarketPanel {
 public:
  explicit SubPanelOf(const PageCreateContext& context, const wchar_t* layout = nullptr)
      : GlobalMarketPanel(context, Spec(), layout) {}
};
}  // namespace global_board

using MarketHuangjinPanel = global_board::SubPanelOf<global_board::HuangjinSpec>;
using MarketGangguPanel = global_board::SubPanelOf<global_board::GangguSpec>;
using MarketMeiguPanel = global_board::SubPanelOf<global_board::MeiguSpec>;
using MarketQihuoPanel = global_board::SubPanelOf<global_board::QihuoSpec>;
using MarketWaihuiPanel = global_board::SubPanelOf<global_board::WaihuiSpec>;

// The fund panel, which the board's fund tab steers to a fund type.
class MarketJijinPanel : public global_board::GlobalMarketPanel {
 public:
  explicit MarketJijinPanel(const PageCreateContext& context, const wchar_t* layout = nullptr)
      : GlobalMarketPanel(context, global_board::JijinSpec(), layout) {}
  // Types 0, 1 and 2 select bk_hsjj, bk_shjj and bk_szjj; then, whatever the type, the grid
  // sorts by 涨幅 ascending and selects its first row.
  void SelectJijinType(int32_t type);
};

/*
 * Drives six quote pages from rows of data. Each Spec function returns one static row, and
 * GlobalMarketPanel takes its layout, buttons, model and sorting from it. InitControls prepares
 * the sort and shows category 0; after that a selected button's position in the row becomes the
 * index for SwitchBlock, which gives the grid a new model. That position is also the model's type,
 * so the order of the buttons carries meaning.
 */
#include "panels/market/overview/global/market_sub_panels.h"

#include "platform/respack/string_bundle.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/global_market_models.h"

namespace global_board {

namespace {

// The third column, 涨幅 in every model of the family.
constexpr int kChangeColumn = 2;

// The returned function hands out a bare new object, so whoever calls it must pass it on to an
// owner or delete it, as SwitchBlock does.
template <class Model>
std::function<global_market::GlobalMarketModel*()> Make() {
  return [] { return new Model; };
}

// Widens the class name one char at a time, which suits plain ASCII names only. The gold row gives
// [MarketHuangjinPanel]创建“黄金”窗格失败！！！.
std::wstring FailureText(const SubPanelSpec& spec) {
  return L"[" + std::wstring(spec.name, spec.name + std::char_traits<char>::length(spec.name)) + L"]创建“" +
         spec.market_word + L"”窗格失败！！！";
}

}  // namespace

// The row is static because the panel keeps a reference to it, not a copy, for as long as it
// lives.
const SubPanelSpec& HuangjinSpec() {
  static const SubPanelSpec spec{"MarketHuangjinPanel", 4, L"panel_layout/market_global/market_huangjin_panel.xml",
                                 L"黄金", {L"bk_shhj", L"bk_gjhj"}, Make<GridModelHuangjin>(), true, nullptr, nullptr};
  return spec;
}

const SubPanelSpec& GangguSpec() {
  static const SubPanelSpec spec{"MarketGangguPanel", 5, L"panel_layout/market_global/market_ganggu_panel.xml",
                                 L"港股", {L"bk_ggzb", L"bk_cyb", L"bk_ahb", L"bk_hcg", L"bk_lcg", L"bk_gqg"},
                                 Make<GridModelGanggu>(), true, L"IDR_TEXT_HK_HQGRID_HQTIPS", nullptr};
  return spec;
}

const SubPanelSpec& MeiguSpec() {
  static const SubPanelSpec spec{"MarketMeiguPanel", 6, L"panel_layout/market_global/market_meigu_panel.xml",
                                 L"美股", {L"bk_zmmg", L"bk_zgg"}, Make<GridModelMeigu>(), true, nullptr,
                                 L"IDR_TEXT_US_HQGRID_HQTIPS"};
  return spec;
}

// The first three buttons must stay in this order: SelectJijinType uses the fund types 0, 1 and 2
// directly as button indexes.
const SubPanelSpec& JijinSpec() {
  static const SubPanelSpec spec{
      "MarketJijinPanel", 7, L"panel_layout/market_global/market_jijin_panel.xml", L"基金",
      {L"bk_hsjj", L"bk_shjj", L"bk_szjj", L"bk_etf", L"bk_lof", L"bk_fjjj", L"bk_fbjj", L"bk_hbjj"},
      Make<GridModelJijin>(), true, nullptr, nullptr};
  return spec;
}

// Not sorted, so InitControls sets no sort column on this grid.
const SubPanelSpec& QihuoSpec() {
  static const SubPanelSpec spec{"MarketQihuoPanel", 8, L"panel_layout/market_global/market_qihuo_panel.xml",
                                 L"期货", {L"bk_zjs", L"bk_sqs", L"bk_dss", L"bk_zss"}, Make<GridModelQihuo>(), false,
                                 nullptr, nullptr};
  return spec;
}

const SubPanelSpec& WaihuiSpec() {
  static const SubPanelSpec spec{"MarketWaihuiPanel", 9, L"panel_layout/market_global/market_waihui_panel.xml",
                                 L"外汇", {L"bk_jbhl", L"bk_jchl"}, Make<GridModelWaihui>(), false, nullptr, nullptr};
  return spec;
}

DUI_BEGIN_MESSAGE_MAP(GlobalMarketPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(L"selectchanged", GlobalMarketPanel::OnSelectChanged)
DUI_END_MESSAGE_MAP()

GlobalMarketPanel::GlobalMarketPanel(const PageCreateContext& context, const SubPanelSpec& spec, const wchar_t* layout)
    : MarketPageOf(context, layout ? layout : spec.layout,
                   market_overview::MarketPageSpec{spec.name, FailureText(spec), L"", L"", kChangeColumn}),
      spec_(spec) {}

std::vector<page_kit::RoleBinding> GlobalMarketPanel::Roles() {
  return {page_kit::OptionalRole("grid", L"grid_hangqing", &grid_)};
}

bool GlobalMarketPanel::InitControls() {
  // The sort column is set before the first SwitchBlock, so the first model already meets it. The
  // false means descending, the opposite of the true in SelectJijinType.
  if (grid_ && spec_.sorted) {
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(kChangeColumn);
      inner->SetSortColumn(kChangeColumn, false);
    }
  }
  SwitchBlock(0);
  return true;
}

void GlobalMarketPanel::SwitchBlock(int index) {
  category_ = index;
  global_market::GlobalMarketModel* model = spec_.make_model();
  // The type is set before the hand-over, so the grid receives a model that already knows its
  // category.
  model->SetType(index);
  if (grid_ && spec_.tip_before) grid_->SetHqTips(StringBundle::GetText(spec_.tip_before));
  // Without a grid nobody takes the model over, so it is deleted here; category_ has changed all
  // the same.
  if (!grid_) {
    delete model;
    return;
  }
  // The grid deletes the model it had, which releases that model's feed before this one starts.
  grid_->SetDataModel(model, 1);
  if (spec_.tip_after) grid_->SetHqTips(StringBundle::GetText(spec_.tip_after));
}

// True means that the button was found and selected, not that the category changed. The fund row
// has 8 buttons, so index 8 gives false.
bool GlobalMarketPanel::SelectButton(int index) {
  if (index < 0 || index >= static_cast<int>(spec_.buttons.size()) || !GetManager()) return false;
  auto* button = dynamic_cast<DuiLib::COptionUI*>(GetManager()->FindSubControlByName(this, spec_.buttons[index]));
  if (!button) return false;
  button->Selected(true);
  return true;
}

void GlobalMarketPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option || !option->IsSelected()) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  for (size_t i = 0; i < spec_.buttons.size(); ++i) {
    // The match position is the category: bk_cyb at index 1 of the Hong Kong row calls
    // SwitchBlock(1). A name outside the row is ignored.
    if (name == spec_.buttons[i]) {
      SwitchBlock(static_cast<int>(i));
      return;
    }
  }
}

}  // namespace global_board

void MarketJijinPanel::SelectJijinType(int32_t type) {
  constexpr int kChangeColumn = 2;
  // The category goes first, since a switch replaces the model that the sort and the row selection
  // below work on. A type such as 5 keeps the current category but is still sorted.
  if (type >= 0 && type <= 2) SelectButton(type);
  CGridCtrlUI* grid = hangqing();
  GridCtrl* inner = grid ? grid->GetGrid() : nullptr;
  if (!inner) return;
  inner->SetSortColumn(kChangeColumn, true);
  inner->SortByColumn(kChangeColumn, true, false);
  // Follows the sort, so row 0 is the first row of the new order.
  inner->SelectRow(0, -1, false);
}

/*
 * Looks up the panel's shared controls in a finished layout and attaches the panel's handlers to
 * them. Find has to run before HookLists, which reads the two grid pointers Find stored, while
 * HookOptions does its own lookups. Option sets go to detail_period::GroupOptions together with
 * the owner pointer, and the same pointer keys the event hooks. Mouse presses come through a
 * message filter that is registered at most once and goes away with the frame.
 */
#include "panels/stock/single/frame.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "panels/stock/detail_host/detail_period_options.h"
#include "ui/grid/controls/grid_ctrl_ui.h"

namespace dp = detail_period;

namespace single_stock {

namespace {

// In the order of the period code's options; the longer periods and the multi-chart view open
// menus.
const wchar_t* const kPeriodOptionNames[] = {L"timeline", L"moretimeline", L"klineday", L"kline1",
                                             L"kline5",   L"kline15",      L"kline30",  L"kline60",
                                             L"klineweek", L"duozhouqi",   L"tradedetails", L"stockInfo"};
// Positions in kPeriodOptionNames, counted from 0: 8 is klineweek and 9 is duozhouqi. Inserting or
// moving a name up there means changing these too.
constexpr int kLongPeriodOption = 8;
constexpr int kMultiChartOption = 9;
const wchar_t* const kFundFlowDayOptions[] = {L"fundflowonedayBtn", L"fundflowthreedayBtn", L"fundflowfivedayBtn",
                                              L"fundflowtendayBtn", L"fundflowtwentydayBtn"};

// Keeps one entry per name, null where the control is missing or is no option, so positions in the
// result match the names.
std::vector<DuiLib::COptionUI*> Options(const Frame::FindControl& find, std::initializer_list<const wchar_t*> names) {
  std::vector<DuiLib::COptionUI*> options;
  for (const wchar_t* name : names) options.push_back(dynamic_cast<DuiLib::COptionUI*>(find(name)));
  return options;
}

// Registers itself with the manager when built and unregisters when destroyed, so the manager must
// outlive it.
class PressWatch : public DuiLib::IMessageFilterUI {
 public:
  PressWatch(DuiLib::CPaintManagerUI* manager, std::function<void(POINT)> press)
      : manager_(manager), press_(std::move(press)) {
    manager_->AddPreMessageFilter(this);
  }
  ~PressWatch() override { manager_->RemovePreMessageFilter(this); }
  LRESULT MessageHandler(UINT msg, WPARAM, LPARAM lp, bool& handled) override {
    // The watch only observes: with handled left false, the press still goes on to the window's
    // usual handling.
    handled = false;
    if ((msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) && press_) press_(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    return 0;
  }

 private:
  DuiLib::CPaintManagerUI* manager_;
  std::function<void(POINT)> press_;
};

}  // namespace

Frame::Frame(const void* owner) : owner_(owner) {}

Frame::~Frame() = default;

void Frame::Find(const FindControl& find) {
  clearSwitch_ = dynamic_cast<DuiLib::CButtonUI*>(find(L"ss_clear_switch"));
  analysisLayout_ = find(L"simple_analysis_layout");
  // By the chart's interface name, so the frame needs no more of the chart than its name.
  DuiLib::CControlUI* chart = find(L"kline_chart");
  chart_ = chart ? static_cast<CKLineChartPanelUI*>(chart->GetInterface(L"CKLineChartPanelUI")) : nullptr;
  gridBlock_ = dynamic_cast<CGridCtrlUI*>(find(L"grid_block"));
  gridConstituent_ = dynamic_cast<CGridCtrlUI*>(find(L"grid_constituent"));
}

void Frame::HookOptions(const FindControl& find, Handler openPeriodMenu, Handler openMultiChartMenu) {
  std::vector<DuiLib::COptionUI*> days;
  for (const wchar_t* name : kFundFlowDayOptions) days.push_back(dynamic_cast<DuiLib::COptionUI*>(find(name)));
  dp::GroupOptions(days, owner_);
  std::vector<DuiLib::COptionUI*> periods;
  for (const wchar_t* name : kPeriodOptionNames) periods.push_back(dynamic_cast<DuiLib::COptionUI*>(find(name)));
  // The vector can hold nulls for names the layout lacks, and the two entries below are
  // dereferenced without a check, so the menu hooks are added only when GroupOptions returns true.
  if (dp::GroupOptions(periods, owner_)) {
    periods[kLongPeriodOption]->OnEvent.Add(owner_, std::move(openPeriodMenu));
    periods[kMultiChartOption]->OnEvent.Add(owner_, std::move(openMultiChartMenu));
  }
  dp::GroupOptions(Options(find, {L"details_tab_info", L"details_tab_chip", L"details_tab_holder"}), owner_);
  if (DuiLib::CControlUI* button = find(L"zb_shzjzf_btn")) button->SetVisible(true);
}

void Frame::HookLists(const FindControl& find, Handler blockGrid, Handler constituentGrid, Handler watchingList) {
  if (gridBlock_) gridBlock_->OnNotify.Add(owner_, std::move(blockGrid));
  if (gridConstituent_) gridConstituent_->OnNotify.Add(owner_, std::move(constituentGrid));
  if (DuiLib::CControlUI* list = find(L"level1_stock_watching_list")) list->OnNotify.Add(owner_, std::move(watchingList));
  dp::GroupOptions(Options(find, {L"op_watching_hs", L"op_watching_zx", L"op_watching_single_stock"}), owner_);
}

void Frame::WatchPresses(DuiLib::CPaintManagerUI* manager, std::function<void(POINT point)> press) {
  // The first watch stays, so a second call cannot register two filters. A null manager creates
  // none, and a later call with a real one still takes effect.
  if (pressWatch_ || !manager) return;
  pressWatch_ = std::make_unique<PressWatch>(manager, std::move(press));
}

}  // namespace single_stock

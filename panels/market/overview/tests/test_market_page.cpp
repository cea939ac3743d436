/*
 * Provides a small market page for tests, with a grid, two charts, a list and tabs, that records
 * what the page base makes it do. Roles binds the controls to members, and InitControls then hands
 * the grid and charts to the base and connects the menu. From there a selected row fills the list,
 * and the charts report their SetStock calls back to the page. Tests read the recorded calls,
 * counters and opened stocks afterwards. The layout may lack the grid, so code that touches it has
 * to allow for null.
 */
#include "panels/market/overview/tests/test_market_page.h"

#include <functional>
#include <utility>

#include "charts/kline/kline_chart_panel.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid_models/grid_model_hshq.h"
#include "win32/format.h"

namespace overview_test {

namespace {

constexpr int kIntradayPeriod = 100;
constexpr int kDayPeriod = 0;

// A K-line chart that records each SetStock before it acts on it.
class RecordingChart : public CKLineChartPanelUI {
 public:
  explicit RecordingChart(std::function<void(RecordingChart*, const ChartCall&)> record) : record_(std::move(record)) {}
  void SetStock(int16_t market, const std::wstring& code, bool connect, int date, int value) override {
    ChartCall call;
    call.market = market;
    call.code = code;
    call.connect = connect;
    call.date = date;
    call.value = value;
    // The callback also receives the chart, because the page fills in the two fields the chart
    // leaves open: its name and whether the grid has the focus.
    record_(this, call);
    CKLineChartPanelUI::SetStock(market, code, connect, date, value);
  }

 private:
  std::function<void(RecordingChart*, const ChartCall&)> record_;
};

// A sub-page: one label.
class SubPage : public page_kit::KitPageWith<> {
 public:
  explicit SubPage(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"sub_text\" text=\"sub\"/></VerticalLayout>") {}

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("text", L"sub_text", &text_)}; }
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* text_ = nullptr;
};

}  // namespace

// The argument is spliced in by joining adjacent string literals, so it has to be a wide literal
// itself; an empty one leaves the grid out. The layouts built from this differ only at that spot.
#define TEST_PAGE_PARTS(grid)                                                                      \
  L"<VerticalLayout bkcolor=\"#FF16181D\">"                                                        \
  L"<Label name=\"test_title\" height=\"24\" textcolor=\"#FFE0E0E0\"/>" grid                       \
  L"<HorizontalLayout height=\"420\">"                                                             \
  L"<RecordingChart name=\"test_kline\"/><RecordingChart name=\"test_intraday\"/>"                 \
  L"</HorizontalLayout>"                                                                           \
  L"<List name=\"test_list\" height=\"40\"/>"                                                      \
  L"<TabLayout name=\"test_tabs\" height=\"30\"/>"                                                 \
  L"</VerticalLayout>"

const wchar_t kTestPageLayout[] = TEST_PAGE_PARTS(L"<CommonGrid name=\"test_grid\" height=\"160\"/>");
const wchar_t kLayoutWithoutGrid[] = TEST_PAGE_PARTS(L"");
const wchar_t kShortGridLayout[] = TEST_PAGE_PARTS(L"<CommonGrid name=\"test_grid\" height=\"70\"/>");

#undef TEST_PAGE_PARTS

DUI_BEGIN_MESSAGE_MAP(TestMarketPage, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(L"itemrclick", TestMarketPage::OnItemRClick)
DUI_END_MESSAGE_MAP()

TestMarketPage::TestMarketPage(const PageCreateContext& context, const wchar_t* layout)
    : MarketPageOf(context, layout ? layout : kTestPageLayout,
                   market_overview::MarketPageSpec{"TestMarketPage", L"[TestMarketPage] Create 失败",
                                                   ITestMarketPageHandler::kName, L"settestgridfocus", 2}),
      menu_(
          this,
          [this](int16_t market, const std::wstring& code, const std::wstring& name) {
            // Tests compare this text whole. A stock without a name keeps the final colon, as in
            // "1:600000:".
            opened_.push_back(platform::FormatW(L"%d:%s:%s", market, code.c_str(), name.c_str()));
          },
          [this] {
            if (grid_) grid_->Invalidate();
          }) {}

TestMarketPage::~TestMarketPage() = default;

// Null for other class names, since the page makes only this one kind of control itself.
DuiLib::CControlUI* TestMarketPage::CreateControl(const wchar_t* class_name) {
  if (std::wstring(class_name) != L"RecordingChart") return nullptr;
  return new RecordingChart([this](RecordingChart* chart, ChartCall call) {
    call.chart = chart->GetName().GetData();
    // Read at the moment of the call, as the focus may move later. The manager is checked too, so
    // a call on a page without one counts as not focused.
    call.grid_focused = grid_ && GetManager() && GetManager()->GetFocus() == grid_;
    chart_calls_.push_back(std::move(call));
  });
}

// The grid and the charts are optional and stay null when a layout lacks them. The title, list and
// tabs are required: without one of them the page is not created, so later code uses these three
// unchecked.
std::vector<page_kit::RoleBinding> TestMarketPage::Roles() {
  return {
      page_kit::Role("title", L"test_title", &title_),
      page_kit::OptionalRole("grid", L"test_grid", &grid_),
      page_kit::OptionalRole("kline", L"test_kline", &kline_),
      page_kit::OptionalRole("intraday", L"test_intraday", &intraday_),
      page_kit::Role("list", kListName, &list_),
      page_kit::Role("tabs", L"test_tabs", &tabs_),
  };
}

bool TestMarketPage::InitControls() {
  title_->SetText(title().c_str());
  BindGrid(grid_);
  // The day chart is bound first, and a test expects the charts to be called in this order.
  BindChart(kline_, kDayPeriod);
  BindChart(intraday_, kIntradayPeriod);
  FollowNetStatus([this] { ++reloads_; });
  // The cast gives both branches one type, since a grid pointer and a list pointer have no common
  // type by themselves.
  menu_.SetList(grid_ ? static_cast<DuiLib::CControlUI*>(grid_) : list_);
  OnNotify.Add(&menu_, [this](void* param) { return OnTestNotify(param); });
  return true;
}

GridListDataModel* TestMarketPage::MakeGridModel() {
  // Counts calls, so a test can tell a fresh model from a reused one, or see that none was made.
  ++models_made_;
  auto* model = new GridModelHSHQ;
  model->SetParam(GridModelHSHQ::kBlockMembers, kBlock);
  return model;
}

MarketPageCreator TestMarketPage::SubPageCreator(uint16_t type) {
  // Without a creator the switch fails and logs the type, which a test brings about with 77.
  if (type != kSubType) return nullptr;
  return page_kit::KitPageCreator<SubPage>();
}

DuiLib::CControlUI* TestMarketPage::SwitchSub(uint16_t type) { return SwitchToPanelCreatePanel(tabs_, type); }

void TestMarketPage::OnRowSelected(const HQRowIndex& row) {
  // The list holds only the latest selection. The item carries the market in its tag and the code
  // in its user data, the same form the menu test builds by hand.
  list_->RemoveAll();
  auto* item = new DuiLib::CListLabelElementUI;
  item->SetText(row.name.c_str());
  item->SetTag(static_cast<UINT_PTR>(row.market));
  item->SetUserData(row.code.c_str());
  list_->Add(item);
}

bool TestMarketPage::OnTestNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg) menu_.OnNotify(*msg);
  // True whatever the menu made of the message, so that DuiLib goes on to the remaining handlers.
  return true;
}

void TestMarketPage::OnItemRClick(DuiLib::TNotifyUI& msg) { menu_.ShowForListItem(msg, kListName); }

}  // namespace overview_test

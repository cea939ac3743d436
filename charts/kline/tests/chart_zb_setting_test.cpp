// The money-flow settings dialog opened from a sub-region's header: what it shows for the
// indicator's stored days and graph, the custom period's bounds, the default button, and what
// confirming stores for the kernel.
#include <functional>

#include "base/text/encoding.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "charts/kline/zb_setting_frame.h"
#include "platform/testing/modal_action.h"

namespace kline_tests {
namespace {

class KLineZBSettingTest : public KLineChartTest {
 protected:
  // The parameters live in the ZBMgr singleton and outlast the chart, so the entries the rows
  // touch are set back to empty; otherwise later tests would start from them.
  void TearDown() override {
    for (const char* name : {"主力资金", "龙虎资金", "散户资金", "净资金流"}) {
      ZBMgr::GetInstance().GetZBParam(WideToAnsi(AnsiToWide(name))) = {};
    }
    KLineChartTest::TearDown();
  }
};

// What the dialog shows at one moment, as the names of the selected options, so that a row can
// state it in one line.
struct DialogView {
  std::wstring days, graph, edit;
  bool error = false;
};

DuiLib::CControlUI* Control(ZBSettingFrame* f, const wchar_t* name) {
  return f->GetPaintManager().FindControl(name);
}
// The selected option of a group, by name prefix.
std::wstring SelectedOf(ZBSettingFrame* f, const std::vector<const wchar_t*>& names) {
  for (const wchar_t* n : names) {
    auto* o = dynamic_cast<DuiLib::COptionUI*>(Control(f, n));
    if (o && o->IsSelected()) return n;
  }
  // An empty result means that no option of the group is selected, which then fails against the
  // expected name.
  return L"";
}
DialogView View(ZBSettingFrame* f) {
  DialogView v;
  v.days = SelectedOf(f, {L"op_days_1", L"op_days_3", L"op_days_5", L"op_days_10", L"op_days_13", L"op_days_15",
                          L"op_days_x"});
  v.graph = SelectedOf(f, {L"op_graph_1", L"op_graph_2", L"op_graph_3"});
  v.edit = Control(f, L"edit_period")->GetText().str();
  v.error = Control(f, L"lblErrorStr")->IsVisible();
  return v;
}
void ZsClick(ZBSettingFrame* f, const wchar_t* name) {
  f->GetPaintManager().SendNotify(Control(f, name), DUI_MSGTYPE_CLICK);
}
// Selects the custom option before filling in its text, in the order a user would, so that the
// confirm button judges the typed period and not a preset.
void ZsType(ZBSettingFrame* f, const wchar_t* text) {
  static_cast<DuiLib::COptionUI*>(Control(f, L"op_days_x"))->Selected(true);
  Control(f, L"edit_period")->SetText(text);
}

TEST_F(KLineZBSettingTest, DialogShowsChecksAndStoresTheParameters) {
  struct Row {
    const wchar_t* formula;
    ZBParam entry;
    DialogView opened;
    std::function<void(ZBSettingFrame*)> act;  // ends by closing the dialog
    ZBParam stored;
  };
  // Unset values open as 1 day and graph 3, and confirming stores just that: {0, 0} becomes {1,
  // 3}. A period without a preset, such as 7, opens as the custom option with its number in the
  // edit field.
  const Row rows[] = {
      {L"龙虎资金", {0, 0}, {L"op_days_1", L"op_graph_3", L"", false}, [](ZBSettingFrame* f) { ZsClick(f, L"ok_btn"); },
       {1, 3}},
      {L"龙虎资金", {7, 2}, {L"op_days_x", L"op_graph_2", L"7", false}, [](ZBSettingFrame* f) { ZsClick(f, L"ok_btn"); },
       {7, 2}},
      {L"散户资金", {5, 0}, {L"op_days_5", L"op_graph_3", L"", false},
       [](ZBSettingFrame* f) {
         // 251 is one above the highest period taken and 250 is that highest one. A refused entry
         // keeps the dialog open, so the same row can go on to the next attempt.
         ZsType(f, L"251");
         ZsClick(f, L"ok_btn");
         EXPECT_TRUE(View(f).error);
         EXPECT_TRUE(::IsWindow(f->GetHWND()));
         ZsType(f, L"abc");
         ZsClick(f, L"ok_btn");
         EXPECT_TRUE(::IsWindow(f->GetHWND()));
         static_cast<DuiLib::COptionUI*>(Control(f, L"op_days_10"))->Selected(true);  // a preset hides the error
         EXPECT_FALSE(View(f).error);
         ZsType(f, L"250");
         ZsClick(f, L"ok_btn");
       },
       {250, 3}},
      {L"净资金流", {13, 2}, {L"op_days_13", L"op_graph_2", L"", false},
       [](ZBSettingFrame* f) {
         // The default button only fills in the dialog; closing and storing are left to the
         // confirm button. Its values are {1, 1}, not the {1, 3} that an unset entry opens with.
         ZsClick(f, L"default_btn");
         ZsClick(f, L"ok_btn");
       },
       {1, 1}},
      {L"主力资金", {3, 1}, {L"op_days_3", L"op_graph_1", L"", false},
       [](ZBSettingFrame* f) {
         // A changed choice followed by cancel must leave the stored {3, 1} alone.
         static_cast<DuiLib::COptionUI*>(Control(f, L"op_days_15"))->Selected(true);
         ZsClick(f, L"cancel_btn");
       },
       {3, 1}},
  };
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->AddZB(L"龙虎资金"));
  // Regions 0 and 1 hold MA and VOL, so the added formula stands at index 2, and the rows reuse
  // that region.
  const int region = 2;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << WideToAnsi(row.formula) << " " << row.entry.first << "," << row.entry.second);
    // The entry is written before the header button is pressed, because the dialog reads it when
    // it opens.
    ZBMgr::GetInstance().GetZBParam(WideToAnsi(row.formula)) = row.entry;
    if (chart->RegionFirstZB(region) != row.formula) {
      ASSERT_TRUE(chart->ChangeRegionZB(region, row.formula));
    }
    platform::testing::ModalAction action;
    bool opened = false;
    Peer(chart).m_fnBeforeModal = [&](DuiLib::WindowImplBase* window) {
      auto* f = static_cast<ZBSettingFrame*>(window);
      opened = true;
      const DialogView v = View(f);
      EXPECT_EQ(row.opened.days, v.days);
      EXPECT_EQ(row.opened.graph, v.graph);
      EXPECT_EQ(row.opened.edit, v.edit);
      EXPECT_EQ(row.opened.error, v.error);
      // This hook runs before the dialog's modal loop, so the action is posted and takes place
      // inside the loop. OnHeaderButton returns once the dialog has closed, which keeps `row` and
      // `action` alive long enough and obliges every action to end by closing it.
      action.Post([&row, f] { row.act(f); });
    };
    // The argument packs two numbers: the button in the high 16 bits and the region index in the
    // low ones.
    chart->OnHeaderButton(CKLineChartPanelUI::kHdrDays << 16 | region);
    EXPECT_TRUE(opened);
    const ZBParam stored = ZBMgr::GetInstance().GetZBParam(WideToAnsi(row.formula));
    EXPECT_EQ(row.stored.first, stored.first);
    EXPECT_EQ(row.stored.second, stored.second);
    // The kernel took the stored values as the formula's first two parameters.
    ZBModul* object = chart->RegionList()->GetRegion(region)->objects[0];
    int32_t count = 0;
    const fc::ParamRecord* params = object->kernel->GetParams(&count);
    ASSERT_GE(count, 2);
    EXPECT_EQ(row.stored.first, static_cast<int>(params[0].value));
    EXPECT_EQ(row.stored.second, static_cast<int>(params[1].value));
  }
  // A formula that is no money flow opens nothing.
  bool opened = false;
  // The hook is replaced before the next press, since the old one refers to variables of the loop
  // that no longer exist. Region 1 holds VOL, which has no such dialog.
  Peer(chart).m_fnBeforeModal = [&](DuiLib::WindowImplBase*) { opened = true; };
  chart->OnHeaderButton(CKLineChartPanelUI::kHdrDays << 16 | 1);
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace kline_tests

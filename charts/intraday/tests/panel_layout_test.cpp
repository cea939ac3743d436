// The intraday panel's geometry: the areas of a laid-out panel, slots per day, price rows and
// axis, the lunch break on the time axis, series access with missing days, the day count with
// the owner's period switch, a volume area too low for rows, and the arrow-key cursor steps.
#include <cfloat>
#include <climits>
#include <memory>
#include <vector>

#include "charts/intraday/tests/intraday_test_util.h"

namespace intraday_tests {
namespace {

using IntradayLayoutTest = IntradayTest;

std::vector<long> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

std::vector<structs::MinItem> DayOf(int count, double price = 10.0) {
  std::vector<structs::MinItem> day(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    day[i].shtMinute = static_cast<int16_t>(i < 120 ? 570 + i : 660 + i);
    day[i].dPrice = day[i].dAvgPrice = price;
    day[i].lVolume = 12345;
  }
  return day;
}

TEST_F(IntradayLayoutTest, ALaidOutPanelDividesItsAreasAndMapsOneDay) {
  CFSLineChartPanelUI* panel = OpenPanel(800, 600);
  ASSERT_NE(panel, nullptr);
  Peer(panel).m_nSimpleMode = 0;
  Peer(panel).m_bShowJhjj = true;
  panel->SetStock(1, L"600000", INT_MAX, false);
  Peer(panel).m_mapDayMin[trade_date_] = DayOf(100);
  Peer(panel).m_dPreClose = 10.0;
  panel->SetPos(RECT{0, 0, 800, 600});
  // Client 800 x 600; the chart without the 32-pixel time axis and 10 lower; without indicator
  // regions the curves take 3 of 3 shares: bottom 3 * (558 / 3). Header 20; h = 558 - 30 - 20.
  EXPECT_EQ(Edges(RECT{0, 10, 800, 568}), Edges(Peer(panel).m_rcChart));
  EXPECT_EQ(Edges(RECT{70, 30, 730, 558}), Edges(Peer(panel).m_rcCurves));
  EXPECT_EQ(Edges(RECT{150, 30, 730, 30 + 508 * 5 / 7}), Edges(Peer(panel).m_rcPrice));
  EXPECT_EQ(Edges(RECT{150, 558 - 2 * 508 / 7, 730, 558}), Edges(Peer(panel).m_rcVolume));
  EXPECT_EQ(Edges(RECT{70, 30, 150, 568}), Edges(Peer(panel).m_rcJhjj));
  EXPECT_EQ(242, panel->GetDayMinuteCount(1));
  EXPECT_EQ(242, panel->GetShownSlotCount());
  EXPECT_DOUBLE_EQ(580.0 / 241, Peer(panel).m_dPixelPerMin);
  EXPECT_EQ(150, panel->XOfSlot(1));
  EXPECT_EQ(1, panel->SlotAtX(150));
  EXPECT_EQ(INT_MAX, panel->SlotAtX(149));
  EXPECT_EQ(panel->MinuteToX(690), panel->MinuteToX(780));
  EXPECT_LT(panel->MinuteToX(689), panel->MinuteToX(690));
  EXPECT_EQ(123, Peer(panel).m_llMaxVolume);  // 12345 shares are 123 lots
  // The drawing store's interface: the date of the slot under x, x itself where there is none.
  EXPECT_EQ(trade_date_, panel->XToTime(160));
  EXPECT_EQ(100, panel->XToTime(100));
  EXPECT_EQ(-1, panel->BarsBetween(150, 153));
  SavePng(window_->GetHWND(), "intraday_panel_layout");
}

TEST_F(IntradayLayoutTest, PriceRowsAndTheAxisFollowTheAreaAndTheDeviation) {
  struct Case {
    const char* name;
    int height;
    double max, min;
    int rows;
    double step, top, bottom;
  } cases[] = {
      {"150 px", 150, 10.10, 9.95, 6, 0.2 / 6, 10.10, 9.90},
      {"400 px", 400, 10.10, 9.95, 16, 0.0125, 10.10, 9.90},
      {"the 10-row example", 200, 10.10, 9.95, 10, 0.02, 10.10, 9.90},
      {"a flat day", 200, 10.00, 10.00, 10, 0.01, 10.05, 9.95},
      {"under 20 px", 15, 10.10, 9.95, 1, 0.2, 10.00, 10.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSLineChartPanelUI panel;
    panel.SetStock(1, L"600000", INT_MAX, false);
    Peer(panel).m_rcPrice = RECT{0, 0, 241, c.height};
    Peer(panel).m_rcVolume = RECT{0, 0, 241, 100};
    Peer(panel).m_dPreClose = 10.0;
    Peer(panel).m_dMaxPrice = c.max;
    Peer(panel).m_dMinPrice = c.min;
    panel.ResetCurData();
    EXPECT_EQ(c.rows, Peer(panel).m_nPriceRows);
    EXPECT_NEAR(c.step, Peer(panel).m_dPriceStep, 1e-9);
    EXPECT_NEAR(c.top, Peer(panel).m_dAxisTop, 1e-9);
    EXPECT_NEAR(c.bottom, Peer(panel).m_dAxisBottom, 1e-9);
    EXPECT_DOUBLE_EQ(1.0, Peer(panel).m_dPixelPerMin);
  }
}

TEST_F(IntradayLayoutTest, AVolumeAreaTooLowForARowHasAVoidScale) {
  struct Case {
    int height;
    int rows;
    bool void_scale;
  } cases[] = {{15, 0, true}, {0, 0, true}, {20, 1, false}, {130, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    CFSLineChartPanelUI panel;
    panel.SetStock(1, L"600000", INT_MAX, false);
    Peer(panel).m_mapDayMin[trade_date_] = DayOf(10);
    Peer(panel).m_rcPrice = RECT{0, 0, 241, 200};
    Peer(panel).m_rcVolume = RECT{0, 300, 241, 300 + c.height};
    Peer(panel).m_dPreClose = 10.0;
    panel.RefreshData(false);
    EXPECT_EQ(c.rows, Peer(panel).m_nVolRows);
    EXPECT_EQ(c.void_scale, Peer(panel).m_llVolAxisMax <= 0);
    EXPECT_EQ(c.void_scale, panel.YToVolume(300) == DBL_MAX);
    EXPECT_EQ(0, panel.GetVolumeUnit());
  }
}

TEST_F(IntradayLayoutTest, SlotsOfMissingDaysHoldNothingAndTheNewestDayFollowsThem) {
  CFSLineChartPanelUI panel;
  panel.SetStock(1, L"600000", INT_MAX, false);
  Peer(panel).m_nDayNum = 3;
  Peer(panel).m_mapDayMin[trade_date_] = DayOf(100);
  Peer(panel).m_mapDayMin[trade_date_][0].dPrice = 11.0;
  struct Case {
    int slot;
    bool found;
    int minute;
  } cases[] = {{-1, false, 0}, {1, false, 0},  {484, false, 0}, {485, true, 570},
               {584, true, 669}, {585, true, 670}, {727, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    int date = 0;
    const auto record = panel.GetTLineDataByOffset(c.slot, &date);
    ASSERT_EQ(c.found, record.has_value());
    if (!c.found) continue;
    EXPECT_EQ(c.minute, record->shtMinute);
    EXPECT_EQ(trade_date_, date);
  }
  EXPECT_EQ(11.0, panel.GetTLineDataByOffset(485, nullptr)->dPrice);
  EXPECT_EQ(0.0, panel.GetTLineDataByOffset(585, nullptr)->dPrice);  // past the data: the blank record
  EXPECT_EQ(584, panel.GetShownDataCount());
}

TEST_F(IntradayLayoutTest, TheDayCountIsClampedAndSwitchesTheOwnersPeriod) {
  CFSLineChartPanelUI panel;
  FakeOwner owner(&panel);
  panel.SetOwnerChart(&owner);
  panel.SetStock(1, L"600000", INT_MAX, false);
  Peer(panel).m_mapDayMin[trade_date_] = DayOf(10);
  struct Case {
    int asked;
    int days;
    std::vector<int> periods;
  } cases[] = {{11, 10, {101}}, {0, 1, {101, 100}}, {-3, 1, {101, 100}}, {2, 2, {101, 100, 101}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    panel.SetDayNum(c.asked, false);
    EXPECT_EQ(c.days, Peer(panel).m_nDayNum);
    EXPECT_EQ(c.periods, owner.periods);
  }
  // A history day keeps its one day.
  CFSLineChartPanelUI history;
  history.SetStock(1, L"600000", 20231201, false);
  history.SetDayNum(5, false);
  history.AddDayNum();
  EXPECT_EQ(1, Peer(history).m_nDayNum);
}

TEST_F(IntradayLayoutTest, ArrowKeysStepThroughTheCallAuctionAndTheMinutes) {
  CFSLineChartPanelUI panel;
  panel.SetStock(1, L"600000", INT_MAX, false);
  Peer(panel).m_mapDayMin[trade_date_] = DayOf(5);
  Peer(panel).m_bShowJhjj = true;
  Peer(panel).m_vecJhjj = {FSJhjjPoint{91500, 10.0, 1, 0, false}, FSJhjjPoint{92000, 10.1, 1, 0, false},
                           FSJhjjPoint{92500, 10.2, 1, 0, false}};
  enum Key { kLeft, kRight };
  struct Step {
    Key key;
    int zone;
    int jhjj_index;
    int slot;
  } steps[] = {
      {kRight, 1, 0, INT_MAX},  // cross cursor on, at the first auction point
      {kRight, 1, 1, INT_MAX},
      {kRight, 1, 2, INT_MAX},
      {kRight, 2, INT_MAX, 1},  // past the last point: the first minute
      {kRight, 2, INT_MAX, 2},
      {kLeft, 2, INT_MAX, 1},
      {kLeft, 1, 2, 1},  // left of the first minute: back to the last auction point
      {kLeft, 1, 1, 1},
  };
  for (const Step& s : steps) {
    if (s.key == kLeft) panel.ShiftLeft();
    else panel.ShiftRight();
    EXPECT_TRUE(CFSLineChartPanelUI::s_bCrossCursorOn);
    EXPECT_EQ(s.zone, Peer(panel).m_nCursorZone);
    EXPECT_EQ(s.jhjj_index, Peer(panel).m_nJhjjCursorIndex);
    EXPECT_EQ(s.slot, Peer(panel).m_nCursorIndex);
  }
  // Without the auction: the first left arrow takes the newest minute, the right arrow stops there.
  CFSLineChartPanelUI::s_bCrossCursorOn = false;
  Peer(panel).m_bShowJhjj = false;
  Peer(panel).m_nCursorZone = 0;
  Peer(panel).m_nCursorIndex = INT_MAX;
  panel.ShiftLeft();
  EXPECT_EQ(5, Peer(panel).m_nCursorIndex);
  panel.ShiftRight();
  EXPECT_EQ(5, Peer(panel).m_nCursorIndex);
  panel.ShiftLeft();
  EXPECT_EQ(4, Peer(panel).m_nCursorIndex);
}

}  // namespace
}  // namespace intraday_tests

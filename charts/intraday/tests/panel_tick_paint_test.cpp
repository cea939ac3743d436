// A pushed minute repaints the panel to exactly the pixels of a panel that is given the same
// minutes at once and painted fresh: whatever part of the picture a push redraws, nothing it
// leaves alone may be stale, with the 成交量 and MACD regions shown over one and five days.
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/tests/intraday_paint_util.h"

namespace intraday_tests {
namespace {

constexpr int kWidth = 900, kHeight = 640;

double Wave(int i) { return 10.0 + 0.2 * std::sin(i / 17.0) + 0.0004 * i; }

// A 32-bit bitmap the panel paints into, read back row by row.
class Canvas {
 public:
  Canvas() {
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = platform::gdi::CreateTopDownBitmap32(dc_, kWidth, kHeight, &bits_);
    old_ = SelectObject(dc_, bmp_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  std::vector<uint32_t> Pixels() const {
    const uint32_t* p = static_cast<const uint32_t*>(bits_);
    return std::vector<uint32_t>(p, p + static_cast<size_t>(kWidth) * kHeight);
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

class IntradayTickPaintTest : public IntradayTest {
 protected:
  void SetUp() override {
    IntradayTest::SetUp();
    folder_ = MakeFormulaFolder("fs_tick_");
    ASSERT_TRUE(ZBMgr::GetInstance().Init(fc::RootOptions{folder_.c_str(), CALCPLUG_SO_PATH}));
  }
  void TearDown() override {
    ZBMgr::GetInstance().ResetForTesting();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    IntradayTest::TearDown();
  }

  // A panel with `days` days of minutes (the last one, today, with `today` minutes), the volume
  // and MACD regions shown, laid out over the canvas.
  std::unique_ptr<CFSLineChartPanelUI> MakePanel(const std::map<int, std::vector<structs::MinItem>>& minutes,
                                                 int days) {
    auto panel = std::make_unique<CFSLineChartPanelUI>();
    Bind(*panel, trade_date_, 0);
    Peer(*panel).m_nDayNum = days;
    Peer(*panel).m_mapDayMin = minutes;
    Peer(*panel).m_dPreClose = 10.0;
    panel->CreateRegionList();
    panel->SetPos(RECT{0, 0, kWidth, kHeight});
    EXPECT_TRUE(panel->ToggleIndicator(L"成交量"));
    EXPECT_TRUE(panel->ToggleIndicator(L"MACD"));
    return panel;
  }

  static void Push(CFSLineChartPanelUI& panel, const structs::MinItem& minute) {
    structs::GetMinData_ans ans;
    ans.vItems = {minute};
    ans.dPreClose = 10.0;
    structs::GetMinData_req req;
    req.market = 1;
    req.code = "600000";
    panel.FSLineDataResponse(ans, req, structs::ResultMsg());
  }

  std::string folder_;
};

// What one push does to the newest minute (or to a new one after it).
struct Tick {
  const char* what;
  bool new_minute;
  double price;
  int64_t volume_step;
};

struct Case {
  const char* name;
  int days;
  int today;  // minutes of today before the pushes
  std::vector<Tick> ticks;
};

TEST_F(IntradayTickPaintTest, APushedMinutePaintsWhatAFreshPanelWithTheSameMinutesPaints) {
  const std::vector<Case> cases = {
      {"the price moves within the range",
       1,
       90,
       {{"up", false, 10.05, 100}, {"down", false, 9.98, 100}, {"back", false, 10.01, 0}}},
      {"new minutes follow",
       1,
       90,
       {{"next", true, 10.02, 300}, {"next again", true, 10.06, 300}, {"same minute", false, 10.03, 100}}},
      {"the price leaves the range",
       1,
       90,
       {{"far up", false, 10.9, 100}, {"far down", true, 9.1, 100}}},
      {"the volume leaves the range", 1, 90, {{"heavy", false, 10.02, 5000000}, {"heavy new", true, 10.0, 9000000}}},
      {"five days, price within", 5, 200, {{"up", false, 10.04, 100}, {"new", true, 10.03, 200}}},
      {"five days, small moves mid-range",
       5,
       200,
       {{"up", false, 10.45, 1}, {"down", false, 10.44, 1}, {"up again", false, 10.45, 1}, {"next", true, 10.45, 1},
        {"same minute", false, 10.44, 1}}},
      {"five days, price beyond", 5, 200, {{"far", true, 11.2, 100}}},
      {"five days, the volume past the axis top, then a new low",
       5,
       200,
       {{"heavy", false, 10.44, 9000000}, {"within", false, 10.45, 1}, {"new low", true, 9.2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, std::vector<structs::MinItem>> minutes;
    for (int d = c.days - 1; d >= 0; --d) {
      const int date = trade_date_ - d;
      const int count = d == 0 ? c.today : 241;
      const int base = (c.days - 1 - d) * 241;
      minutes[date] = MinuteDay(count, [base](int i) { return Wave(base + i); });
      // The day's heaviest minute is an early one, so that a push within the volume range
      // leaves the axis where it is.
      for (int i = 0; i < count; ++i) minutes[date][i].lVolume = 100000 + 997 * ((base + i) % 89);
    }
    std::unique_ptr<CFSLineChartPanelUI> pushed = MakePanel(minutes, c.days);
    Canvas live;
    pushed->DoPaint(live.dc(), RECT{0, 0, kWidth, kHeight});
    for (const Tick& t : c.ticks) {
      SCOPED_TRACE(t.what);
      structs::MinItem m = Peer(*pushed).m_mapDayMin[trade_date_].back();
      if (t.new_minute) m.shtMinute = static_cast<int16_t>(m.shtMinute + 1);
      m.dPrice = t.price;
      m.lVolume += t.volume_step;
      m.dAmount = m.dPrice * static_cast<double>(m.lVolume);
      Push(*pushed, m);
      pushed->DoPaint(live.dc(), RECT{0, 0, kWidth, kHeight});

      std::unique_ptr<CFSLineChartPanelUI> fresh = MakePanel(Peer(*pushed).m_mapDayMin, c.days);
      Canvas expected;
      fresh->DoPaint(expected.dc(), RECT{0, 0, kWidth, kHeight});
      const std::vector<uint32_t> got = live.Pixels(), want = expected.Pixels();
      // Something was drawn: the background and at least the curves' colours.
      ASSERT_GT(std::set<uint32_t>(want.begin(), want.end()).size(), 4u);
      size_t differing = 0, first = got.size();
      for (size_t k = 0; k < got.size(); ++k) {
        if (got[k] == want[k]) continue;
        if (differing++ == 0) first = k;
      }
      EXPECT_EQ(0u, differing) << "first at x " << first % kWidth << " y " << first / kWidth;
    }
  }
}

}  // namespace
}  // namespace intraday_tests

// The seasonality page's K-line registrations: what goes out per year, and that every set is
// released before the next and when the page goes.
#include "panels/market/picking/seasonal/season_registrations.h"

#include <gtest/gtest.h>

#include "data_center/shared_registry.h"
#include "testing/app_fixture/app_fixture.h"

namespace {

namespace structs = data_center::structs;
using seasonal::SeasonRegistrations;

// "market:code:line:date:count:flag" of each request sent; registrations get ids from 100, and
// a release names the id it releases ("...:2#101").
struct Recorder {
  std::vector<std::string> sent;
  bool accept = true;
  int32_t next_id = 100;
  SeasonRegistrations::Send send() {
    return [this](const structs::RegKLine_req& r, int32_t* id) {
      std::string line = std::to_string(r.market) + ":" + r.code + ":" + std::to_string(r.eLineType) + ":" +
                         std::to_string(r.lDate) + ":" + std::to_string(r.iWantNum) + ":" + std::to_string(r.ePushFlag);
      if (r.ePushFlag == structs::kPushCancel) line += "#" + std::to_string(*id);
      else *id = next_id++;
      sent.push_back(line);
      return accept;
    };
  }
};

TEST(SeasonRegistrationsTest, EachSetIsReleasedBeforeTheNextAndWithThePage) {
  Recorder rec;
  {
    SeasonRegistrations regs(rec.send());
    regs.Replace(1, "000001", 2024, 2);
    EXPECT_EQ(rec.sent, (std::vector<std::string>{"1:000001:0:202312310000:250:1", "1:000001:8:202312310000:13:1",
                                                  "1:000001:0:202412310000:250:1", "1:000001:8:202412310000:13:1"}));
    rec.sent.clear();
    regs.Replace(8, "880301", 2024, 1);
    EXPECT_EQ(rec.sent, (std::vector<std::string>{"1:000001:0:202312310000:250:2#100", "1:000001:8:202312310000:13:2#101",
                                                  "1:000001:0:202412310000:250:2#102", "1:000001:8:202412310000:13:2#103",
                                                  "8:880301:0:202412310000:250:1", "8:880301:8:202412310000:13:1"}));
    rec.sent.clear();
    regs.Replace(8, "880301", 2024, 0);
    EXPECT_EQ(rec.sent.size(), 2u) << "a range of 0 releases and registers nothing";
    rec.sent.clear();
    // A refused registration holds nothing, so nothing is released for it.
    rec.accept = false;
    regs.Replace(1, "000300", 2024, 1);
    EXPECT_TRUE(regs.in_force().empty());
    rec.accept = true;
    regs.Replace(1, "000300", 2023, 1);
    rec.sent.clear();
  }
  EXPECT_EQ(rec.sent, (std::vector<std::string>{"1:000300:0:202312310000:250:2#108", "1:000300:8:202312310000:13:2#109"}));
}

class SeasonRegistrationsLiveTest : public qrvl_testing::AppFixture {
 protected:
  // The quote service registers only securities of its code table.
  void SetUp() override {
    AppFixture::SetUp();
    ImportMarketDataFiles();
  }
};

TEST_F(SeasonRegistrationsLiveTest, TheQuoteServerGetsEachYearsLinesAndTheRegistryKeepsNoneAfterThePage) {
  ASSERT_TRUE(WaitForLinkUp());
  const auto& registry = data_center::requst::RegKLineRequst::GetInstance();
  // Registrations held, over every key (a key is a security's line type, whatever the date).
  auto held = [&registry] {
    size_t n = 0;
    for (const auto& [key, holders] : registry.RegCountMapForTesting()) n += holders.size();
    return n;
  };
  const size_t before = held();
  {
    SeasonRegistrations regs;
    regs.Replace(1, "000001", 2024, 2);
    ASSERT_EQ(regs.in_force().size(), 4u);
    EXPECT_EQ(held(), before + 4);
    ASSERT_TRUE(WaitForServerToCatchUp());
    std::vector<std::string> lines;
    for (const auto& frame : quote_server().Frames())
      if (frame.command == 90 || frame.command == 92) lines.push_back(std::to_string(frame.command) + " " + frame.text);
    auto seen = [&](const std::string& part) {
      for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(seen("=20231231,250")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(seen("=20241231,250"));
    EXPECT_TRUE(seen("=20241231,13"));
    regs.Replace(1, "000001", 2024, 1);
    EXPECT_EQ(held(), before + 2) << "the old set is released first";
  }
  EXPECT_EQ(held(), before);
}

}  // namespace

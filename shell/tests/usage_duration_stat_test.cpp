/*
 * Drives UsageDurationStat through page changes, visible features, stops and restarts, and checks
 * the JSON records it sends. The fixture hands it a clock that moves only when a test moves it and
 * a sender that parses each record into a list, so durations are exact and nothing waits. Leaving
 * a page, changing the security or stopping closes the running measurement, and a record follows
 * only if more than nine whole seconds passed. The last test replaces the list with the real
 * DataWeb sender and reads the request back from the local web service.
 */
#include "shell/usage_duration_stat.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <ctime>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "testing/app_fixture/app_fixture.h"
#include "webapi/data_web.h"

namespace {

using std::chrono::seconds;
using std::chrono::milliseconds;
using TimePoint = std::chrono::system_clock::time_point;

// Converts local wall-clock time, the form in which the records print their times. std::tm counts
// years from 1900 and months from 0, so December 2026 becomes 126 and 11; tm_isdst -1 lets mktime
// work out daylight saving.
TimePoint LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// The sender receives the members of an object without the enclosing braces, so they are added
// before parsing.
Json::Value ParseMembers(const std::wstring& members) {
  const std::string text = "{" + WideToUtf8(members) + "}";
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << text;
  return root;
}

// A manual clock and a recording sender.
class UsageDurationStatTest : public ::testing::Test {
 protected:
  UsageDurationStatTest()
      : now_(LocalTime(2026, 12, 17, 9, 30, 0)),
        stat_([this] { return now_; }, [this](const std::wstring& m) { sent_.push_back(ParseMembers(m)); },
              [](int, const std::wstring& code) { return code == L"600000" ? std::wstring(L"浦发银行") : std::wstring(); }) {}

  void Pass(milliseconds ms) { now_ += ms; }

  // The clock and the list are declared before stat_, because its callbacks use them through this:
  // they are built before it and destroyed after it.
  TimePoint now_;
  std::vector<Json::Value> sent_;
  UsageDurationStat stat_;
};

TEST_F(UsageDurationStatTest, APageVisitReportsOnlyAfterMoreThanNineSeconds) {
  stat_.SetCurrentItem(2, 50);
  Pass(milliseconds(9999));  // 9 whole seconds
  stat_.SetCurrentItem(2, 12);
  EXPECT_TRUE(sent_.empty());
  Pass(seconds(10));
  // The record describes the page being left, 12, not the new one. It ran from 09:30:09.999 to
  // 09:30:19.999; the printed times drop the fraction, while timeCost keeps the full 10000 ms.
  stat_.SetCurrentItem(2, 40);
  ASSERT_EQ(sent_.size(), 1u);
  const Json::Value& info = sent_[0]["eventInfo"];
  EXPECT_EQ(info["pageName"].asString(), "资金排行");
  EXPECT_EQ(info["timeCost"].asString(), "10000");
  EXPECT_EQ(info["startTime"].asString(), "2026-12-17 09:30:09");
  EXPECT_EQ(info["endTime"].asString(), "2026-12-17 09:30:19");
  EXPECT_EQ(info["moduleCode"].asString(), "function");
  Pass(seconds(11));
  stat_.SetCurrentItem(2, 61);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1]["eventInfo"]["pageName"].asString(), "Stylvan");
  EXPECT_NE(sent_[1]["eventInfo"]["eventId"].asString(), info["eventId"].asString());
}

TEST_F(UsageDurationStatTest, MinimisingClosesTheMeasurementAndRestoringOpensANewOne) {
  stat_.SetCurrentItem(2, 12);
  Pass(seconds(20));
  stat_.Stop();
  Pass(std::chrono::hours(1));  // minimised
  // Resumes page 12 without another SetCurrentItem, with a fresh start time. The minimised hour
  // therefore appears in neither record, and the 10 seconds that follow are enough for one of
  // their own.
  stat_.Restart();
  Pass(seconds(10));
  stat_.Stop();
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0]["eventInfo"]["timeCost"].asString(), "20000");
  EXPECT_EQ(sent_[1]["eventInfo"]["timeCost"].asString(), "10000");
}

TEST_F(UsageDurationStatTest, AVisitAcrossMidnightReportsItsRealLength) {
  now_ = LocalTime(2026, 12, 31, 23, 59, 55);
  stat_.SetCurrentItem(2, 84);
  // Five seconds before midnight and ten after it make the expected 15000 ms; a length taken from
  // the time of day alone would come out negative.
  now_ = LocalTime(2027, 1, 1, 0, 0, 10);
  stat_.Stop();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0]["eventInfo"]["timeCost"].asString(), "15000");
  EXPECT_EQ(sent_[0]["eventInfo"]["startTime"].asString(), "2026-12-31 23:59:55");
  EXPECT_EQ(sent_[0]["eventInfo"]["endTime"].asString(), "2027-01-01 00:00:10");
}

TEST_F(UsageDurationStatTest, FeaturesOfOneGroupReportOnceWhenTheSecurityChanges) {
  // The tab itself sends no record here; its time is reported through the features visible on it.
  stat_.SetCurrentItem(1, 1);
  stat_.UpdateVisible(16 | 32 | 1, 1, L"600000");  // Trevanor, Frostel and Aurlenk
  Pass(seconds(30));
  // Features 16 and 32 share a group and give one record between them, and feature 1 gives its
  // own, hence two. Both measured the previous security, so they carry 600000 and not the 000001
  // passed here.
  stat_.UpdateVisible(16 | 32 | 1, 0, L"000001");
  ASSERT_EQ(sent_.size(), 2u);  // Aurlenk's own record and one for the group
  EXPECT_EQ(sent_[0]["eventInfo"]["pageName"].asString(), "Aurlenk");
  EXPECT_EQ(sent_[1]["eventInfo"]["pageName"].asString(), "三步Graspel");
  EXPECT_EQ(sent_[1]["eventInfo"]["stockId"].asString(),
            std::to_string(data_center::GetSecurityID(1, "600000")));
  EXPECT_EQ(sent_[1]["eventExtra"]["stockCode"].asString(), "600000");
  EXPECT_EQ(sent_[1]["eventExtra"]["stockName"].asString(), "浦发银行");
  EXPECT_EQ(sent_[1]["eventInfo"]["moduleCode"].asString(), "target");
  // The features restarted for the new security: 9 more seconds send nothing.
  Pass(seconds(9));
  stat_.Stop();
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(UsageDurationStatTest, APageOffTheListKeepsTheCurrentTab) {
  stat_.SetCurrentItem(1, 1);
  stat_.UpdateVisible(16, 1, L"600000");
  Pass(seconds(30));
  stat_.SetCurrentItem(2, 7);  // not tracked: the tab stays current and its features restart
  EXPECT_EQ(stat_.current_type(), 1);
  EXPECT_EQ(stat_.current_id(), 1);
  // The 30 seconds of feature 16, closed by the attempted page change.
  ASSERT_EQ(sent_.size(), 1u);
  Pass(seconds(10));
  stat_.Stop();
  // The second record proves the restart: without it, the 10 seconds after the page change would
  // not have been measured.
  EXPECT_EQ(sent_.size(), 2u);
  stat_.Restart();
  // Pages ignore the features.
  stat_.SetCurrentItem(2, 12);
  stat_.UpdateVisible(16, 1, L"600000");
  Pass(seconds(30));
  stat_.Stop();
  ASSERT_EQ(sent_.size(), 3u);
  EXPECT_EQ(sent_[2]["eventInfo"]["pageName"].asString(), "资金排行");
}

TEST(UsageDurationStatNames, FeatureCodes) {
  // The codes are single bits, so that several features can be combined into the mask
  // UpdateVisible takes; a name that is not tracked gives 0 and adds nothing to it.
  const std::pair<const wchar_t*, int> cases[] = {
      {L"Aurlenk", 1}, {L"短线Sendrik", 2}, {L"Frostel", 32}, {L"Trevanor2", 16}, {L"MACD", 0}};
  for (const auto& [name, code] : cases) EXPECT_EQ(UsageDurationStat::GetFeatureCode(name), code) << WideToUtf8(name);
}

// Against the local web service: the records as it got them.
class UsageDurationStatWebTest : public qrvl_testing::AppFixture {};

TEST_F(UsageDurationStatWebTest, TheWebServiceGetsValidRecords) {
  TimePoint now = LocalTime(2026, 12, 17, 10, 0, 0);
  // Captures the local clock by reference, so now has to be declared before stat and outlive it.
  UsageDurationStat stat([&] { return now; },
                         [](const std::wstring& members) { DataWeb::GetInstance()->BuriedPoint(members); },
                         [](int, const std::wstring&) { return std::wstring(); });
  stat.SetCurrentItem(2, 50);
  now += seconds(12);
  stat.Stop();
  // The request arrives some time after Stop returns, so the test waits for the first one and then
  // checks that it is the only one.
  ASSERT_TRUE(RunUntil([&] { return !web_service().RequestsFor("IDR_URL_BURIED_POINT").empty(); }));
  const auto requests = web_service().RequestsFor("IDR_URL_BURIED_POINT");
  ASSERT_EQ(requests.size(), 1u);
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string& body = requests[0].body;
  // Parsed as it stands, unlike in ParseMembers: by now the members must have been wrapped into a
  // complete object.
  ASSERT_TRUE(reader->parse(body.data(), body.data() + body.size(), &root, &errors)) << body;
  EXPECT_EQ(root["eventInfo"]["pageName"].asString(), "龙虎席位");
  EXPECT_EQ(root["eventInfo"]["timeCost"].asString(), "12000");
  EXPECT_EQ(root["appInfo"]["productType"].asString(), "qrvl_pc");
}

}  // namespace

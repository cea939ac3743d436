/*
 * Checks the usage reports as the service receives them, from the raw form body to the decoded
 * JSON. Each test triggers report functions, waits until the fixture's web service has enough
 * requests, and compares fields of the parsed events. Requests add up within a test, so a later
 * wait counts and returns the earlier reports too. One test replaces the telemetry clock, and the
 * fixture puts it back on teardown.
 */
#include "shell/behavior_telemetry.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/web_server/request_checks.h"

namespace {

using qrvl_testing::web::FormDecode;

struct SentEvent {
  std::string body;  // as the service got it
  std::string json;  // the decoded form field
  Json::Value root;
};

class BehaviorTelemetryTest : public qrvl_testing::AppFixture {
 protected:
  // Drops a clock set by the test before the base fixture goes down, so that it does not carry
  // over into the next test.
  void TearDown() override {
    SetTelemetryClockForTesting(nullptr);
    AppFixture::TearDown();
  }

  // Waits until the service got `count` reports, then decodes them all.
  std::vector<SentEvent> WaitForReports(size_t count) {
    // The count is a minimum: everything received by then is decoded, so a test that expects an
    // exact number has to check the size itself.
    EXPECT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_USER_BEINFO").size() >= count; }));
    std::vector<SentEvent> out;
    for (const auto& request : web_service().RequestsFor("IDR_URL_USER_BEINFO")) {
      SentEvent e;
      e.body = request.body;
      // The five characters of "data=" are checked here and cut off below; the rest is the
      // form-encoded JSON.
      EXPECT_EQ(e.body.compare(0, 5, "data="), 0) << e.body;
      e.json = FormDecode(e.body.substr(5));
      Json::CharReaderBuilder builder;
      std::string errors;
      std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
      EXPECT_TRUE(reader->parse(e.json.data(), e.json.data() + e.json.size(), &e.root, &errors)) << e.json;
      out.push_back(std::move(e));
    }
    return out;
  }
  static std::vector<std::string> Codes(const std::vector<SentEvent>& events) {
    std::vector<std::string> codes;
    for (const SentEvent& e : events) codes.push_back(e.root["event"]["eventCode"].asString());
    // Sorted so that the comparison does not depend on the order in which the reports arrived.
    std::sort(codes.begin(), codes.end());
    return codes;
  }
};

TEST_F(BehaviorTelemetryTest, TheFirstStartReportsTheFirstRunAndEveryStartReportsItself) {
  const std::wstring dir = Utf8ToWide(TempDir() + "/appdata-telemetry/");
  // The marker must be absent at first, or the first-run event 00008 would not be expected below.
  ASSERT_FALSE(std::filesystem::exists(WideToUtf8(FirstRunMarkerPath(dir))));
  CheckFirstRunMarker(dir);
  ReportStartupEvent(false);
  EXPECT_TRUE(std::filesystem::exists(WideToUtf8(FirstRunMarkerPath(dir))));
  std::vector<SentEvent> first = WaitForReports(2);
  EXPECT_EQ(Codes(first), (std::vector<std::string>{"00008", "00009"}));

  // The next start: the marker is there.
  CheckFirstRunMarker(dir);
  ReportStartupEvent(false);
  // Three, not one: the two reports of the first start are still in the list, and the second start
  // adds only 00009.
  std::vector<SentEvent> all = WaitForReports(3);
  EXPECT_EQ(Codes(all), (std::vector<std::string>{"00008", "00009", "00009"}));

  // The layout: members sorted by key, compact, one line feed at the end, the user's token.
  const SentEvent& e = first[0];
  ASSERT_FALSE(e.json.empty());
  EXPECT_EQ(e.json.back(), '\n');
  // The first line feed is also the last character, so there is exactly one and the JSON holds no
  // line breaks inside.
  EXPECT_EQ(e.json.find('\n'), e.json.size() - 1);
  // The code is taken from the event itself, because either 00008 or 00009 may have arrived first.
  const std::string head = "{\"event\":{\"eventCode\":\"" + e.root["event"]["eventCode"].asString() +
                           "\",\"eventDescription\":\"\",\"eventLevel\":1,\"eventSubject\":{\"duration\":0,";
  // A match at position 0 means that the text starts with the head.
  EXPECT_EQ(e.json.rfind(head, 0), 0u) << e.json;
  EXPECT_LT(e.json.find("\"module\""), e.json.find("\"user\""));
  EXPECT_EQ(e.root["user"]["token"].asString(), "app7FixtureToken");
  EXPECT_EQ(e.root["user"]["checkCode"].asInt(), 3);
  EXPECT_EQ(e.root["user"]["IP"].asString(), "");
  EXPECT_EQ(e.root["module"]["project"].asString(), "OVGP_PC");
  EXPECT_EQ(e.root["module"]["moduleCode"].asString(), "0004");
  EXPECT_EQ(e.root["event"]["eventLevel"].asInt(), 1);
  const Json::Value& subject = e.root["event"]["eventSubject"];
  EXPECT_EQ(subject["duration"].asInt64(), 0);
  EXPECT_EQ(subject["starttime"].asString(), subject["endtime"].asString());
  // A millisecond time has 13 digits, so what follows the first ten is the milliseconds part.
  EXPECT_EQ(subject["starttime"].asString().substr(10), "000");  // whole seconds
  const std::string mac = subject["extend"]["MACID"].asString();
  EXPECT_TRUE(mac.empty() || (mac.size() == 12 && std::none_of(mac.begin(), mac.end(), ::isupper))) << mac;
}

TEST_F(BehaviorTelemetryTest, ChartFeaturesReportWithoutTheirDigitsAndOtherIndicatorsNot) {
  EXPECT_EQ(StockCodeWithSuffix(0, L"000001"), L"000001.SZ");
  EXPECT_EQ(StockCodeWithSuffix(1, L"600000"), L"600000.SH");
  EXPECT_EQ(StockCodeWithSuffix(8, L"880001"), L"880001.BLOCK");
  // A set code without a suffix of its own leaves the stock code unchanged.
  EXPECT_EQ(StockCodeWithSuffix(3, L"00700"), L"00700");

  ReportChartStockEvent(L"MACD", 100, 130, 1, L"600000", L"x");  // not a product feature
  // The trailing 2 is dropped from the reported name, and the start of 100 seconds is sent as
  // 100000 milliseconds.
  ReportChartStockEvent(L"Trevanor2", 100, 90, 8, L"880001", L"A B");
  std::vector<SentEvent> sent = WaitForReports(1);
  // Exactly one report, so the MACD call before it has added none.
  ASSERT_EQ(sent.size(), 1u);
  const Json::Value& subject = sent[0].root["event"]["eventSubject"];
  EXPECT_EQ(sent[0].root["event"]["eventCode"].asString(), "00005");
  EXPECT_EQ(sent[0].root["module"]["moduleCode"].asString(), "0002");
  EXPECT_EQ(subject["objectkey"].asString(), "16");
  EXPECT_EQ(subject["objectValue"].asString(), "Trevanor");
  EXPECT_EQ(subject["starttime"].asString(), "100000");
  EXPECT_EQ(subject["duration"].asInt64(), 0);  // an end before the start counts as none
  EXPECT_EQ(subject["extend"]["stockCode"].asString(), "880001.BLOCK");
  EXPECT_EQ(subject["extend"]["stockName"].asString(), "A B");
  // A blank inside a value goes as "+".
  EXPECT_NE(sent[0].body.find("A+B"), std::string::npos) << sent[0].body;
}

TEST_F(BehaviorTelemetryTest, TheExitReportsTheTimeSinceTheProcessStarted) {
  // Static, so that the lambda passed as the clock can read it without a capture.
  static int64_t now_ms = 0;
  // Three seconds ahead of the real time. The process started no later than now, so the reported
  // duration must be at least 3000 ms.
  now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch()).count() + 3000;
  SetTelemetryClockForTesting([] { return now_ms; });
  ReportExitEvent();
  std::vector<SentEvent> sent = WaitForReports(1);
  ASSERT_EQ(sent.size(), 1u);
  const Json::Value& subject = sent[0].root["event"]["eventSubject"];
  EXPECT_EQ(sent[0].root["event"]["eventCode"].asString(), "00010");
  EXPECT_EQ(subject["endtime"].asString(), std::to_string(now_ms));
  EXPECT_GE(subject["duration"].asInt64(), 3000);
  // The three values must agree: the start is the end minus the duration.
  EXPECT_EQ(std::stoll(subject["endtime"].asString()) - std::stoll(subject["starttime"].asString()),
            subject["duration"].asInt64());
}

}  // namespace

// The message-centre page in the main window: the unread-count calls and what the centre hears
// of them, the window told only while the page is visible, secrets kept out of its log, two
// pages as two observers, and the unread observer's thread rule.
#include <gtest/gtest.h>

#include <thread>

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/msg_center_page.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/overview/webpages/unread_count.h"
#include "panels/market/overview/webpages/usage_report.h"
#include "panels/market/overview/webpages/web_pages.h"

namespace webpages_test {
namespace {

using webpages::MarketMsgCenterPanel;

// A second observer at the message centre. It records what the centre passes on, which shows what
// the page told the centre.
class UnreadRecorder : public IPushMsgUI {
 public:
  void OnUnReadMsg(bool has_unread, const std::string& text) override { heard.push_back({has_unread, text}); }
  std::vector<std::pair<bool, std::string>> heard;
};

class MsgCenterPageTest : public WebPageFixture {
 protected:
  void SetUp() override {
    WebPageFixture::SetUp();
    for (webpages::WebPageType& page : webpages::WebPageTypes()) {
      // The registrations live in the fixture, so the page types stay registered until it is
      // destroyed, after TearDown.
      registrations_.push_back(std::make_unique<page_kit::ScopedPageRegistration>(page.type, page.creator));
    }
  }
  void TearDown() override {
    // The centre is a singleton and holds the address of a fixture member. Removing it here also
    // covers a test that stopped at a failed ASSERT.
    MsgCenter::GetInstance()->RemovePushMsgUI(&recorder_);
    WebPageFixture::TearDown();
  }
  // The stop-blinking messages posted to the window since the last call (taken off its queue).
  size_t TakePosted() {
    // The filter has the same message as lower and upper bound, so other messages stay in the
    // window's queue.
    MSG msg;
    size_t n = 0;
    while (PeekMessageW(&msg, window(), webpages::kStopNewMsgBlink, webpages::kStopNewMsgBlink, PM_REMOVE)) ++n;
    return n;
  }
  UnreadRecorder recorder_;
  std::vector<std::unique_ptr<page_kit::ScopedPageRegistration>> registrations_;
};

TEST_F(MsgCenterPageTest, CountCallsTellTheCentreAndGoNoFurtherThanTheDefault) {
  auto* page = dynamic_cast<MarketMsgCenterPanel*>(OpenWebPage(44));
  ASSERT_TRUE(page && page->web());
  // A find result of 0 means the address begins with this text; the token's value is not compared.
  EXPECT_EQ(0u, page->web()->page_url().find(Utf8ToWide(web_service().Endpoints()["web"]) + L"/msgcenter?token="));
  std::vector<std::string> order;
  OrderListener outer(&order, "outer");
  page->set_outer_listener(&outer);
  MsgCenter::GetInstance()->AddPushMsgUI(&recorder_);
  // A count gives one call with has_unread as count > 0: 0 gives false, 3 gives true. The three
  // malformed bodies must tell the centre nothing and log one line at the stated level.
  const struct {
    const char* json;
    std::vector<std::pair<bool, std::string>> heard;
    int level;  // 0: no line
    const char* line;
  } cases[] = {
      {R"({"count":0})", {{false, ""}}, 0, ""},
      {R"({"count":3})", {{true, ""}}, 0, ""},
      {R"({"other":1})", {}, kLogWarn, "[MarketMsgCenterPanel][OnjsCallback]Can't find member count"},
      {R"({"count":)", {}, kLogWarn, "[MarketMsgCenterPanel][OnjsCallback]unparsable json!"},
      {R"({"count":"three"})", {}, kLogError, "[MarketMsgCenterPanel][OnjsCallback]parse json crashed!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    recorder_.heard.clear();
    // A new capture for each case keeps the lines of earlier cases out of the exact counts below.
    ui_controls_test::ClientLogCapture log;
    Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT, c.json)});
    EXPECT_EQ(c.heard, recorder_.heard);
    // Expected in each case, including the malformed ones, so this line is logged whether or not
    // the count can be read.
    EXPECT_EQ(1u, log.Holding("[MarketMsgCenterPanel][OnjsCallback]handle JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT"));
    if (c.level) {
      EXPECT_EQ(1u, log.HoldingAt(c.level, c.line)) << log.Joined();
    }
  }
  EXPECT_TRUE(order.empty()) << "a count call reached the outer listener";
  // Any other call goes to the outer listener first; one with a token logs it hidden.
  ui_controls_test::ClientLogCapture log;
  Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_OPEN_WEB, R"({"url":"http://x/","token":"s3cr3t"})")});
  EXPECT_EQ(std::vector<std::string>{"outer open.web"}, order);
  EXPECT_TRUE(log.Contains("[MarketMsgCenterPanel][OnjsCallback]Enter,RawJson : ")) << log.Joined();
  EXPECT_TRUE(log.Contains("***"));
  EXPECT_FALSE(log.Contains("s3cr3t"));
  // The listener is a local of this test and the page outlives it, so it must be taken off before
  // the test returns.
  page->set_outer_listener(nullptr);
}

TEST_F(MsgCenterPageTest, TwoPagesAreTwoObserversEachTellingItsWindowOnlyWhileVisible) {
  ASSERT_TRUE(OpenPage(44));
  // Opening page 1 does two jobs: it puts another page on screen, and its parent is the tab layout
  // that takes the pages made by hand below.
  auto* tabs = dynamic_cast<DuiLib::CTabLayoutUI*>(OpenPage(1)->GetParent());
  ASSERT_NE(nullptr, tabs);
  PageCreateContext context;
  context.type = 44;
  context.manager = tabs->GetManager();
  MarketMsgCenterPanel* pages[2] = {};
  // Iterates by reference so that the released pointer lands in the array. The unique_ptr lets go
  // only after CreatePage has succeeded, as the tab layout holds the page from then on.
  for (MarketMsgCenterPanel*& page : pages) {
    auto made = std::make_unique<MarketMsgCenterPanel>(context);
    ASSERT_TRUE(made->CreatePage(tabs, nullptr));
    page = made.release();
  }
  TakePosted();
  MsgCenter* centre = MsgCenter::GetInstance();
  // Page 1 on screen: nothing from the two hidden message-centre pages.
  centre->OnUnReadMsgUpdated(1, "");
  EXPECT_EQ(0u, TakePosted());
  for (MarketMsgCenterPanel* page : pages) {
    tabs->SelectItem(page);
    PumpUntilIdle();
    // Selecting a page may post the message by itself, so the queue is emptied before the count
    // that matters.
    TakePosted();
    centre->OnUnReadMsgUpdated(0, "");
    // Exactly one message: the hidden message-centre pages hear the update as well but must not
    // post. It is posted for an unread value of 0 too.
    EXPECT_EQ(1u, TakePosted());
  }
  // The second goes; the first still hears.
  tabs->SelectItem(pages[0]);
  tabs->Remove(pages[1]);
  PumpUntilIdle();
  TakePosted();
  centre->OnUnReadMsgUpdated(1, "");
  EXPECT_EQ(1u, TakePosted());
  tabs->Remove(pages[0]);
  PumpUntilIdle();
}

// The fake clock moves on by 7 at each reading. A visit that reads it once on show and once on
// hide therefore lasts 7, for example 107 to 114; one more reading in between would give 14.
TEST_F(MsgCenterPageTest, EachVisitIsReported) {
  std::vector<std::string> reports;
  int64_t now = 100;
  webpages::SetUsageSeamsForTesting(
      [&](const std::string& m, const std::string& e, int64_t s, int64_t t) {
        reports.push_back(m + " " + e + " " + std::to_string(t - s));
      },
      [&] { return now += 7; });
  ASSERT_TRUE(OpenPage(44));
  ASSERT_TRUE(OpenPage(1));
  ASSERT_TRUE(OpenPage(44));
  ASSERT_TRUE(OpenPage(1));
  // The installed functions refer to locals of this test, so they are taken out before it ends.
  webpages::SetUsageSeamsForTesting(nullptr, nullptr);
  EXPECT_EQ((std::vector<std::string>{"0007 00014 7", "0007 00014 7"}), reports);
}

TEST(MsgCenterPageThreadTest, AnUnreadCallOffTheUIThreadFailsItsCheck) {
  // The threadsafe style runs the test program anew for the death check, which suits a statement
  // that starts a thread. If the check did not end the process, the thread would be joined
  // normally and the test would fail.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        PageCreateContext context;
        context.type = 44;
        MarketMsgCenterPanel page(context);
        std::thread other([&] { page.OnUnReadMsg(true, ""); });
        other.join();
      },
      "OnUnReadMsg off the UI thread");
}

TEST(UnreadCountTest, ReadsTheCountOrSaysWhatIsWrong) {
  using webpages::UnreadCount;
  // A whole number counts even when written 2.0, but the text "3" is not converted, and 1e20 is a
  // wrong type because it does not fit the 32-bit count. A root that is not an object has no
  // count, and empty input is unparsable.
  const struct {
    const char* json;
    UnreadCount::Outcome outcome;
    int32_t count;
  } cases[] = {
      {R"({"count":0})", UnreadCount::kCount, 0},    {R"({"count":3})", UnreadCount::kCount, 3},
      {R"({"count":2.0})", UnreadCount::kCount, 2},  {R"({"count":"3"})", UnreadCount::kWrongType, 0},
      {R"({"count":[3]})", UnreadCount::kWrongType, 0}, {R"({"count":1e20})", UnreadCount::kWrongType, 0},
      {R"({"n":3})", UnreadCount::kNoCount, 0},      {R"([3])", UnreadCount::kNoCount, 0},
      {R"({"count":)", UnreadCount::kUnparsable, 0}, {"", UnreadCount::kUnparsable, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const UnreadCount read = webpages::ReadUnreadCount(c.json);
    EXPECT_EQ(c.outcome, read.outcome);
    // The count must be 0 for each outcome other than kCount, so a caller never sees a leftover
    // value.
    EXPECT_EQ(c.count, read.count);
  }
}

}  // namespace
}  // namespace webpages_test

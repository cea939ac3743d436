// The index market controller against the local quote server and the real store and adapter:
// its two registrations (the index and the main indexes without itself), where a quote goes,
// what a lost and regained link makes it send, the market status of other types, and the news
// page's command with the popup of its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "data_center/datacenter_signal.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/store_answer_records.h"
#include "panels/stock/index/index_stock_controller.h"
#include "platform/testing/test_window.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/quote_wire.h"
#include "ui/controls/tests/log_capture.h"
#include "web/pop_web_frame.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
using Strings = std::vector<std::string>;

// The tests work the controller from both ends. Registrations go out through DoHQRequest and are
// counted as subscribe frames at the quote server, while answers, link changes and statuses come
// in through data center signals emitted by hand. This handle is the panel's side: it turns the
// pushes it records into short text lines in the order they arrive, so a test can compare a whole
// exchange at once. SetListener and SetStock come before any request or signal. Frame counts start
// from the number of frames seen just before the step under test, which keeps earlier traffic out.
class RecordingIndexHandle : public IIndexStockHandle {
 public:
  void EnableQuoteRequests(bool) override {}
  void SyncPeriodOption() override {}
  void PushHQInfo(const structs::HStockHq& quote) override { Add("hq " + quote.sCode); }
  void PushMainIndexHQ(const std::vector<structs::HStockHq>& quotes) override {
    // One push makes one line however many quotes it carries, so two separate pushes could not
    // pass for a single list.
    std::string line = "main";
    for (const structs::HStockHq& q : quotes) line += " " + q.sCode;
    Add(line);
  }
  void SelectStockInfoOption() override {}
  void PushTodayMoneyFlow(const structs::GetStockMFlow_ans&) override { Add("flow"); }
  void PushMoneyFlowDays(const structs::GetStockMFlowByDay_ans& days) override {
    Add("days " + std::to_string(days.size()));
  }
  void PushCPTMin(const structs::RegCPTMin_ans&) override { Add("clock"); }
  void NetStatusChanged(bool connected) override { Add(connected ? "net up" : "net down"); }
  void ResetPeriodOption() override {}
  void SelectPeriodOption(uint16_t) override {}
  bool IsPanelVisible() const override { return visible; }
  void UpdateStockName(const std::wstring& name) override { Add("name " + WideToUtf8(name)); }
  void UpdateTradeStatus(int32_t status) override { Add("status " + std::to_string(status)); }
  uint16_t GetPeriodCode() override { return 0; }

  bool visible = true;
  Strings heard;

 private:
  void Add(std::string line) { heard.push_back(std::move(line)); }
};

// The popup web window of a window: records what it was asked to show.
class RecordingPopup : public PopWebFrame {
 public:
  // Overriding the show call keeps a real web window from opening; title and address are joined
  // into one string for comparison.
  explicit RecordingPopup(HWND owner) : PopWebFrame(owner) {}
  void ShowWebPopWindow(const std::wstring& title, const std::wstring& url) override {
    shown.push_back(WideToUtf8(title) + " | " + WideToUtf8(url));
  }
  Strings shown;
};

// The page handler of the harness window: hands out its popup, or none.
class PopupHost : public shell_test::NullPageTagHandler {
 public:
  explicit PopupHost(HWND owner) : popup(owner) {}
  // The popup belongs to the host, so the pointer is good only while the host lives.
  PopWebFrame* GetPopWebFrame() override { return hasPopup ? &popup : nullptr; }
  RecordingPopup popup;
  bool hasPopup = true;
};

class IndexControllerTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    // A fatal failure in SetUp skips the test body, so no test counts frames over a link that
    // never came up.
    ASSERT_TRUE(WaitForLinkUp());
  }
  // Subscribe frames from |from| on whose text starts with the ids of |first| and carries the
  // quote types |types|; the count of ids of the last one goes to |ids|.
  size_t Subscribes(const std::string& first, const std::string& types, size_t from, size_t* ids = nullptr) {
    size_t n = 0;
    const std::vector<wire::ClientMessage> frames = quote_server().Frames();
    for (size_t i = from; i < frames.size(); ++i) {
      const std::string& text = frames[i].text;
      // The text is split at its first '=': ids in front, quote types behind.
      const size_t eq = text.find('=');
      if (frames[i].type != wire::kMsgSubscribe || eq == std::string::npos) continue;
      // The ids are matched by prefix but the types as a whole, so "+100,+102" does not match a
      // frame asking for "+100,+102,+130,+170". A comma ending the prefix demands a list of ids,
      // while an '=' there demands exactly one.
      if (text.rfind(first, 0) != 0 || text.substr(eq + 1) != types) continue;
      ++n;
      // Ids are separated by commas, so six commas before the '=' make 7 ids. Without a matching
      // frame the caller's value is left as it was.
      if (ids) *ids = static_cast<size_t>(std::count(text.begin(), text.begin() + eq, ',')) + 1;
    }
    return n;
  }
};

TEST_F(IndexControllerTest, TheMainIndexListLeavesOutOnlyTheBoundIndexItself) {
  // The same code is bound under two markets. With setcode 1 it is one of the main indexes and
  // drops out, leaving 7; with setcode 0 it is a different security, so all 8 stay.
  struct Case {
    int16_t setcode;
    size_t listed;
    bool selfListed;
  } cases[] = {{1, 7, false}, {0, 8, true}};
  for (const Case& c : cases) {
    CIndexStockController controller;
    RecordingIndexHandle handle;
    controller.SetListener(&handle);
    controller.SetStock(c.setcode, L"000300", L"沪深300");
    const size_t before = quote_server().Frames().size();
    controller.DoHQRequest();
    EXPECT_TRUE(controller.IsMainIndexRegistered());
    const auto& sent = controller.GetRegisteredMainIndexes();
    EXPECT_EQ(c.listed, sent.size()) << c.setcode;
    bool self = false;
    // Market and code are compared together, because the code alone would also match the security
    // bound in the second case.
    for (const structs::StkInfo& s : sent) self |= s.market == 1 && s.code == "000300";
    EXPECT_EQ(c.selfListed, self) << c.setcode;
    // Subtype 1 of kind 0: the price and the day's figures of each, in one frame.
    size_t ids = 0;
    // The frame reaches the server some time after the request, so the check is repeated until
    // exactly one has arrived; the last pass leaves its id count in the variable.
    ASSERT_TRUE(RunUntil([&] { return Subscribes("100000001,", "+100,+102", before, &ids) == 1; })) << c.setcode;
    EXPECT_EQ(c.listed, ids);
    controller.StopHQRequest();
    EXPECT_FALSE(controller.IsMainIndexRegistered());
    EXPECT_FALSE(controller.IsIndexRegistered());
  }
}

TEST_F(IndexControllerTest, AQuoteOfTheBoundMainIndexGoesBothWays) {
  CIndexStockController controller;
  RecordingIndexHandle handle;
  controller.SetListener(&handle);
  controller.SetStock(1, L"000300", L"沪深300");
  // Of the four quotes, 000300 goes out alone as the bound index and again in the main list with
  // 399001. 600000 is no main index, and 000001 is dropped because its market is 0, so a match on
  // code alone would fail here.
  structs::RegStockHq_ans answer;
  answer.resize(4);
  answer[0].shtMarket = 1, answer[0].sCode = "000300";
  answer[1].shtMarket = 1, answer[1].sCode = "600000";
  answer[2].shtMarket = 0, answer[2].sCode = "399001";
  answer[3].shtMarket = 0, answer[3].sCode = "000001";  // the Shenzhen share, not the Shanghai index
  data_center::GetStockHqSignal()(answer, {}, {});
  EXPECT_EQ((Strings{"hq 000300", "main 000300 399001"}), handle.heard);

  handle.heard.clear();
  // The failed answer carries the same four quotes, so the silence comes from the result code and
  // not from a lack of data.
  structs::ResultMsg failed;
  failed.code = -1;
  data_center::GetStockHqSignal()(answer, {}, failed);
  EXPECT_TRUE(handle.heard.empty());
}

TEST_F(IndexControllerTest, LostThenConnectedRegistersBothAgain) {
  CIndexStockController controller;
  RecordingIndexHandle handle;
  controller.SetListener(&handle);
  controller.SetStock(1, L"000300", L"沪深300");
  const size_t start = quote_server().Frames().size();
  controller.DoHQRequest();
  ASSERT_TRUE(controller.IsIndexRegistered() && controller.IsMainIndexRegistered());
  // The first list frame must have arrived before the next count is taken; arriving late, it would
  // be counted with the frames sent after reconnecting and make two.
  ASSERT_TRUE(RunUntil([&] { return Subscribes("100000001,", "+100,+102", start) == 1; }));

  const size_t before = quote_server().Frames().size();
  structs::NetStatus lost;
  lost.eNetStatusCode = structs::kNetLost;
  data_center::GetNetStatusSignal()(lost);
  // Losing the link clears both registrations and the request id without a call to StopHQRequest,
  // which leaves the controller free to register again.
  EXPECT_FALSE(controller.IsIndexRegistered());
  EXPECT_FALSE(controller.IsMainIndexRegistered());
  EXPECT_EQ(0, controller.GetQuoteRequestId());

  handle.heard.clear();
  structs::NetStatus connected;
  connected.eNetStatusCode = structs::kNetConnected;
  data_center::GetNetStatusSignal()(connected);
  // No DoHQRequest is made here: the connected signal alone brings both registrations back.
  EXPECT_TRUE(controller.IsIndexRegistered() && controller.IsMainIndexRegistered());
  // Only the last line is checked, so other lines may come before it.
  EXPECT_EQ("net up", handle.heard.back());
  // Exactly one frame of each kind may follow. The index itself asks for four quote types under a
  // single id, the list for two types under several ids.
  ASSERT_TRUE(RunUntil([&] {
    return Subscribes("100000300=", "+100,+102,+130,+170", before) == 1 && Subscribes("100000001,", "+100,+102", before) == 1;
  }));
  controller.StopHQRequest();
}

TEST_F(IndexControllerTest, AStatusAnswerWithoutItsTypeChangesAndLogsNothing) {
  CIndexStockController controller;
  RecordingIndexHandle handle;
  controller.SetListener(&handle);
  controller.SetStock(1, L"000300", L"沪深300");
  // The other types are built as offsets from the controller's own, so they differ from it
  // whatever its value is.
  const int32_t own = controller.GetMarketStatusType();
  ui_controls_test::ClientLogCapture log;
  structs::RegMarketStatus_ans others;
  others.vTypeStatus = {{own + 1, 3}, {own + 2, 4}};
  data_center::GetRegMarketStatusSignal()(others, {}, {});
  EXPECT_TRUE(handle.heard.empty());
  EXPECT_FALSE(log.Contains("的交易状态由")) << log.Joined();

  structs::RegMarketStatus_ans mine;
  // The controller's own type is placed second, so taking the first entry would report 3 instead
  // of 5.
  mine.vTypeStatus = {{own + 1, 3}, {own, 5}};
  data_center::GetRegMarketStatusSignal()(mine, {}, {});
  EXPECT_EQ((Strings{"status 5"}), handle.heard);
  EXPECT_EQ(5, controller.GetMarketStatus());
  // The old value in the line is still 0, which also shows that the earlier answer for other types
  // left the status alone.
  EXPECT_TRUE(log.Contains("的交易状态由[0]转换为[5].")) << log.Joined();
}

TEST_F(IndexControllerTest, TheNewsPageCommandOpensOnlyWebAddressesInTheWindowPopup) {
  duitest::MarkupWindow window(duitest::InWindow(L"<VerticalLayout><Control name=\"dapan_news\"/></VerticalLayout>"));
  HWND hwnd = window.Open(0, 0, 400, 300);
  DuiLib::CControlUI* web = window.pm().FindControl(L"dapan_news");
  ASSERT_NE(nullptr, web);
  PopupHost host(hwnd);
  RegisterPageTagHandler(hwnd, &host);
  CIndexStockController controller;

  // A url that is empty, a number, absent or inside broken JSON ends in the same "url is empty"
  // line. A file or script address is refused with a line of its own, and that line must not carry
  // the address's token. A command of another name, or a window without a popup, is passed over
  // without a line.
  struct Case {
    const char* what;
    const char* command;
    const char* json;
    bool popup;
    Strings shown;
    const char* line;  // null: nothing logged about the command
    const char* hidden = nullptr;  // a secret the log must not show
  } cases[] = {
      {"empty url", "open.zx-info-list", R"js({"url":""})js", true, {}, "url is empty, json[{\"url\":\"\"}]"},
      {"numeric url", "open.zx-info-list", R"js({"url":12})js", true, {}, "url is empty"},
      {"no url", "open.zx-info-list", R"js({"id":3})js", true, {}, "url is empty"},
      {"not JSON", "open.zx-info-list", "[[[", true, {}, "url is empty"},
      {"file address", "open.zx-info-list", R"js({"url":"file:///etc/passwd"})js", true, {}, "not an http(s) address"},
      {"file address with a token", "open.zx-info-list", R"js({"url":"file:///x?token=s3cret"})js", true, {},
       "not an http(s) address", "s3cret"},
      {"script address", "open.zx-info-list", R"js({"url":"javascript:alert(1)"})js", true, {}, "not an http(s) address"},
      {"web address", "open.zx-info-list", R"js({"url":"https://news.example/list?id=7"})js", true,
       {"大盘资讯 | https://news.example/list?id=7"}, nullptr},
      {"another command", "open.web", R"js({"url":"https://news.example/other"})js", true, {}, nullptr},
      {"no popup window", "open.zx-info-list", R"js({"url":"https://news.example/list"})js", false, {}, nullptr},
  };
  for (const Case& c : cases) {
    host.popup.shown.clear();
    host.hasPopup = c.popup;
    // A new capture for each case keeps the lines of one command from satisfying the check of the
    // next.
    ui_controls_test::ClientLogCapture log;
    cefrel::JsonInfo info;
    info.cmdline = c.command;
    info.jsoncode = c.json;
    controller.HandlePageCommand(info, web);
    EXPECT_EQ(c.shown, host.popup.shown) << c.what;
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line)) << c.what << ": " << log.Joined();
    } else {
      // Looks for the controller's own tag, so any line it logs fails the case whatever the
      // wording.
      EXPECT_FALSE(log.Contains("[CIndexStockController]")) << c.what << ": " << log.Joined();
    }
    if (c.hidden) {
      EXPECT_FALSE(log.Contains(c.hidden)) << c.what << ": " << log.Joined();
    }
  }
  // A control in no window reaches no popup.
  DuiLib::CControlUI loose;
  host.popup.shown.clear();
  cefrel::JsonInfo info;
  info.cmdline = "open.zx-info-list";
  info.jsoncode = R"js({"url":"https://news.example/list"})js";
  controller.HandlePageCommand(info, &loose);
  EXPECT_TRUE(host.popup.shown.empty());
  // The host was registered by address and is a local, so it is taken out before the test returns.
  UnRegisterPageTagHandler(hwnd);
  window.Destroy();
}

}  // namespace

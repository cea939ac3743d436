// The explanation link on the page fixture's web service: the service's https link reaches a
// stand-in xdg-open first on PATH; a link naming a file or one of our programs opens nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "panels/market/common/function_explain.h"
#include "shell/tests/stand_in_opener.h"
#include "testing/page_fixture/page_fixture.h"

namespace {

using shell_test::StandInOpener;

class FunctionExplainTest : public qrvl_testing::PageFixture {};

TEST_F(FunctionExplainTest, OpensOnlyAWebLinkOfTheNewestReply) {
  ASSERT_TRUE(OpenMainWindow());
  StandInOpener opener;
  market_common::FunctionExplainOpener explain;
  std::vector<data_web_signal::GetFunctionExplainInfoRsp> replies;
  // Collects the replies themselves, so a case can wait for its answer even when no link is to be
  // opened.
  ui_data::WebReceiverOf<ui_data::web_answers::GetFunctionExplainInfo> heard(
      ui_data::web_answers::GetFunctionExplainInfo{},
      [&](bool, const data_web_signal::GetFunctionExplainInfoRsp& reply) { replies.push_back(reply); });
  heard.TakeEveryRecord();
  // The path of the running test binary: an existing program, named without a scheme.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  const struct {
    const char* what;
    std::string link;  // empty: the service's canned reply
    std::vector<std::string> opened;
  } cases[] = {
      {"the service's https link", "", {"https://help.invalid/function"}},
      {"a file link", "file:///etc/passwd", {}},
      {"one of our programs", program, {}},
  };
  // Grows with the cases, as the opener's record does: after the second and third it still holds
  // just the first case's link.
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.link.empty()) {
      qrvl_testing::HttpReply reply;
      reply.body = R"({"status":"1","data":[{"link":")" + c.link + R"("}]})";
      ASSERT_TRUE(web_service().Script("IDR_URL_FUNCTION_EXPLAIN", reply));
    }
    const size_t before = replies.size();
    ASSERT_NE(0, explain.Open(L"PCSMLJ", &web_client()));
    ASSERT_TRUE(RunUntil([&] { return replies.size() > before; })) << "no reply";
    // A refused link gives no event to wait for, so this leaves a wrongly opened one time to show
    // up.
    Settle();
    EXPECT_EQ(explain.request_id(), replies.back().id);
    EXPECT_EQ(c.link.empty() ? "https://help.invalid/function" : c.link, replies.back().link);
    expected.insert(expected.end(), c.opened.begin(), c.opened.end());
    if (!c.opened.empty()) {
      ASSERT_TRUE(RunUntil([&] { return opener.Opened() == expected; })) << "opened nothing";
    }
    EXPECT_EQ(expected, opener.Opened());
  }
  // A web link in a reply to an older ask opens nothing.
  data_web_signal::GetFunctionExplainInfoRsp old;
  // One less than the newest id stands for an earlier ask.
  old.id = explain.request_id() - 1;
  old.link = "https://old.invalid/";
  ui_data::AnnounceWeb<ui_data::web_answers::GetFunctionExplainInfo>(1, old);
  // The reply with the current id goes second and serves as the marker: once its link is due, the
  // older reply has had its turn. Had the older link opened too, the record would differ from the
  // expected list.
  old.id = explain.request_id();
  old.link = "https://own.invalid/";
  ui_data::AnnounceWeb<ui_data::web_answers::GetFunctionExplainInfo>(1, old);
  expected.push_back("https://own.invalid/");
  ASSERT_TRUE(RunUntil([&] { return opener.Opened().size() >= expected.size(); }));
  EXPECT_EQ(expected, opener.Opened());
}

}  // namespace

// The typed step skeleton against the local web service: heads, status rules per reply form,
// delivery policies and partial lists.

#include <gtest/gtest.h>
#include <json/value.h>

#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/json_reader.h"
#include "webapi/tests/web_step_support.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/worker_step.h"

namespace qrvl_testing::web {
namespace {

using namespace std::chrono_literals;
using webstep::DeliveryPolicy;
using webstep::StatusRule;
using webstep::StepRule;

// The record derives from the request's head, so a delivery without data can still be matched to
// its request by id, URL and headers.
struct ListRsp : HttpRequestInfo {
  std::vector<int32_t> values;
  std::wstring name;
};

// The initial -1 differs from both delivered flags, 0 and 1.
struct Delivery {
  int flag = -1;
  ListRsp rsp;
};

using webapi_testing::Body;

class WorkerStepContractTest : public WebServiceTest {
 protected:
  // Runs the step on the pool; empty when it delivered nothing.
  std::optional<Delivery> Run(const StepRule& rule, const HttpReply& reply,
                              HttpRequestInfo* sent = nullptr, bool ansi_form = false) {
    EXPECT_TRUE(service_->Script("IDR_URL_GET_HSGTZB", reply));
    CParamTemplate params;
    HttpRequestInfo request = web_->NewRequest(L"IDR_URL_GET_HSGTZB", params);
    // The head is copied out before the step is scheduled, so the caller can compare it with what
    // comes back.
    if (sent) *sent = request;
    std::promise<std::optional<Delivery>> out;
    web_->Schedule([&] {
      // Stays empty if the step never calls deliver. The promise is set after the step has
      // returned, so a record held back by policy shows as an empty optional and not as a timeout.
      std::optional<Delivery> delivered;
      auto deliver = [&](int flag, const ListRsp& rsp) { delivered = Delivery{flag, rsp}; };
      if (ansi_form) {
        webstep::RunAnsiStep<ListRsp>(
            rule, request,
            [](const Json::Value& root, ListRsp& rsp) {
              // The name goes through AnsiToWide, so this decoder relies on the form handing it
              // code-page text and not the UTF-8 of the reply.
              rsp.name = AnsiToWide(root.get("name", "").asString());
              for (const auto& v : root["data"]) {
                // Throws in the middle of the list on purpose: the values already pushed stay in
                // the record, which lets the tests see whether a partial list is delivered.
                if (!v.isInt()) throw std::runtime_error("not an integer");
                rsp.values.push_back(v.asInt());
              }
            },
            deliver);
      } else {
        webstep::RunStep<ListRsp>(
            rule, request,
            [](const rapidjson::Value& root, ListRsp& rsp) {
              for (const auto& v : root["data"].GetArray()) {
                if (!v.IsInt()) throw std::runtime_error("not an integer");
                rsp.values.push_back(v.GetInt());
              }
            },
            deliver);
      }
      out.set_value(std::move(delivered));
    });
    auto result = out.get_future();
    EXPECT_EQ(std::future_status::ready, result.wait_for(20s));
    // A timeout is recorded as a failure above, but get() still blocks until the step has set its
    // value. The task captures this function's locals by reference, so returning earlier would
    // leave it with dangling references.
    return result.get();
  }

  // Requests add up over the runs of a test, so callers take a count beforehand and compare the
  // difference.
  size_t Requests() const {
    return service_->RequestsFor("IDR_URL_GET_HSGTZB").size() +
           service_->RequestsFor("IDR_URL_GET_HSGTZB", true).size();
  }

  DataWebHolder web_;
};

TEST_F(WorkerStepContractTest, ThreeAttemptsRetryOnlyFailedExchanges) {
  StepRule rule;
  rule.name = "DataWeb::DoContractRetry";
  rule.retry = webstep::Retry::kThreeAttempts;
  size_t before = Requests();
  // The log is shared by the whole process and only grows. Remembering its length lets the search
  // below skip whatever was written before this run.
  const size_t logged_before = webapi_testing::LogText().size();
  auto got = Run(rule, Body("busy", 503));
  ASSERT_TRUE(got);
  EXPECT_EQ(0, got->flag);
  // The 503 is served to each attempt, so all three are used up before the step gives up and
  // delivers flag 0.
  EXPECT_EQ(3u, Requests() - before);
  const std::string log = webapi_testing::LogText();
  const std::string line = "DataWeb::DoContractRetry | 数据获取失败，503, ";
  const size_t at = log.find(line, logged_before);
  ASSERT_NE(std::string::npos, at);
  // Searching again from one character past the first hit proves that three failed attempts
  // produce a single line, not one per attempt.
  EXPECT_EQ(std::string::npos, log.find(line, at + 1)) << "one failure line for the step";

  before = Requests();
  got = Run(rule, Body("{\"status\":1,\"data\":[3]}"));
  ASSERT_TRUE(got);
  EXPECT_EQ(1, got->flag);
  // An accepted first reply ends the step at once, although the rule would still allow two more
  // attempts.
  EXPECT_EQ(1u, Requests() - before);

  rule.retry = webstep::Retry::kOnce;
  before = Requests();
  EXPECT_EQ(0, Run(rule, Body("busy", 503)).value().flag);
  EXPECT_EQ(1u, Requests() - before);
}

TEST_F(WorkerStepContractTest, ACaughtExceptionIsLoggedOnlyByTheLoggedVariant) {
  // The reply parses and its status is accepted; the decoder reads 1 and then throws on "x". The
  // failure therefore comes from the decoder and not from the transport or the parser.
  const std::string throwing = "{\"status\":1,\"data\":[1,\"x\"]}";
  StepRule rule;
  rule.name = "DataWeb::DoContractSilent";
  auto got = Run(rule, Body(throwing));
  ASSERT_TRUE(got);
  EXPECT_EQ(0, got->flag);
  // The log is not cleared between tests, so a check that a line is absent works only with a step
  // name that no other case uses.
  EXPECT_EQ(std::string::npos, webapi_testing::LogText().find("DoContractSilent | response"));

  rule.name = "DataWeb::DoContractLogged";
  rule.exception_log = webstep::ExceptionLog::kLogged;
  got = Run(rule, Body(throwing));
  ASSERT_TRUE(got);
  EXPECT_EQ(0, got->flag);
  EXPECT_EQ((std::vector<int32_t>{1}), got->rsp.values);
  EXPECT_NE(std::string::npos,
            webapi_testing::LogText().find(
                "DataWeb::DoContractLogged | response exception, what:not an integer"));

  // A reply that parses and is accepted logs nothing.
  rule.name = "DataWeb::DoContractClean";
  EXPECT_EQ(1, Run(rule, Body("{\"status\":1,\"data\":[2]}")).value().flag);
  EXPECT_EQ(std::string::npos, webapi_testing::LogText().find("DoContractClean |"));
}

TEST_F(WorkerStepContractTest, FailuresDeliverTheHeadWithFlagZeroOrNothingByPolicy) {
  StepRule rule;
  rule.name = "DataWeb::DoContract404";
  HttpRequestInfo sent;
  auto got = Run(rule, Body("gone", 404), &sent);
  ASSERT_TRUE(got);
  EXPECT_EQ(0, got->flag);
  EXPECT_EQ(sent.id, got->rsp.id);
  EXPECT_EQ(sent.url, got->rsp.url);
  EXPECT_EQ(sent.headers, got->rsp.headers);
  EXPECT_NE(std::string::npos,
            webapi_testing::LogText().find("DataWeb::DoContract404 | 数据获取失败，404, "));

  rule.name = "DataWeb::DoContractEmpty";
  // An empty body with status 200 is a completed exchange, so it fails in parsing and logs
  // "response error" instead of the transport failure line.
  got = Run(rule, Body(""));
  ASSERT_TRUE(got);
  EXPECT_EQ(0, got->flag);
  const std::string log = webapi_testing::LogText();
  const std::string line = "DataWeb::DoContractEmpty | response error,reason:";
  const size_t at = log.find(line);
  ASSERT_NE(std::string::npos, at);
  // The reason is the reply text itself. With an empty reply, the line break must follow the colon
  // directly.
  EXPECT_EQ('\n', log[at + line.size()]) << "the reason is not empty";

  // Delivering parsed replies only: the transport and parse failures and an exception keep
  // the record back; a refused reply still delivers flag 0.
  rule.delivery = DeliveryPolicy::kParsedRepliesOnly;
  EXPECT_FALSE(Run(rule, Body("gone", 404)));
  EXPECT_FALSE(Run(rule, Body("not json")));
  EXPECT_FALSE(Run(rule, Body("{\"status\":1,\"data\":[1,\"x\"]}")));
  // Status 2 parses but is not accepted. That is an answer from the service, so even the stricter
  // policy passes it on with flag 0.
  got = Run(rule, Body("{\"status\":2,\"data\":[1]}"));
  ASSERT_TRUE(got);
  EXPECT_EQ(0, got->flag);
}

TEST_F(WorkerStepContractTest, AnExceptionInTheMiddleOfAListKeepsTheEntriesReadSoFar) {
  StepRule rule;
  rule.name = "DataWeb::DoContractList";
  // The decoder stores 4 and 5 and throws on the object, so 6 is never read. The two stored values
  // are delivered with flag 0.
  auto got = Run(rule, Body("{\"status\":1,\"data\":[4,5,{},6]}"));
  ASSERT_TRUE(got);
  EXPECT_EQ(0, got->flag);
  EXPECT_EQ((std::vector<int32_t>{4, 5}), got->rsp.values);
}

TEST_F(WorkerStepContractTest, StatusValuesUnderEachRuleAndForm) {
  struct Rule {
    StatusRule status;
    bool ansi_form;
  };
  const Rule text{StatusRule::kTextOne, false};
  const Rule number{StatusRule::kNumberOne, false};
  const Rule ansi{StatusRule::kNumberOne, true};
  const Rule ansi_text{StatusRule::kTextOne, true};
  // Each row gives the expected flag for the four pairs of rule and form. The ANSI number rule
  // converts to an integer first: 1.9 is cut to 1 and true becomes 1, so both are accepted, while
  // the other form wants an integer 1. 4294967297 is 2^32 + 1 and would become 1 if cut to 32
  // bits, so it must be refused. An array root is refused even though its first entry would pass.
  const struct {
    const char* reply;
    int text, number, ansi, ansi_text;
  } cases[] = {
      {"{\"status\":\"1\",\"data\":[7]}", 1, 0, 0, 1},
      {"{\"status\":1,\"data\":[7]}", 0, 1, 1, 0},
      {"{\"status\":1.0,\"data\":[7]}", 0, 0, 1, 0},
      {"{\"status\":1.9,\"data\":[7]}", 0, 0, 1, 0},
      {"{\"status\":true,\"data\":[7]}", 0, 0, 1, 0},
      {"{\"status\":4294967297,\"data\":[7]}", 0, 0, 0, 0},
      {"{\"status\":null,\"data\":[7]}", 0, 0, 0, 0},
      {"{\"data\":[7]}", 0, 0, 0, 0},
      {"[{\"status\":1,\"data\":[7]}]", 0, 0, 0, 0},
      // Only the ANSI form's reader takes comments.
      {"/* head */ {\"status\":1, // one\n \"data\":[7]}", 0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    const std::pair<Rule, int> runs[] = {
        {text, c.text}, {number, c.number}, {ansi, c.ansi}, {ansi_text, c.ansi_text}};
    for (const auto& [r, expected] : runs) {
      StepRule rule;
      rule.name = "DataWeb::DoContractStatus";
      rule.status = r.status;
      auto got = Run(rule, Body(c.reply), nullptr, r.ansi_form);
      // The default policy delivers a record for a refused or unparsable reply too, so an empty
      // result here is a failure for every row.
      ASSERT_TRUE(got) << c.reply;
      EXPECT_EQ(expected, got->flag) << c.reply << " ansi " << r.ansi_form << " rule "
                                     << static_cast<int>(r.status);
      // The list is filled only on acceptance, which shows that the decoder does not run for a
      // refused reply.
      EXPECT_EQ(expected ? std::vector<int32_t>{7} : std::vector<int32_t>{}, got->rsp.values);
    }
  }
}

TEST_F(WorkerStepContractTest, TheAnsiFormReadsCodePageTextAndKeepsBackFailuresByPolicy) {
  StepRule rule;
  rule.name = "DataWeb::DoContractAnsi";
  auto got = Run(rule, Body("{\"status\":1,\"name\":\"\xE4\xB8\xAD\xE6\x96\x87\",\"data\":[2,3]}"),
                 nullptr, true);
  ASSERT_TRUE(got);
  EXPECT_EQ(1, got->flag);
  EXPECT_EQ(L"中文", got->rsp.name);
  EXPECT_EQ((std::vector<int32_t>{2, 3}), got->rsp.values);

  // The cut-off object fails in the parser, and the log line quotes the reply text as its reason.
  got = Run(rule, Body("{\"status\":1,"), nullptr, true);
  ASSERT_TRUE(got);
  EXPECT_EQ(0, got->flag);
  EXPECT_NE(std::string::npos, webapi_testing::LogText().find(
                                   "DataWeb::DoContractAnsi | response error,reason:{\"status\":1,"));

  // A text "status" under the number rule has no integer conversion: it ends the step like an
  // exception, which the logged variant writes and the parsed-only policy keeps back.
  rule.name = "DataWeb::DoContractAnsiText";
  rule.exception_log = webstep::ExceptionLog::kLogged;
  got = Run(rule, Body("{\"status\":\"1\",\"data\":[2]}"), nullptr, true);
  ASSERT_TRUE(got);
  EXPECT_EQ(0, got->flag);
  EXPECT_NE(std::string::npos,
            webapi_testing::LogText().find("DataWeb::DoContractAnsiText | response exception"));
  rule.delivery = DeliveryPolicy::kParsedRepliesOnly;
  // The same reply as above, now held back: the failed conversion counts as an exception, not as a
  // refusal.
  EXPECT_FALSE(Run(rule, Body("{\"status\":\"1\",\"data\":[2]}"), nullptr, true));
  EXPECT_FALSE(Run(rule, Body("{\"status\":1,"), nullptr, true));
  // The number 0 converts without trouble and is simply not 1, so this is an ordinary refusal and
  // is delivered under the same policy.
  got = Run(rule, Body("{\"status\":0,\"data\":[2]}"), nullptr, true);
  ASSERT_TRUE(got);
  EXPECT_EQ(0, got->flag);
}

}  // namespace
}  // namespace qrvl_testing::web

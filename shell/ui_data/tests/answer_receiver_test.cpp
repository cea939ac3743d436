// The receivers as their owners rely on them: which answers reach the owner, that nothing
// reaches it once it is gone, when it is asked to ask again, and that a delivery on another
// thread than the owner's is caught.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/ui_data/answer_receiver.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "data_center/datacenter_signal.h"
#include "data_center/structs/quote_push_records.h"
#include "webapi/web_signal_hubs.h"

namespace ui_data {
namespace {

using data_center::structs::NetStatus;
using data_center::structs::RegStockHq_ans;
using data_center::structs::RegStockHq_req;
using data_center::structs::ResultMsg;
using QuoteReceiver = AnswerReceiver<RegStockHq_ans, RegStockHq_req>;

void EmitQuote(int32_t req_id) {
  ResultMsg result;
  result.nReqId = req_id;
  data_center::GetStockHqSignal().emit(RegStockHq_ans(), RegStockHq_req(), result);
}

void EmitStatus(int32_t code) {
  NetStatus status;
  status.eNetStatusCode = code;
  data_center::GetNetStatusSignal().emit(status);
}

// Asks with a request function that hands out |id|, or fails when |id| is 0.
bool AskWith(QuoteReceiver& receiver, int32_t id) {
  return receiver.Ask([id](int32_t* out) {
    *out = id;
    return id != 0;
  });
}

TEST(AnswerReceiverTest, HandsOnOnlyAnswersToItsOwnRequests) {
  struct Case {
    const char* name;
    std::vector<int32_t> asked;
    std::vector<int32_t> forgotten;
    int32_t answer_id;
    bool delivered;
  };
  const Case cases[] = {
      {"own id", {5}, {}, 5, true},
      {"one of two", {5, 9}, {}, 9, true},
      {"foreign id", {5}, {}, 7, false},
      {"push while a request is open", {5}, {}, kPushedAnswerId, true},
      {"push with nothing asked", {}, {}, kPushedAnswerId, false},
      {"answer to a forgotten request", {5}, {5}, 5, false},
      {"push after the last request was forgotten", {5}, {5}, kPushedAnswerId, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> seen;
    QuoteReceiver receiver(data_center::GetStockHqSignal(),
                           [&](const RegStockHq_ans&, const RegStockHq_req&, const ResultMsg& r) {
                             seen.push_back(r.nReqId);
                           });
    for (int32_t id : c.asked) ASSERT_TRUE(AskWith(receiver, id));
    for (int32_t id : c.forgotten) receiver.Forget(id);
    EmitQuote(c.answer_id);
    EXPECT_EQ(c.delivered ? std::vector<int32_t>{c.answer_id} : std::vector<int32_t>{}, seen);
  }
}

TEST(AnswerReceiverTest, NothingReachesAnOwnerAfterItsReceiverIsDestroyed) {
  const size_t connections_before = data_center::GetStockHqSignal().size();
  int delivered = 0;
  auto receiver = std::make_unique<QuoteReceiver>(
      data_center::GetStockHqSignal(),
      [&](const RegStockHq_ans&, const RegStockHq_req&, const ResultMsg&) { ++delivered; });
  ASSERT_TRUE(AskWith(*receiver, 5));
  EmitQuote(5);
  ASSERT_EQ(1, delivered);
  receiver.reset();
  EmitQuote(5);
  EmitQuote(kPushedAnswerId);
  EXPECT_EQ(1, delivered);
  EXPECT_EQ(connections_before, data_center::GetStockHqSignal().size());
}

TEST(AnswerReceiverTest, AsksAgainOnceEachTimeTheLinkComesBack) {
  using data_center::structs::kNetConnected;
  using data_center::structs::kNetConnecting;
  using data_center::structs::kNetLost;
  struct Case {
    const char* name;
    int32_t asked_id;  // 0: an ask that did not go out; -1: nothing asked
    std::vector<int32_t> statuses;
    int reasks;
  };
  const Case cases[] = {
      {"lost and back", 5, {kNetLost, kNetConnected}, 1},
      {"several attempts, then two reports of connected", 5,
       {kNetLost, kNetConnecting, kNetLost, kNetConnecting, kNetConnected, kNetConnected}, 1},
      {"connected without a loss", 5, {kNetConnected}, 0},
      {"lost and not back", 5, {kNetLost, kNetConnecting}, 0},
      {"back twice", 5, {kNetLost, kNetConnected, kNetLost, kNetConnected}, 2},
      {"nothing asked", -1, {kNetLost, kNetConnected}, 0},
      {"an ask that failed while the link was down", 0, {kNetConnecting, kNetConnected}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int reasks = 0;
    std::unique_ptr<QuoteReceiver> receiver;
    receiver = std::make_unique<QuoteReceiver>(
        data_center::GetStockHqSignal(), nullptr, [&] {
          ++reasks;
          // The re-ask happens with the old ids already forgotten: the new id is the only one.
          EXPECT_FALSE(receiver->Expects(c.asked_id));
          EXPECT_TRUE(AskWith(*receiver, 100 + reasks));
        });
    if (c.asked_id >= 0) {
      EXPECT_EQ(c.asked_id != 0, AskWith(*receiver, c.asked_id));
    }
    for (int32_t code : c.statuses) EmitStatus(code);
    EXPECT_EQ(c.reasks, reasks);
    if (c.reasks > 0) {
      EXPECT_TRUE(receiver->Expects(100 + reasks));
      EXPECT_FALSE(receiver->Expects(c.asked_id));
    }
  }
}

TEST(WebAnswerReceiverTest, HandsOnOnlyRecordsOfItsOwnRequestsWithTheirSuccessFlag) {
  using data_web_signal::GetNowTimeFromServerRsp;
  using data_web_signal::ZxgListRsp;
  struct Case {
    const char* name;
    std::vector<int64_t> expected;
    int64_t record_id;
    int ok;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"own id, accepted", {3}, 3, 1, {"3 ok"}},
      {"own id, failed", {3}, 3, 0, {"3 failed"}},
      {"foreign id", {3}, 4, 1, {}},
      {"nothing expected", {}, 3, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lists, times;
    auto note = [](std::vector<std::string>& into) {
      return [&into](bool ok, const HttpRequestInfo& r) {
        into.push_back(std::to_string(r.id) + (ok ? " ok" : " failed"));
      };
    };
    // The watch-list hub passes its record by reference, the login hub by const reference.
    WebAnswerReceiver<ZxgListRsp> list_receiver(data_web_signal::GetZxgSignalHub()->m_sigGetZxgList,
                                                note(lists));
    WebAnswerReceiver<GetNowTimeFromServerRsp> time_receiver(
        data_web_signal::GetLoginSignalHub()->m_sigGetNowTimeFromServer, note(times));
    for (int64_t id : c.expected) {
      list_receiver.Expect(id);
      time_receiver.Expect(id);
    }
    ZxgListRsp list;
    list.id = c.record_id;
    data_web_signal::GetZxgSignalHub()->m_sigGetZxgList.emit(c.ok, list);
    GetNowTimeFromServerRsp time;
    time.id = c.record_id;
    data_web_signal::GetLoginSignalHub()->m_sigGetNowTimeFromServer.emit(c.ok, time);
    EXPECT_EQ(c.seen, lists);
    EXPECT_EQ(c.seen, times);
  }
}

TEST(ReceiverThreadDeathTest, DeliveryOnAnotherThreadAborts) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QuoteReceiver quotes(data_center::GetStockHqSignal(),
                       [](const RegStockHq_ans&, const RegStockHq_req&, const ResultMsg&) {},
                       [] {});
  ASSERT_TRUE(AskWith(quotes, 5));
  WebAnswerReceiver<data_web_signal::ZxgListRsp> lists(
      data_web_signal::GetZxgSignalHub()->m_sigGetZxgList,
      [](bool, const data_web_signal::ZxgListRsp&) {});
  lists.Expect(3);
  // An answer of another request is checked too: the rule is about the thread, not the id.
  EXPECT_DEATH(std::thread([] { EmitQuote(7); }).join(), "called on the wrong thread");
  EXPECT_DEATH(std::thread([] { EmitStatus(data_center::structs::kNetLost); }).join(),
               "called on the wrong thread");
  EXPECT_DEATH(std::thread([] {
                 data_web_signal::ZxgListRsp list;
                 list.id = 3;
                 data_web_signal::GetZxgSignalHub()->m_sigGetZxgList.emit(1, list);
               }).join(),
               "called on the wrong thread");
  EmitQuote(5);  // on the owner's thread: fine
#endif
}

}  // namespace
}  // namespace ui_data

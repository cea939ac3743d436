// The receivers as their owners rely on them: which answers reach the owner, that nothing
// reaches it once it is gone, when it is asked to ask again, and that a delivery on another
// thread than the owner's is caught.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "shell/ui_data/answer_receiver.h"
#include "shell/ui_data/link_watch.h"
#include "shell/ui_data/store_notices.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "data_center/datacenter_signal.h"
#include "data_center/structs/quote_push_records.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace ui_data {
namespace {

using data_center::structs::NetStatus;
using data_center::structs::RegStockHq_ans;
using data_center::structs::RegStockHq_req;
using data_center::structs::ResultMsg;
using QuoteReceiver = AnswerReceiver<RegStockHq_ans, RegStockHq_req>;

// Emission is synchronous: handlers run on the calling thread before emit returns, so a test can
// check its result on the next line. Both records are left default, and the request id in the
// result is what the delivery cases vary.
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
  // The id is written out even when the ask fails, so an id of 0 stands for a request that did not
  // go out, and AskWith then returns false.
  return receiver.Ask([id](int32_t* out) {
    *out = id;
    return id != 0;
  });
}

TEST(AnswerReceiverTest, HandsOnOnlyAnswersToItsOwnRequests) {
  struct Case {
    const char* name;
    std::vector<int32_t> asked;
    // Forgotten after being asked and before the answer is emitted, as when an owner loses
    // interest while the reply is still on its way.
    std::vector<int32_t> forgotten;
    int32_t answer_id;
    bool delivered;
  };
  // An ordinary answer must match an open id. A push carries kPushedAnswerId instead of a
  // request's id, so it is judged by whether a request is still open: asking 5 lets it through,
  // and forgetting 5 shuts it out again.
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
    // The handler writes to seen by reference, so seen is declared first and outlives the
    // receiver. The receiver goes at the end of the row, which keeps it from hearing the next
    // row's emission on the shared signal.
    QuoteReceiver receiver(data_center::GetStockHqSignal(),
                           [&](const RegStockHq_ans&, const RegStockHq_req&, const ResultMsg& r) {
                             seen.push_back(r.nReqId);
                           });
    for (int32_t id : c.asked) ASSERT_TRUE(AskWith(receiver, id));
    for (int32_t id : c.forgotten) receiver.Forget(id);
    EmitQuote(c.answer_id);
    // Comparing whole vectors also catches a double delivery. For "one of two", 5 and 9 are asked
    // and 9 is emitted, so seen must be exactly {9}.
    EXPECT_EQ(c.delivered ? std::vector<int32_t>{c.answer_id} : std::vector<int32_t>{}, seen);
  }
}

TEST(AnswerReceiverTest, NothingReachesAnOwnerAfterItsReceiverIsDestroyed) {
  // The signal is shared by the whole process and may hold other connections, so the test compares
  // with the count it started from instead of with zero.
  const size_t connections_before = data_center::GetStockHqSignal().size();
  int delivered = 0;
  auto receiver = std::make_unique<QuoteReceiver>(
      data_center::GetStockHqSignal(),
      [&](const RegStockHq_ans&, const RegStockHq_req&, const ResultMsg&) { ++delivered; });
  ASSERT_TRUE(AskWith(*receiver, 5));
  EmitQuote(5);
  // Without this proof that the receiver was delivering, an unchanged count after the reset would
  // show nothing.
  ASSERT_EQ(1, delivered);
  receiver.reset();
  EmitQuote(5);
  EmitQuote(kPushedAnswerId);
  EXPECT_EQ(1, delivered);
  // A silent receiver is not enough: its connection must have left the signal too, or connections
  // would pile up as owners come and go.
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
  // A return of the link counts once per loss. In the second row two losses come before the first
  // kNetConnected, which gives one re-ask; the second kNetConnected follows no new loss and gives
  // none. The last row has no kNetLost at all: the failed ask alone is reason enough to ask again.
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
    // Declared empty before it is filled so that the re-ask callback can capture it by reference.
    // The callback runs during a status emission, when the pointer is already set. The answer
    // handler can be null because this test emits no quotes.
    std::unique_ptr<QuoteReceiver> receiver;
    receiver = std::make_unique<QuoteReceiver>(
        data_center::GetStockHqSignal(), nullptr, [&] {
          // Counted before the new ask, so the first re-ask takes id 101 and the second 102, clear
          // of the ids in the table.
          ++reasks;
          // The re-ask happens with the old ids already forgotten: the new id is the only one.
          EXPECT_FALSE(receiver->Expects(c.asked_id));
          EXPECT_TRUE(AskWith(*receiver, 100 + reasks));
        });
    // The row with -1 skips the ask entirely, which differs from asking with 0: there the receiver
    // has been asked and has to remember the failure.
    if (c.asked_id >= 0) {
      EXPECT_EQ(c.asked_id != 0, AskWith(*receiver, c.asked_id));
    }
    for (int32_t code : c.statuses) EmitStatus(code);
    EXPECT_EQ(c.reasks, reasks);
    if (c.reasks > 0) {
      // In "back twice" the request open at the end is 102, made after the second loss, which had
      // hit request 101.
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
    // The signals carry success as an int; the receiver hands it to its owner as a bool.
    int ok;
    std::vector<std::string> seen;
    bool take_every = false;
  };
  // The success flag plays no part in the choice of records: a failed record with a matching id is
  // handed on, so the owner learns of the failure. Once every record is taken the ids no longer
  // filter, yet the flag still arrives unchanged, as in "3 failed".
  const Case cases[] = {
      {"own id, accepted", {3}, 3, 1, {"3 ok"}},
      {"own id, failed", {3}, 3, 0, {"3 failed"}},
      {"foreign id", {3}, 4, 1, {}},
      {"nothing expected", {}, 3, 1, {}},
      {"every record taken, foreign id", {3}, 4, 1, {"4 ok"}, true},
      {"every record taken, nothing expected", {}, 3, 0, {"3 failed"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lists, times;
    // Both record types convert to const HttpRequestInfo&, so one handler serves both receivers.
    // The inner lambda refers to the vector passed in, which outlives the call to note.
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
    // No request is sent here: registering the id is all a receiver needs to recognise its record.
    for (int64_t id : c.expected) {
      list_receiver.Expect(id);
      time_receiver.Expect(id);
    }
    if (c.take_every) {
      list_receiver.TakeEveryRecord();
      time_receiver.TakeEveryRecord();
    }
    // A named variable is needed because this hub's signal takes its record by non-const
    // reference, which a temporary cannot bind to.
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

// Builds one receiver per kind of |Kinds| (all carrying |Record|), then emits a record on each of
// |signals| in turn and announces one of each kind in turn; each emission notes the positions of
// the receivers that heard it.
template <class Record, class... Kinds, class... Signals>
std::vector<std::string> WhoHears(std::tuple<Kinds...>, Signals&... signals) {
  // The kinds and the signals are deduced as separate packs, so without this check a missing
  // argument would compile and give a list that is too short.
  static_assert(sizeof...(Kinds) == sizeof...(Signals), "one hub signal per kind");
  std::string note;
  std::vector<std::unique_ptr<WebAnswerReceiver<Record>>> receivers;
  // Each handler copies its digit when it is built, and the comma fold runs left to right, so the
  // receiver of the first kind notes '0', the next '1'. A single character per receiver limits
  // this to ten kinds before the digits run out.
  char position = '0';
  (receivers.push_back(std::make_unique<WebAnswerReceiver<Record>>(
       Kinds{}, [&note, mine = position++](bool, const Record&) { note += mine; })),
   ...);
  // Taking every record removes the id filter, so what is heard depends on the signal alone.
  for (auto& receiver : receivers) receiver->TakeEveryRecord();
  std::vector<std::string> heard;
  // The note is cleared first, so an entry names the receivers of one emission: "1" means the
  // second alone, while "01" would mean that two kinds share a signal.
  const auto emit = [&](auto& signal) {
    note.clear();
    Record record;
    signal.emit(1, record);
    heard.push_back(note);
  };
  (emit(signals), ...);
  // This goes by the kind's key instead of a signal named by the caller, so it checks that
  // announcing and listening agree on the signal. Its entries follow the emitted ones: two kinds
  // give "0", "1" and then "0", "1" again.
  const auto announce = [&](auto kind) {
    note.clear();
    AnnounceWeb<decltype(kind)>(1, Record());
    heard.push_back(note);
  };
  (announce(Kinds{}), ...);
  return heard;
}

// A receiver built from a kind's key listens on that kind's hub signal, and on no other signal
// of the same record; an announced record of a kind reaches that kind's receivers alone.
TEST(WebAnswerReceiverTest, AReceiverBuiltFromAKindHearsThatKindAloneAmongKindsOfItsRecord) {
  using namespace data_web_signal;
  namespace k = web_answers;
  auto* data = GetDataSignalHub();
  auto* zxg = GetZxgSignalHub();
  struct Case {
    const char* name;
    // Wrapped in a std::function because the rows instantiate WhoHears with different types. It
    // also delays the work, so a row's receivers exist only while that row runs.
    std::function<std::vector<std::string>()> run;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"banners (by reference)",
       [] {
         auto* b = GetBannerSignalHub();
         return WhoHears<GetBannerRsp>(std::tuple<k::GetHomeBanner, k::GetExitBanner>(), b->m_sigGetHomeBanner,
                                       b->m_sigGetExitBanner);
       },
       {"0", "1", "0", "1"}},
      {"day lists, two on the logic thread (by const reference)",
       [data] {
         // The signals must be listed in the order of the kinds in the tuple, since the expected
         // digits are positions in both lists.
         return WhoHears<GetDayListRsp>(
             std::tuple<k::DayList, k::GetSpecifiedSizeSearchServerDayList, k::GetMFlowDayList>(),
             data->m_sigGetDayList, data->m_sigGetSpecifiedSizeSearchServerDayList, data->m_sigGetMFlowDayList);
       },
       {"0", "1", "2", "0", "1", "2"}},
      {"watch-list group edits",
       [zxg] {
         // The three edits share one record type, so the signal is what tells a deletion from an
         // edit.
         return WhoHears<EditZxgGroupRsp>(std::tuple<k::EditZxgGroup, k::DeleteZxgGroup, k::DeleteZxgFromGroup>(),
                                          zxg->m_sigEditZxgGroup, zxg->m_sigDeleteZxgGroup,
                                          zxg->m_sigDeleteZxgFromGroup);
       },
       {"0", "1", "2", "0", "1", "2"}},
      {"index tactics and their search",
       [data] {
         return WhoHears<GetIndexTacticsRsp>(std::tuple<k::GetIndexTactics, k::GetTacticsSearch>(),
                                             data->m_sigGetIndexTactics, data->m_sigGetTacticsSearch);
       },
       {"0", "1", "0", "1"}},
      {"a signal no reply is delivered to",
       [data] {
         return WhoHears<GetZbDataCIRsp>(std::tuple<k::GetZbDataCI>(), data->m_sigGetZbDataCI);
       },
       {"0", "0"}},
      {"downloaded files (by value, no head)",
       [] {
         return WhoHears<FileResultMap>(std::tuple<k::GetFile>(), GetFileResultSignalHub()->m_sigDownloadStaticFiles);
       },
       {"0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.heard, c.run());
  }
}

// A record without a request head is its owner's by its kind: every one is handed on, through a
// hub that passes it by reference or by value, and none once the receiver is gone.
TEST(WebAnswerReceiverTest, RecordsWithoutAHeadAreHandedOnByKindUntilTheReceiverGoes) {
  using data_web_signal::FileResultMap;
  using data_web_signal::GetSimulatedTradeUserInfoRsp;
  // Both receivers write to one list, so the order across the two signals is checked as well.
  std::vector<std::string> seen;
  // Neither Expect nor TakeEveryRecord is called on these two receivers: with no request id to
  // compare, the kind is the whole filter.
  auto accounts = std::make_unique<WebAnswerReceiver<GetSimulatedTradeUserInfoRsp>>(
      data_web_signal::GetSimulatedTradeSignalHub()->m_sigGetSimulatedTradeUserInfo,
      [&](bool ok, const GetSimulatedTradeUserInfoRsp& r) { seen.push_back(r.userAccount + (ok ? " ok" : " failed")); });
  auto files = std::make_unique<WebAnswerReceiver<FileResultMap>>(
      data_web_signal::GetFileResultSignalHub()->m_sigDownloadStaticFiles,
      [&](bool ok, const FileResultMap& r) { seen.push_back(std::to_string(r.size()) + " files" + (ok ? " ok" : "")); });
  const auto emit = [] {
    GetSimulatedTradeUserInfoRsp account;
    account.userAccount = "a1";
    data_web_signal::GetSimulatedTradeSignalHub()->m_sigGetSimulatedTradeUserInfo.emit(1, account);
    // A failed record with its timeout mark set must still be handed on, so that the owner can
    // stop waiting.
    account.timeout = true;
    account.userAccount = "t";
    data_web_signal::GetSimulatedTradeSignalHub()->m_sigGetSimulatedTradeUserInfo.emit(0, account);
    data_web_signal::GetFileResultSignalHub()->m_sigDownloadStaticFiles.emit(1, FileResultMap{{L"a", L"b"}});
  };
  emit();
  EXPECT_EQ((std::vector<std::string>{"a1 ok", "t failed", "1 files ok"}), seen);
  accounts.reset();
  files.reset();
  // Cleared so that a delivery after the resets would stand out on its own.
  seen.clear();
  emit();
  EXPECT_TRUE(seen.empty());
}

// The kit's watches of the link and of the store hand on every notice in order, and nothing once
// they are gone.
TEST(KitWatchTest, LinkStatusAndBlockFileWatchesHandOnEveryNoticeWhileTheyLive) {
  std::vector<int32_t> statuses;
  int reloads = 0;
  auto link = std::make_unique<LinkStatusWatch>([&](const NetStatus& s) { statuses.push_back(s.eNetStatusCode); });
  auto blocks = std::make_unique<BlockFilesWatch>([&](const ResultMsg&) { ++reloads; });
  using data_center::structs::kNetConnected;
  using data_center::structs::kNetConnecting;
  using data_center::structs::kNetLost;
  // Codes that come round again, such as the second kNetConnecting, must be reported again and not
  // merged with the earlier ones.
  for (int32_t code : {kNetConnecting, kNetConnected, kNetLost, kNetConnecting, kNetConnected}) EmitStatus(code);
  data_center::GetBlockFilesReloadedSignal().emit(ResultMsg{});
  data_center::GetBlockFilesReloadedSignal().emit(ResultMsg{});
  EXPECT_EQ((std::vector<int32_t>{kNetConnecting, kNetConnected, kNetLost, kNetConnecting, kNetConnected}), statuses);
  EXPECT_EQ(2, reloads);
  link.reset();
  blocks.reset();
  EmitStatus(kNetLost);
  data_center::GetBlockFilesReloadedSignal().emit(ResultMsg{});
  EXPECT_EQ(5u, statuses.size());
  EXPECT_EQ(2, reloads);
}

TEST(ReceiverThreadDeathTest, DeliveryOnAnotherThreadAborts) {
#if !QRVL_THREAD_CHECKS
  // With the checks compiled out, a delivery on another thread does not abort, so the death
  // expectations below would fail.
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  // In this style the child process runs the test again from its start up to the death statement,
  // instead of going on from a bare fork, which is unreliable once a process has threads. The
  // receivers below are therefore built anew in each child.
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
  // The quote receiver also listens to the link status for its re-asks, so that path needs the
  // owner's thread as much as an answer does.
  EXPECT_DEATH(std::thread([] { EmitStatus(data_center::structs::kNetLost); }).join(),
               "called on the wrong thread");
  // Here the id matches the one expected, so the record would be delivered if the thread were
  // right.
  EXPECT_DEATH(std::thread([] {
                 data_web_signal::ZxgListRsp list;
                 list.id = 3;
                 data_web_signal::GetZxgSignalHub()->m_sigGetZxgList.emit(1, list);
               }).join(),
               "called on the wrong thread");
  // The aborts happened in child processes, so the receivers here are intact and request 5 is
  // still open. Returning without an abort is the check.
  EmitQuote(5);  // on the owner's thread: fine
#endif
}

}  // namespace
}  // namespace ui_data

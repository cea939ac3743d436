#include "data_center/shared_registry.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

using requst::HQ_RegOrderQueue;
using requst::HQ_RegTransData;
using requst::RegKLineRequst;
using structs::RegKLine_req;

RegKLine_req KLine(int32_t flag, int64_t date = 0, int32_t want = 100) {
  RegKLine_req r;
  r.market = 1;
  r.code = "600000";
  r.eLineType = 0;
  r.lDate = date;
  r.iWantNum = want;
  r.ePushFlag = flag;
  return r;
}

class SharedRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegKLineRequst::GetInstance().Clear(); }
  void TearDown() override { RegKLineRequst::GetInstance().Clear(); }

  struct Passed {
    bool ok;
    bool noSend;
    int32_t sentFlag;
  };
  Passed Manage(int32_t id, const RegKLine_req& req) {
    RegKLine_req send;
    bool noSend = false;
    bool ok = reg().ManagerReq(&id, req, &send, &noSend);
    return {ok, noSend, send.ePushFlag};
  }
  struct Matched {
    int result;
    std::vector<int32_t> ids;
    RegKLine_req req;
  };
  Matched Answer(int32_t id, int kind) {
    Matched m{0, {}, {}};
    m.req.code = "untouched";
    m.result = reg().GetReqInfo(&id, &kind, &m.req, &m.ids);
    return m;
  }
  RegKLineRequst& reg() { return RegKLineRequst::GetInstance(); }
  const std::string key_ = " 1_600000_0";
};

// Two charts share one push registration of key K: each step either registers/cancels (what is
// passed on) or delivers an answer (who it is for), then the three maps are compared whole.
TEST_F(SharedRegistryTest, TwoChartsShareOneRegistrationThroughTheWorkedExample) {
  struct Step {
    const char* what;
    bool isAnswer;
    int32_t id;
    int32_t flagOrKind;
    // for a request: passed on? and with which flag; for an answer: the ids listed
    bool passedOn;
    int32_t sentFlag;
    std::vector<int32_t> ids;
    std::vector<int32_t> stored;
    std::map<int32_t, bool> holders;  // empty: the key is gone
    int32_t sender;                   // 0: the key is gone
  };
  const std::vector<Step> steps = {
      {"A registers", false, 11, 1, true, 1, {}, {11}, {{11, false}}, 11},
      {"reply to A", true, 11, 0, false, 0, {11}, {11}, {{11, true}}, 11},
      {"B registers", false, 12, 1, true, 0, {}, {11, 12}, {{11, true}, {12, false}}, 11},
      {"reply to B", true, 12, 0, false, 0, {12}, {11, 12}, {{11, true}, {12, true}}, 11},
      {"push", true, 11, 100, false, 0, {11, 12}, {11, 12}, {{11, true}, {12, true}}, 11},
      {"A cancels", false, 11, 2, false, 2, {}, {11, 12}, {{12, true}}, 11},
      {"push", true, 11, 100, false, 0, {12}, {11, 12}, {{12, true}}, 11},
      {"B cancels", false, 12, 2, true, 2, {}, {}, {}, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.isAnswer) {
      Matched m = Answer(s.id, s.flagOrKind);
      EXPECT_EQ(m.result, 1);
      EXPECT_EQ(m.ids, s.ids);
      EXPECT_EQ(m.req.code, "600000");
    } else {
      Passed p = Manage(s.id, KLine(s.flagOrKind));
      EXPECT_TRUE(p.ok);
      EXPECT_EQ(!p.noSend, s.passedOn);
      EXPECT_EQ(p.sentFlag, s.sentFlag);
    }
    std::vector<int32_t> stored;
    for (const auto& [id, req] : reg().ReqInfoMapForTesting()) {
      stored.push_back(id);
      EXPECT_EQ(req.ePushFlag, 1) << "stored copies keep the caller's flag";
    }
    EXPECT_EQ(stored, s.stored);
    auto counts = reg().RegCountMapForTesting();
    auto senders = reg().SendReqMapForTesting();
    if (s.holders.empty()) {
      EXPECT_TRUE(counts.empty());
      EXPECT_TRUE(senders.empty());
    } else {
      ASSERT_EQ(counts.size(), 1u);
      EXPECT_EQ(counts.begin()->first, key_);
      EXPECT_EQ(counts.begin()->second, s.holders);
      EXPECT_EQ(senders, (std::map<std::string, int32_t>{{key_, s.sender}}));
    }
  }
}

TEST_F(SharedRegistryTest, GetsAreNeverSharedAndAnsweredOnce) {
  data_center_testing::LogLines log;
  ASSERT_TRUE(Manage(1, KLine(1)).ok);
  Passed get = Manage(2, KLine(0, 20240101 * 10000LL, 50));
  EXPECT_FALSE(get.noSend);
  EXPECT_EQ(get.sentFlag, 0);
  EXPECT_EQ(reg().RegCountMapForTesting().at(key_), (std::map<int32_t, bool>{{1, false}}));
  Matched first = Answer(2, 100);  // a get is matched whatever the kind
  EXPECT_EQ(first.result, 1);
  EXPECT_EQ(first.ids, std::vector<int32_t>{2});
  EXPECT_EQ(first.req.iWantNum, 50);
  Matched again = Answer(2, 0);
  EXPECT_EQ(again.result, 0);
  EXPECT_EQ(again.req.code, "untouched");
  EXPECT_TRUE(log.Contains("[datacenter::requst::RegKLineRequst]GetReqInfo->PUSH, NO SAVE,reqid:2"));
}

TEST_F(SharedRegistryTest, EdgeCasesOfRegistrationAndCancel) {
  data_center_testing::LogLines log;
  // A later caller with another range shares the key; it is sent as a get with its own range.
  ASSERT_TRUE(Manage(1, KLine(1, 0, 100)).ok);
  Passed later = Manage(2, KLine(1, 20230101 * 10000LL, 300));
  EXPECT_EQ(later.sentFlag, 0);
  EXPECT_EQ(reg().ReqInfoMapForTesting().at(2).iWantNum, 300);
  EXPECT_EQ(reg().ReqInfoMapForTesting().at(2).ePushFlag, 1);
  // A push before caller 2's own answer lists only the answered ones (nobody yet).
  ASSERT_EQ(Answer(1, 0).ids, std::vector<int32_t>{1});
  EXPECT_EQ(Answer(1, 100).ids, std::vector<int32_t>{1});
  // Same id registered twice: one entry, answered reset, passed on as a get.
  Passed twice = Manage(1, KLine(1));
  EXPECT_EQ(twice.sentFlag, 0);
  EXPECT_EQ(reg().RegCountMapForTesting().at(key_), (std::map<int32_t, bool>{{1, false}, {2, false}}));
  EXPECT_TRUE(log.Contains("reqid:1,reqStr: 1_600000_0,count:2,--Reg"));
  // A foreign id cancelled while others remain: nothing removed from the key, its entry erased.
  ASSERT_TRUE(Manage(9, KLine(0)).ok);
  Passed foreign = Manage(9, KLine(2));
  EXPECT_TRUE(foreign.noSend);
  EXPECT_EQ(reg().RegCountMapForTesting().at(key_).size(), 2u);
  EXPECT_EQ(reg().ReqInfoMapForTesting().count(9), 0u);
  // Sender cancels while 2 remains: an answer (not a push) under the sender's id lists it,
  // logs NO COUNT1 and reports no match.
  EXPECT_TRUE(Manage(1, KLine(2)).noSend);
  Matched stale = Answer(1, 0);
  EXPECT_EQ(stale.result, 0);
  EXPECT_EQ(stale.ids, std::vector<int32_t>{1});
  EXPECT_TRUE(log.Contains("GetReqInfo->PUSH,REG,NO COUNT1,reqid:1,reqStr: 1_600000_0,"));
  // Flag 3 is refused with nothing recorded.
  auto before = reg().ReqInfoMapForTesting().size();
  EXPECT_FALSE(Manage(5, KLine(3)).ok);
  EXPECT_EQ(reg().ReqInfoMapForTesting().size(), before);
  EXPECT_TRUE(log.Contains(
      "[datacenter::requst::RegKLineRequst] ePushFlag error,reqid:5,reqStr: 1_600000_0,push_flag:3"));
  // Cancel of an unknown key is passed on with a warning.
  RegKLine_req other = KLine(2);
  other.code = "000001";
  other.market = 12;
  Passed unknown = Manage(6, other);
  EXPECT_TRUE(unknown.ok);
  EXPECT_FALSE(unknown.noSend);
  EXPECT_TRUE(log.Contains("reqid:6,reqStr:12_000001_0, --cancel fail, no reqinfo"));
}

TEST_F(SharedRegistryTest, ClearForgetsEverything) {
  data_center_testing::LogLines log;
  ASSERT_TRUE(Manage(1, KLine(1)).ok);
  reg().Clear();
  EXPECT_EQ(Answer(1, 0).result, 0);
  EXPECT_TRUE(log.Contains("GetReqInfo->PUSH, NO SAVE,reqid:1"));
  EXPECT_FALSE(Manage(1, KLine(2)).noSend);
  EXPECT_TRUE(log.Contains("ManagerReq->Reg,reqid:1,reqStr: 1_600000_0, --cancel fail, no reqinfo"));
  StockHqReqManager::GetInstance()->ClearCache();
  EXPECT_TRUE(log.Contains(
      "data_center::StockHqReqManager::ClearCache|req_map_size=0, unused_list_size=0"));
}

TEST(SharedRegistryKeys, KeysOfTheThreeRegistries) {
  RegKLine_req k;
  k.market = 1;
  k.code = "600000";
  k.eLineType = 7;
  EXPECT_EQ(RegKLineRequst::KeyOf(k), " 1_600000_7");
  k.market = 12;
  EXPECT_EQ(RegKLineRequst::KeyOf(k), "12_600000_7");
  structs::RegTransData_req t;
  t.market = 0;
  t.code = "000001";
  t.iStart = -1;
  t.iNum = 100;
  t.iMode = 5;  // not part of the key
  t.iExtra = 3;
  EXPECT_EQ(HQ_RegTransData::KeyOf(t), " 0_000001_-1_100_3");
  structs::RegOrderQueue_req q;
  q.market = 1;
  q.code = "600000";
  EXPECT_EQ(HQ_RegOrderQueue::KeyOf(q), " 1_600000");
}

// The UI thread registers and cancels while the worker matches answers and asks for next pages;
// under TSan any unguarded access of the three maps is reported.
TEST_F(SharedRegistryTest, UiAndWorkerThreadsUseTheKLineRegistryTogether) {
  constexpr int kRounds = 2000;
  std::atomic<bool> uiDone{false};
  std::thread worker([&] {
    int32_t page_id = 1000000;
    int rounds = 0;
    while (!uiDone.load() || rounds < kRounds) {
      ++rounds;
      RegKLine_req send;
      bool noSend = false;
      RegKLine_req page = KLine(0, 20200101 * 10000LL, -200);
      int32_t id = page_id++;
      reg().ManagerReq(&id, page, &send, &noSend);
      std::vector<int32_t> ids;
      RegKLine_req got;
      int kind = 0;
      reg().GetReqInfo(&id, &kind, &got, &ids);
      int32_t ui_id = rounds % 50;
      int push = 100;
      reg().GetReqInfo(&ui_id, &push, &got, &ids);
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    int32_t id = i % 50;
    Manage(id, KLine(1));
    Manage(id, KLine(2));
  }
  uiDone.store(true);
  worker.join();
  EXPECT_TRUE(reg().RegCountMapForTesting().empty());
  EXPECT_TRUE(reg().ReqInfoMapForTesting().empty());
}

}  // namespace
}  // namespace data_center

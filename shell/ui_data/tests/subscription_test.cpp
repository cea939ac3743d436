// The subscription kit as its owners rely on it: which answers reach the owner, that nothing
// reaches it once it is gone, the one reconnect rule (forget on "connecting" and "lost", ask
// again once on "connected", a hidden owner when shown, a level-2 account after its level-2
// login), and that a delivery on another thread than the owner's is caught.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/ui_signals.h"
#include "shell/ui_data/security_feed.h"
#include "shell/ui_data/subscription.h"
#include "shell/ui_data/tests/level2_account.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/datacenter_signal.h"
#include "data_center/structs/quote_push_records.h"

namespace ui_data {
namespace kit_test {
namespace {

namespace answers = data_center::answers;
namespace structs = data_center::structs;
using structs::kNetConnected;
using structs::kNetConnecting;
using structs::kNetLost;
using Quotes = Subscription<answers::StockHq>;

// Both are in market 1, so a case that uses one as the foreign security differs from the asked one
// in its code alone.
const Security kPufa{1, "600000"};
const Security kZhaoshang{1, "600036"};

// Fills in only the market and the code, the two fields by which these tests tell one record from
// another.
structs::RegStockHq_ans QuotesOf(const std::vector<Security>& securities) {
  structs::RegStockHq_ans answer;
  for (const Security& s : securities) {
    structs::HStockHq item;
    item.shtMarket = s.market;
    item.sCode = s.code;
    answer.push_back(item);
  }
  return answer;
}

// The request is left empty, so a test here varies just the id in the result and the securities in
// the records. Tests read what was heard right after the call, which works because the slots run
// inside emit.
void EmitQuotes(int32_t req_id, const std::vector<Security>& securities) {
  structs::ResultMsg result;
  result.nReqId = req_id;
  data_center::GetStockHqSignal().emit(QuotesOf(securities), structs::RegStockHq_req(), result);
}

void EmitStatus(int32_t code) {
  structs::NetStatus status;
  status.eNetStatusCode = code;
  data_center::GetNetStatusSignal().emit(status);
}

// A send that hands out |id| and goes out, or fails when |id| is 0.
Quotes::Send SendWith(int32_t id) {
  // The id is written even when the send fails, so a failed ask leaves 0 in the caller's variable
  // and returns false.
  return [id](int32_t* out) {
    *out = id;
    return id != 0;
  };
}

// Leaves the other callbacks of the owner unset, for tests in which only the re-ask matters.
LinkRule::Owner ReaskOnly(std::function<void()> reask) {
  LinkRule::Owner owner;
  owner.reask = std::move(reask);
  return owner;
}

// The level-2 right of the account for one test; the right before is put back.
class Level2Account {
 public:
  // before_ is read in the initialiser, ahead of the call that changes the right; read later, it
  // would hold the test's own value and the destructor would restore nothing.
  explicit Level2Account(bool on) : before_(UserDataMgr::GetInstance().GetLevel2Flag() != 0) {
    ui_data_test::SetLevel2Right(on);
  }
  ~Level2Account() { ui_data_test::SetLevel2Right(before_); }

 private:
  bool before_;
};

// Each row gets a fresh subscription, so no id or security carries over from the row before. A row
// asks and watches, then emits a single answer and compares the codes handed on, in order, with
// the expected ones.
TEST(SubscriptionTest, HandsOnOnlyAnswersOfItsIdsAndItsSecurities) {
  struct Case {
    const char* name;
    std::vector<Security> asked;  // asked with id 5
    std::vector<Security> watched;
    bool released;
    int32_t answer_id;
    std::vector<Security> answer;
    std::vector<std::string> seen;  // the codes handed on; empty: nothing
    bool every_security;  // TakeEverySecurity
  };
  // The answer ids stand for four situations: 5 is the id this owner asked with, 7 is someone
  // else's, -1 is a push and 0 is an answer without an id. An own id does not excuse a foreign
  // security: id 5 with 600036 is dropped after asking for 600000. TakeEverySecurity lifts the
  // security test but not the id test, so id 7 is still dropped there.
  const Case cases[] = {
      {"own id, own security", {kPufa}, {}, false, 5, {kPufa}, {"600000"}, false},
      {"foreign request id", {kPufa}, {}, false, 7, {kPufa}, {}, false},
      {"push of an own security", {kPufa}, {}, false, -1, {kPufa}, {"600000"}, false},
      {"answer without an id", {kPufa}, {}, false, 0, {kPufa}, {"600000"}, false},
      {"push of a foreign security", {kPufa}, {}, false, -1, {kZhaoshang}, {}, false},
      {"own id, foreign security", {kPufa}, {}, false, 5, {kZhaoshang}, {}, false},
      {"a push of both: cut down to the own one", {kPufa}, {}, false, -1, {kZhaoshang, kPufa}, {"600000"}, false},
      {"same code, other market", {kPufa}, {}, false, -1, {Security{0, "600000"}}, {}, false},
      {"watched, never asked", {}, {kZhaoshang}, false, -1, {kZhaoshang}, {"600036"}, false},
      {"released: nothing asked is held", {kPufa}, {}, true, -1, {kPufa}, {}, false},
      {"released: its id is forgotten", {kPufa}, {}, true, 5, {kPufa}, {}, false},
      {"released: a watched one stays", {kPufa}, {kZhaoshang}, true, -1, {kPufa, kZhaoshang}, {"600036"}, false},
      {"every security: a foreign security's push", {kPufa}, {}, false, -1, {kZhaoshang}, {"600036"}, true},
      {"every security: a push of both handed on whole", {kPufa}, {}, false, -1, {kZhaoshang, kPufa},
       {"600036", "600000"}, true},
      {"every security: a foreign request id", {kPufa}, {}, false, 7, {kZhaoshang}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    // The null second argument leaves out the link owner: nothing in this test depends on the
    // connection.
    Quotes quotes(
        [&](const structs::RegStockHq_ans& ans, const structs::RegStockHq_req&, const structs::ResultMsg&) {
          for (const auto& item : ans) seen.push_back(item.sCode);
        },
        nullptr);
    // Skipped for the row that only watches, which shows that Watch is enough without any ask.
    if (!c.asked.empty()) {
      ASSERT_TRUE(quotes.Ask(c.asked, SendWith(5)));
    }
    quotes.Watch(c.watched);
    if (c.every_security) quotes.TakeEverySecurity();
    // Comes after Ask and Watch so that there is something to let go: with 600000 asked and 600036
    // watched, a push of both then yields 600036 alone.
    if (c.released) quotes.Release();
    EmitQuotes(c.answer_id, c.answer);
    EXPECT_EQ(c.seen, seen);
  }
}

// Of three emissions two count: the push before any ask, and id 9 once it has been asked for. The
// same id 9 sent before the ask is dropped, which shows that the ask, and not the number, makes
// the difference.
TEST(SubscriptionTest, AMarketWideKindFiltersByIdAlone) {
  int seen = 0;
  Subscription<answers::RegStatus> status(
      [&](const structs::RegMarketStatus_ans&, const structs::RegMarketStatus_req&, const structs::ResultMsg&) { ++seen; },
      nullptr);
  structs::ResultMsg result;
  data_center::GetRegMarketStatusSignal().emit({}, {}, result);  // pushed: the market's
  result.nReqId = 9;
  data_center::GetRegMarketStatusSignal().emit({}, {}, result);  // another owner's answer
  ASSERT_TRUE(status.Ask(SendWith(9)));
  data_center::GetRegMarketStatusSignal().emit({}, {}, result);
  EXPECT_EQ(2, seen);
}

// Compares slot counts as well as calls, since a slot that stayed connected but silent would pass
// a test of the calls alone.
TEST(SubscriptionTest, NothingReachesAnOwnerAfterItsSubscriptionIsDestroyed) {
  // Taken before the subscription exists, so listeners that other code may have connected do not
  // upset the comparison at the end.
  const size_t quote_slots = data_center::GetStockHqSignal().size();
  const size_t status_slots = data_center::GetNetStatusSignal().size();
  int delivered = 0;
  int reasks = 0;
  auto quotes = std::make_unique<Quotes>(
      [&](const structs::RegStockHq_ans&, const structs::RegStockHq_req&, const structs::ResultMsg&) { ++delivered; },
      ReaskOnly([&] { ++reasks; }));
  ASSERT_TRUE(quotes->Ask({kPufa}, SendWith(5)));
  EmitQuotes(5, {kPufa});
  // Proves that the subscription was live; without it, the silence after the reset would show
  // nothing.
  ASSERT_EQ(1, delivered);
  quotes.reset();
  EmitQuotes(5, {kPufa});
  EmitQuotes(-1, {kPufa});
  // Lost followed by connected is the sequence that makes a living subscription ask again, so a
  // surviving link slot would show up in reasks.
  EmitStatus(kNetLost);
  EmitStatus(kNetConnected);
  EXPECT_EQ(1, delivered);
  EXPECT_EQ(0, reasks);
  EXPECT_EQ(quote_slots, data_center::GetStockHqSignal().size());
  EXPECT_EQ(status_slots, data_center::GetNetStatusSignal().size());
}

// Plays each row's steps against one subscription and counts the re-asks. The steps mix link
// states with test actions, so one list can put a hide, a show or a level-2 login at an exact
// point in the reconnect.
TEST(SubscriptionTest, AsksAgainOnceEachTimeTheLinkComesBack) {
  // The action codes share the steps list with the link states and must stay clear of their
  // values.
  constexpr int32_t kShow = 100;         // the owner is shown (Shown)
  constexpr int32_t kHide = 101;         // the owner's shown test answers false from here on
  constexpr int32_t kLevel2Login = 102;  // the level-2 quote login after a reconnect is done
  struct Case {
    const char* name;
    bool level2;
    int32_t asked_id;  // 0: an ask that did not go out; -1: nothing asked
    std::vector<int32_t> steps;
    int reasks;
  };
  // A loss marks the subscription for one re-ask and the first chance after the link is back uses
  // it up: with lost, connecting, lost, connecting, connected, connected the count is 1, while two
  // full rounds of lost and connected give 2. A failed ask (id 0) still counts as something to ask
  // again; no ask at all (-1) does not.
  const Case cases[] = {
      {"lost, then connected", false, 5, {kNetLost, kNetConnected}, 1},
      {"a new dial without a lost, then connected", false, 5, {kNetConnecting, kNetConnected}, 1},
      {"several attempts, then two reports of connected", false, 5,
       {kNetLost, kNetConnecting, kNetLost, kNetConnecting, kNetConnected, kNetConnected}, 1},
      {"connected without a loss", false, 5, {kNetConnected}, 0},
      {"lost and not back", false, 5, {kNetLost, kNetConnecting}, 0},
      {"back twice", false, 5, {kNetLost, kNetConnected, kNetLost, kNetConnected}, 2},
      {"nothing asked", false, -1, {kNetLost, kNetConnected}, 0},
      {"an ask that failed while the link was down", false, 0, {kNetConnecting, kNetConnected}, 1},
      {"hidden: not at connected", false, 5, {kHide, kNetLost, kNetConnected}, 0},
      {"hidden: when shown, once", false, 5, {kHide, kNetLost, kNetConnected, kShow, kShow}, 1},
      {"shown while the link is still down: not yet", false, 5, {kHide, kNetLost, kShow}, 0},
      {"shown while down, then back", false, 5, {kHide, kNetLost, kShow, kNetConnected}, 1},
      {"level-2: not at connected", true, 5, {kNetLost, kNetConnected}, 0},
      {"level-2: after its level-2 login, once", true, 5, {kNetLost, kNetConnected, kLevel2Login, kLevel2Login}, 1},
      {"level-2: a login before the link is back is not the one", true, 5, {kNetLost, kLevel2Login, kNetConnected}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the subscription is built and, being declared first, put back after it is gone.
    Level2Account account(c.level2);
    int reasks = 0;
    bool shown = true;
    // Declared ahead of the owner because the re-ask callback reaches the subscription through
    // this variable, which is filled only later; no callback needs it before the first step.
    std::unique_ptr<Quotes> quotes;
    LinkRule::Owner owner;
    owner.shown = [&] { return shown; };
    owner.reask = [&] {
      // Counted first, so the new ask below gets id 201 on the first re-ask and 202 on the second.
      ++reasks;
      // The old id and security are forgotten before the re-ask: the new ask is all it holds.
      EXPECT_FALSE(quotes->Expects(c.asked_id));
      EXPECT_FALSE(quotes->Holds(kPufa));
      EXPECT_TRUE(quotes->Ask({kZhaoshang}, SendWith(200 + reasks)));
    };
    // The null deliver callback is fine here, as this test emits no quotes.
    quotes = std::make_unique<Quotes>(nullptr, owner);
    if (c.asked_id >= 0) {
      // Ask returns what the send returned: true for id 5 and false for id 0.
      EXPECT_EQ(c.asked_id != 0, quotes->Ask({kPufa}, SendWith(c.asked_id)));
    }
    for (int32_t step : c.steps) {
      if (step == kHide) {
        // Hiding only changes what the shown callback answers; the subscription is not told and
        // has to ask when the link returns.
        shown = false;
      } else if (step == kShow) {
        shown = true;
        // The flag is set first, so that the callback already answers true if it is consulted
        // during this call.
        quotes->Shown();
      } else if (step == kLevel2Login) {
        GetLevel2LoginSignal().emit(LOGIN_LV2_HQ_SUCCESS, L"");
      } else {
        EmitStatus(step);
      }
    }
    EXPECT_EQ(c.reasks, reasks);
    if (c.reasks > 0) {
      // The last re-ask wins: after coming back twice the id held is 202.
      EXPECT_TRUE(quotes->Expects(200 + reasks));
      EXPECT_TRUE(quotes->Holds(kZhaoshang));
    }
    // Without a re-ask the loss alone must have dropped the old id. The size test leaves out the
    // row with a lone connected, where nothing was lost and id 5 rightly stays.
    if (c.asked_id > 0 && c.reasks == 0 && c.steps.size() > 1) {
      EXPECT_FALSE(quotes->Expects(c.asked_id));
    }
  }
}

// Quotes and ticks are both asked for, yet a reconnect must call the owner's reask once and not
// once per kind.
TEST(SecurityFeedTest, OneReaskForTheWholeFeedAndTheBoundSecurityKeptAcrossTheLoss) {
  std::vector<std::string> heard;
  SecurityFeed::Handlers handlers;
  handlers.quote = [&](const structs::RegStockHq_ans& ans, const structs::RegStockHq_req&, const structs::ResultMsg&) {
    for (const auto& item : ans) heard.push_back("hq " + item.sCode);
  };
  handlers.ticks = [&](const structs::GetTickData_ans&, const structs::GetTickData_req& req, const structs::ResultMsg&) {
    // The security is read from the request, since a tick answer is told apart by what was asked.
    heard.push_back("ticks " + req.code);
  };
  LinkRule::Owner owner;
  int reasks = 0;
  std::vector<std::string> order;
  owner.status = [&](int32_t code) { order.push_back("status " + std::to_string(code)); };
  owner.forget = [&] { order.push_back("forget"); };
  owner.reask = [&] {
    ++reasks;
    order.push_back("reask");
  };
  owner.back = [&] { order.push_back("back"); };
  SecurityFeed feed(handlers, owner);
  // Binding one security and asking for the other separates the two holds: the loss drops the
  // asked one only.
  feed.Bind(kPufa);
  ASSERT_TRUE(feed.quotes().Ask({kZhaoshang}, SendWith(3)));
  ASSERT_TRUE(feed.ticks().Ask({kPufa}, SendWith(4)));
  EmitStatus(kNetConnecting);
  EmitStatus(kNetConnected);
  EXPECT_EQ(1, reasks);
  // The owner hears each status before the rule acts on it: connecting (2) leads to forget, and
  // connected (0) to reask and then back.
  EXPECT_EQ((std::vector<std::string>{"status 2", "forget", "status 0", "reask", "back"}), order);

  EmitQuotes(-1, {kPufa, kZhaoshang});  // the asked one is forgotten, the bound one stays
  structs::GetTickData_req other;
  other.market = 1;
  other.code = "600036";
  // A tick answer for 600036, which is neither bound nor still asked for, must add no entry to
  // heard.
  data_center::GetTickDataSignal().emit({}, other, {});
  EXPECT_EQ((std::vector<std::string>{"hq 600000"}), heard);

  feed.Bind(kZhaoshang);  // rebinding lets the old security go
  // Cleared so that the last comparison sees only what arrives after the rebinding.
  heard.clear();
  EmitQuotes(-1, {kPufa, kZhaoshang});
  EXPECT_EQ((std::vector<std::string>{"hq 600036"}), heard);
}

TEST(SubscriptionThreadDeathTest, DeliveryOnAnotherThreadAborts) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  // This style runs the death statement in a freshly started copy of the test program instead of a
  // bare fork, which is unreliable once threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Quotes quotes([](const structs::RegStockHq_ans&, const structs::RegStockHq_req&, const structs::ResultMsg&) {},
                ReaskOnly([] {}));
  ASSERT_TRUE(quotes.Ask({kPufa}, SendWith(5)));
  // A foreign answer is checked too: the rule is about the thread, not the id.
  EXPECT_DEATH(std::thread([] { EmitQuotes(7, {kZhaoshang}); }).join(), "called on the wrong thread");
  // Link states and level-2 logins arrive through signals of their own, so each needs its own
  // check.
  EXPECT_DEATH(std::thread([] { EmitStatus(kNetLost); }).join(), "called on the wrong thread");
  EXPECT_DEATH(std::thread([] { GetLevel2LoginSignal().emit(LOGIN_LV2_HQ_SUCCESS, L""); }).join(),
               "called on the wrong thread");
  // The aborts happened in child processes, so the subscription is still alive here.
  EmitQuotes(5, {kPufa});  // on the owner's thread: fine
#endif
}

}  // namespace
}  // namespace kit_test
}  // namespace ui_data

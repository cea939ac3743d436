// The block feed of a grid model against the local quote server through the whole application
// road. No block registration goes on the wire, so the oracles are the quote service's block
// bookkeeping (who holds each block, under which request id) and the server's recorded frames,
// which must not change.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/hq_request.h"
#include "data_center/structs/carried_answer_records.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "ui/grid_models/tests/link_loss_fixture.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
using grid_models::BlockFeed;

// A block request of one market's blocks, with the data kind and environment given.
structs::RegBlock2Stock_req Blocks(int16_t market, std::vector<std::string> codes, int32_t kind = 48,
                                   int32_t env = 2) {
  structs::RegBlock2Stock_req req;
  req.market = market;
  req.vBlockCode = std::move(codes);
  req.eStockHqData = kind;
  req.eStockDataEnv = env;
  return req;
}

// The request ids the bookkeeping counts as holders of one block of |blocks|.
std::set<int32_t> Holders(const structs::RegBlock2Stock_req& blocks, const std::string& code) {
  structs::RegBlock2Stock_req one = blocks;
  one.vBlockCode = {code};
  const auto& holders = data_center::DataCenterManager::GetInstance()->blockKeyHolders();
  auto it = holders.find(data_center::DataCenterManager::BlockKeyOf(one, 0));
  return it == holders.end() ? std::set<int32_t>{} : it->second;
}

// A feed that counts the answers handed to it.
struct CountingFeed {
  explicit CountingFeed(structs::RegBlock2Stock_req blocks)
      : feed(std::move(blocks), [this](const BlockFeed::Answer&, const BlockFeed::Request&,
                                       const structs::ResultMsg&) { ++answers; }) {}
  int answers = 0;
  BlockFeed feed;
};

using BlockFeedTest = grid_model_tests::LinkLossFixture;

TEST_F(BlockFeedTest, EachBlockOfAHeldMarketIsCountedOnceAndReleasedOnceWithoutAFrame) {
  struct Case {
    const char* what;
    structs::RegBlock2Stock_req blocks;
    bool held;  // the store holds the market: the service records the registration
  } cases[] = {
      {"fund blocks of market 0", Blocks(0, {"5004620004", "5004620005"}), true},
      {"blocks of market 1", Blocks(1, {"5004610003"}), true},
      {"Hong Kong blocks, a market the store lacks", Blocks(2, {"5004210004"}), false},
      {"foreign-exchange blocks of their own data kind", Blocks(39, {"5004910004"}, 15, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaughtUpFrames();
    const size_t frames = grid_model_tests::SubscribeFrames(quote_server());
    CountingFeed counting(c.blocks);
    BlockFeed& feed = counting.feed;
    feed.Start();
    feed.Start();  // a second start registers nothing more
    for (const std::string& code : c.blocks.vBlockCode) {
      EXPECT_EQ(c.held, feed.registered(code)) << code;
      EXPECT_EQ(c.held ? 1u : 0u, Holders(c.blocks, code).size()) << code;
    }
    CaughtUpFrames();
    EXPECT_EQ(frames, grid_model_tests::SubscribeFrames(quote_server()));

    // The members' answers reach the model while started, whoever's request brought them.
    structs::RegBlock2Stock_ans members;
    members[c.blocks.vBlockCode[0]].resize(1);
    structs::ResultMsg pushed{};
    data_center::GetBlock2StockSignal().emit(members, c.blocks, pushed);
    EXPECT_EQ(1, counting.answers);

    feed.Stop();
    feed.Stop();
    for (const std::string& code : c.blocks.vBlockCode) {
      EXPECT_FALSE(feed.registered(code)) << code;
      EXPECT_TRUE(Holders(c.blocks, code).empty()) << code;
    }
    data_center::GetBlock2StockSignal().emit(members, c.blocks, pushed);
    EXPECT_EQ(1, counting.answers);
    CaughtUpFrames();
    EXPECT_EQ(frames, grid_model_tests::SubscribeFrames(quote_server()));
  }
}

TEST_F(BlockFeedTest, TwoFeedsOfOneBlockShareItsCountAndEachReleasesOnlyItsOwn) {
  const auto blocks = Blocks(0, {"5004620026"});
  BlockFeed main_window(blocks, nullptr);
  BlockFeed second_window(blocks, nullptr);
  main_window.Start();
  second_window.Start();
  EXPECT_EQ(2u, Holders(blocks, "5004620026").size());

  // The same feed stopped twice must not take the other's hold.
  main_window.Stop();
  main_window.Stop();
  EXPECT_EQ(1u, Holders(blocks, "5004620026").size());
  EXPECT_TRUE(second_window.registered("5004620026"));
  second_window.Stop();
  EXPECT_TRUE(Holders(blocks, "5004620026").empty());
}

TEST_F(BlockFeedTest, AFeedStartedWhileTheLinkIsDownRegistersWhenItComesAndNotBefore) {
  wire::QuoteServer second;
  TakeTheLinkDown(&second);
  if (HasFatalFailure()) return;
  const auto blocks = Blocks(0, {"5004620002"});
  BlockFeed feed(blocks, nullptr);
  feed.Start();
  EXPECT_FALSE(feed.registered("5004620002"));
  EXPECT_TRUE(Holders(blocks, "5004620002").empty());

  second.SetLogin(wire::QuoteServer::Login::kAcceptAll);
  ASSERT_TRUE(RunUntil([&] { return feed.registered("5004620002"); }, 30000));
  PumpUntilIdle();
  EXPECT_EQ(1u, Holders(blocks, "5004620002").size());
  feed.Stop();
  EXPECT_TRUE(Holders(blocks, "5004620002").empty());
}

TEST_F(BlockFeedTest, AReconnectRegistersEachBlockOnceOnTheNewConnection) {
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  structs::ServerAddrInfo next{"127.0.0.1", second.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
  const auto blocks = Blocks(0, {"5004620004", "5004620005"});
  BlockFeed feed(blocks, nullptr);
  feed.Start();
  const std::set<int32_t> first_ids = Holders(blocks, "5004620004");
  ASSERT_EQ(1u, first_ids.size());

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return feed.registered("5004620004") && feed.registered("5004620005"); }));
  PumpUntilIdle();
  const std::set<int32_t> new_ids = Holders(blocks, "5004620004");
  EXPECT_EQ(1u, new_ids.size());
  EXPECT_NE(first_ids, new_ids);  // a registration of the new link
  EXPECT_EQ(1u, Holders(blocks, "5004620005").size());
  feed.Stop();
  EXPECT_TRUE(Holders(blocks, "5004620004").empty());
  EXPECT_TRUE(Holders(blocks, "5004620005").empty());
}

}  // namespace

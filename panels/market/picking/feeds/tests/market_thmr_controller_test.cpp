// The selected sector's quote controller against the local quote server (and a second one for
// the reconnects), the real quote service and adapter: which sector it holds on the server as
// the selection, the page's visibility and the link change, and what it hands the page. The
// quote server's recorded frames and per-connection subscriptions are the oracle.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/store_answer_records.h"
#include "panels/market/picking/feeds/market_thmr_controller.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/quote_wire.h"
#include "ui/controls/tests/log_capture.h"

namespace thmr_controller_test {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
using Controller = CMarketThmrController;

constexpr int32_t kBank = 800880301;
constexpr int32_t kBroker = 800880302;
const std::set<int32_t> kSectorTypes = {100, 102, 130, 170};

class RecordingHandle : public IThmrHandle {
 public:
  void OnBlockHq(const structs::HStockHq& quote) override {
    quotes.push_back(quote.sCode + "@" + std::to_string(static_cast<int>(quote.dNowPrice)));
  }
  bool IsVisible() override { return visible; }

  bool visible = true;
  std::vector<std::string> quotes;
};

// The subscribe and cancel frames of one security a server received from frame |from| on.
struct Sent {
  size_t subscribes = 0, cancels = 0;
};
Sent SentTo(const wire::QuoteServer& server, int32_t id, size_t from = 0) {
  Sent sent;
  const std::vector<wire::ClientMessage> frames = server.Frames();
  const std::string key = std::to_string(id);
  for (size_t i = from; i < frames.size(); ++i) {
    if (frames[i].type != wire::kMsgSubscribe) continue;
    sent.subscribes += frames[i].text.rfind(key + "=+", 0) == 0;
    sent.cancels += frames[i].text.rfind(key + "=-", 0) == 0;
  }
  return sent;
}

// The quote types the server holds for |id| on any of its connections.
std::set<int32_t> Held(const wire::QuoteServer& server, int32_t id) {
  std::set<int32_t> types;
  for (uint64_t connection : server.Connections()) {
    const auto held = server.Subscriptions(connection);
    const auto it = held.find(id);
    if (it != held.end()) types.insert(it->second.begin(), it->second.end());
  }
  return types;
}

void EmitNetStatus(int32_t code) {
  structs::NetStatus status;
  status.eNetStatusCode = code;
  data_center::GetNetStatusSignal()(status);
}

class ThmrControllerTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(8, 1, "",
                                                               {Entry("880301", "银行"), Entry("880302", "证券")});
  }
  static data_center::MarketCodeInfo Entry(const std::string& code, const std::string& utf8Name,
                                          int16_t type = 11) {
    data_center::MarketCodeInfo info;
    info.sCode = code;
    info.sName = Utf8ToAnsi(utf8Name);
    info.shtType = type;
    return info;
  }
};

// What the server holds follows the selection: the same code again sends nothing, a new code
// releases the old one and subscribes at once, shown or hidden, and an empty code (a day
// without sectors) only releases.
TEST_F(ThmrControllerTest, TheServerHoldsTheSelectedSectorOnly) {
  Controller controller;
  RecordingHandle handle;
  controller.SetHandler(&handle);
  handle.visible = false;

  controller.SetBlockCode("880301");
  controller.SetBlockCode("880301");
  EXPECT_TRUE(controller.IsRegistered());
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server(), kBank) == kSectorTypes; }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(1u, SentTo(quote_server(), kBank).subscribes);

  controller.SetBlockCode("880302");
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server(), kBroker) == kSectorTypes; }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_TRUE(Held(quote_server(), kBank).empty());
  EXPECT_LT(0u, SentTo(quote_server(), kBank).cancels);

  const size_t before = quote_server().Frames().size();
  controller.SetBlockCode("");
  EXPECT_FALSE(controller.IsRegistered());
  controller.DoHqDataRequest();
  EXPECT_FALSE(controller.IsRegistered());
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server(), kBroker).empty(); }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  // No market-8 subscription of an empty code went out.
  const std::vector<wire::ClientMessage> frames = quote_server().Frames();
  for (size_t i = before; i < frames.size(); ++i) {
    if (frames[i].type == wire::kMsgSubscribe) {
      EXPECT_NE(0u, frames[i].text.rfind("800000000=", 0)) << frames[i].text;
    }
  }
  EXPECT_LT(0u, SentTo(quote_server(), kBroker, before).cancels);

  // Hiding releases; showing subscribes the sector again.
  controller.SetBlockCode("880301");
  controller.StopHqDataRequest();
  EXPECT_FALSE(controller.IsRegistered());
  EXPECT_EQ(0, controller.GetRequestId());
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server(), kBank).empty(); }));
  controller.DoHqDataRequest();
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server(), kBank) == kSectorTypes; }));
  controller.StopHqDataRequest();
}

// Only the first quote of the sector in an answer reaches the page, and only while subscribed
// and for a successful answer.
TEST_F(ThmrControllerTest, ThePageHearsTheFirstQuoteOfItsSector) {
  Controller controller;
  RecordingHandle handle;
  controller.SetHandler(&handle);
  controller.SetBlockCode("880301");
  ASSERT_TRUE(controller.IsRegistered());

  auto quote = [](int16_t market, const std::string& code, double price) {
    structs::HStockHq q;
    q.shtMarket = market;
    q.sCode = code;
    q.dNowPrice = price;
    return q;
  };
  structs::ResultMsg ok, failed;
  ok.nReqId = -1;
  failed.nReqId = -1;
  failed.code = 3;
  structs::RegStockHq_ans mixed, other;
  for (const structs::HStockHq& q : {quote(8, "880302", 1), quote(1, "880301", 2), quote(8, "880301", 3),
                                     quote(8, "880301", 4)})
    mixed.push_back(q);
  other.push_back(quote(8, "880302", 5));
  data_center::GetStockHqSignal()(mixed, {}, ok);
  data_center::GetStockHqSignal()(mixed, {}, failed);
  data_center::GetStockHqSignal()(other, {}, ok);
  EXPECT_EQ(std::vector<std::string>{"880301@3"}, handle.quotes);

  controller.StopHqDataRequest();
  data_center::GetStockHqSignal()(mixed, {}, ok);
  EXPECT_EQ(std::vector<std::string>{"880301@3"}, handle.quotes);
}

// A status answer moves the controller's status only when it names the sector's status type.
TEST_F(ThmrControllerTest, OnlyTheSectorsStatusTypeMovesItsStatus) {
  // A security type the store gives a status type.
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(8, 1, "", {Entry("880301", "银行", 8)});
  Controller controller;
  RecordingHandle handle;
  controller.SetHandler(&handle);
  controller.SetBlockCode("880301");
  int32_t type = 0;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketStatusType(8, "880301", type));
  const int32_t start = controller.GetStatus();
  const int32_t moved = start + 7;

  structs::ResultMsg ok, failed;
  ok.nReqId = -1;
  failed.nReqId = -1;
  failed.code = 1;
  structs::RegMarketStatus_req request;
  request.market = 8;
  structs::RegMarketStatus_ans other, own;
  other.vTypeStatus = {{type + 1, moved}};
  own.vTypeStatus = {{type + 1, moved + 1}, {type, moved}, {type, moved + 2}};
  {
    ui_controls_test::ClientLogCapture log;
    data_center::GetRegMarketStatusSignal()(other, request, ok);
    data_center::GetRegMarketStatusSignal()(own, request, failed);
    EXPECT_EQ(start, controller.GetStatus());
    EXPECT_FALSE(log.Contains("[CMarketThmrController] 市场"));
  }
  ui_controls_test::ClientLogCapture log;
  data_center::GetRegMarketStatusSignal()(own, request, ok);
  EXPECT_EQ(moved, controller.GetStatus());
  EXPECT_TRUE(log.Contains("[CMarketThmrController] 市场[8]的交易状态由[" + std::to_string(start) + "]转换为[" +
                           std::to_string(moved) + "]."))
      << log.Joined();
  controller.StopHqDataRequest();
}

// After the link changed, the next start subscribes afresh on the new link: a shown page at
// once, a hidden one when it is shown. "Connect failed", and "connecting" (a dial that may
// replace a live link) as well as a real loss to a second server, forget the subscription.
TEST_F(ThmrControllerTest, ALinkChangeForgetsTheSubscriptionAndTheNextStartSubscribesAfresh) {
  const struct Case {
    const char* name;
    std::vector<int32_t> reports;  // empty: the server goes and a second one takes over
    bool shown;
  } kCases[] = {
      {"connect failed, then the start", {structs::kNetLost}, false},
      {"connecting then connected, hidden", {structs::kNetConnecting, structs::kNetConnected}, false},
      {"connecting then connected, shown", {structs::kNetConnecting, structs::kNetConnected}, true},
      {"lost to a second server, hidden", {}, false},
      {"lost to a second server, shown", {}, true},
  };
  int link_ups = 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    wire::QuoteServer next;
    ASSERT_TRUE(next.Start());
    Controller controller;
    RecordingHandle handle;
    controller.SetHandler(&handle);
    controller.SetBlockCode("880301");
    ASSERT_TRUE(controller.IsRegistered());
    ASSERT_TRUE(WaitForServerToCatchUp());
    handle.visible = c.shown;

    const bool lost = c.reports.empty();
    wire::QuoteServer& target = lost ? next : quote_server();
    const size_t from = target.Frames().size();
    if (lost) {
      structs::ServerAddrInfo addr{"127.0.0.1", next.port(), "B", 1};
      ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({addr}, {}));
      quote_server().Stop();
      ASSERT_TRUE(WaitForLinkUp(++link_ups));
    } else {
      for (int32_t code : c.reports) {
        EmitNetStatus(code);
        link_ups += code == structs::kNetConnected;  // the fixture counts the hub's "connected" too
      }
    }

    if (c.shown) {
      ASSERT_TRUE(RunUntil([&] { return SentTo(target, kBank, from).subscribes == 1; }));
    } else {
      ASSERT_TRUE(WaitForServerToCatchUp(target));
      EXPECT_EQ(0u, SentTo(target, kBank, from).subscribes);
      EXPECT_FALSE(controller.IsRegistered());
      if (c.reports.size() == 1) {
        EmitNetStatus(structs::kNetConnected);
        ++link_ups;
      }
      handle.visible = true;
      controller.DoHqDataRequest();
      ASSERT_TRUE(RunUntil([&] { return SentTo(target, kBank, from).subscribes == 1; }));
    }
    ASSERT_TRUE(RunUntil([&] { return Held(target, kBank) == kSectorTypes; }));
    EXPECT_TRUE(controller.IsRegistered());
    controller.StopHqDataRequest();
    if (lost) {
      ASSERT_TRUE(quote_server().Start());
      ASSERT_TRUE(data_center::net::HqConnection::GetInstance()->Start(quote_server().Address(), "A", {}));
      ASSERT_TRUE(WaitForLinkUp(++link_ups));
    }
  }
}

}  // namespace thmr_controller_test

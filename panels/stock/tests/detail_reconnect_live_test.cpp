// The single-stock, block and index panels across a link the quote server drops: each keeps
// showing its security's pushed price, and after the link is back each sends exactly one new
// registration of each quote list it holds (its own quote; for the index, the main indexes as
// well), on the new connection.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "panels/stock/single/quote_texts.h"
#include "panels/stock/tests/aggregate_panel_fixture.h"

namespace aggregate_panel_test {
namespace {

namespace wire = qrvl_testing::quote;

class DetailReconnectLiveTest : public AggregatePanelTest {
 protected:
  // Every connection that sent a frame so far.
  std::set<uint64_t> ConnectionsSoFar() {
    std::set<uint64_t> seen;
    for (const wire::ClientMessage& f : quote_server().Frames()) seen.insert(f.connection);
    return seen;
  }
  // A registration: the frame's security list starts with |first| and it asks for |types|.
  struct Registration {
    std::string first;
    std::string types;
  };
  // The registrations sent on a connection not in |old|.
  size_t Count(const Registration& r, const std::set<uint64_t>& old) {
    size_t n = 0;
    for (const wire::ClientMessage& f : quote_server().Frames()) {
      if (old.count(f.connection) || f.type != wire::kMsgSubscribe || f.command == 1) continue;
      const size_t eq = f.text.find('=');
      if (eq == std::string::npos || f.text.rfind(r.first, 0) != 0) continue;
      n += f.text.substr(eq + 1) == r.types;
    }
    return n;
  }
  HubQuotes quotes_;
};

TEST_F(DetailReconnectLiveTest, EachPanelKeepsShowingItsPriceAndRegistersOnceAgainAfterTheLinkIsBack) {
  struct Case {
    const char* name;
    int16_t market;
    const char* code;
    int decimals;
    std::function<void()> open;
    std::function<std::string()> price;  // the panel's price label
    std::vector<Registration> registrations;  // the panel's own quote lists
  };
  const Case cases[] = {
      {"single stock", 1, "600000", 2, [&] { Open(1, L"600000"); },
       [&] { return Panel() ? RoleText(Panel(), quote_slot::kStockPrice) : std::string("<none>"); }, {{"100600000=", "+100,+102,+110,+130,+132,+134,+170"}}},
      {"block", 8, "880301", 2, [&] { OpenBlock(L"880301"); },
       [&] { return Block() ? Text(Block(), L"stockPrice") : std::string("<none>"); }, {{"800880301=", "+100,+102,+130,+170"}}},
      {"index", 1, "000300", 3, [&] { OpenIndex(1, L"000300"); },
       [&] { return Index() ? Text(Index(), L"stockPrice") : std::string("<none>"); },
       {{"100000300=", "+100,+102,+130,+170"}, {"100000001,", "+100,+102"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    // The label a user reads shows the newest pushed price of the security.
    const auto shows_last = [&] {
      const structs::HStockHq* q = quotes_.Last(c.market, c.code);
      return q && c.price() == Narrow(FormatQuotePrice(q->dNowPrice, c.decimals));
    };
    ASSERT_TRUE(RunUntil([&] {
      quote_server().Tick();
      return shows_last();
    }));
    const std::set<uint64_t> old = ConnectionsSoFar();

    quote_server().InjectFault(wire::QuoteServer::Fault::kClose);
    ASSERT_TRUE(WaitForLinkUp(link_ups() + 1));
    const int before = quotes_.Count(c.market, c.code);
    ASSERT_TRUE(RunUntil([&] {
      quote_server().Tick();
      return quotes_.Count(c.market, c.code) > before && shows_last();
    }));
    // Let any second re-ask reach the server before counting.
    RunUntil([] { return false; }, 300);
    for (const Registration& r : c.registrations) EXPECT_EQ(1u, Count(r, old)) << r.first << r.types;
  }
}

}  // namespace
}  // namespace aggregate_panel_test

// The push notices drawn from the whole market, through the program's own payload decoder and
// message rules: each is an alert popup for the simulator's user alone, and the watch-list
// alerts name the day's biggest movers with their move at the close.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "push/push_rules.h"
#include "testing/push_server/market_notices.h"

namespace qrvl_testing {
namespace {

constexpr int32_t kUser = 10001;

TEST(MarketNoticesTest, AlertsForTheUserAboutTheDaysMovers) {
  const auto model = market::MarketModel::Shared(market::MarketOptions{7, 20261217});
  const std::vector<std::string> documents = MarketNoticeDocuments(*model, kUser);
  ASSERT_EQ(documents.size(), 11u);
  EXPECT_EQ(documents, MarketNoticeDocuments(*model, kUser));  // the same market, the same notices
  const std::vector<market::Quote> quotes = model->StockQuotesAt(market::kAfternoonClose);
  int named = 0;
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    std::string text;
    ASSERT_TRUE(sioclient::DecodePushPayload(PushPayload(document), &text));
    // The decoder hands the text on in the ANSI code page; the rules read it as JSON.
    const velk_push::PushVerdict verdict = velk_push::JudgePushMessage(text, kUser);
    EXPECT_EQ(verdict.action, velk_push::PushVerdict::kPopup);
    EXPECT_TRUE(verdict.is_alert);
    EXPECT_EQ(velk_push::JudgePushMessage(text, kUser + 1).action, velk_push::PushVerdict::kNone);
    for (size_t i = 0; i < model->securities().size(); ++i) {
      const market::Security& s = model->securities()[i];
      const size_t at = document.find("(" + s.CodeText() + ")");
      if (at == std::string::npos || at < s.name.size() || document.compare(at - s.name.size(), s.name.size(), s.name) != 0) continue;
      ++named;
      if (document.find("\"alertType\":0") == std::string::npos) continue;
      const double move = (static_cast<double>(quotes[i].last) - quotes[i].pre_close) / quotes[i].pre_close;
      char percent[32];
      std::snprintf(percent, sizeof percent, "%.2f%%", std::fabs(move) * 100.0);
      EXPECT_NE(document.find(std::string(move >= 0 ? "涨幅" : "跌幅") + "达到" + percent), std::string::npos);
      EXPECT_GE(std::fabs(move), 0.05);
    }
  }
  EXPECT_EQ(named, 11);
}

}  // namespace
}  // namespace qrvl_testing

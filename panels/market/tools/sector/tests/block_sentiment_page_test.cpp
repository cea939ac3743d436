// The sentiment page in the main window against the simulators: its address from the local web
// service, declined pop-ups, get_data calls delivered by the engine answered from the store (and
// refused for a code callback), open.stock on the default road, and the three full-market groups
// held only while the page is shown, also across reconnects.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/crypto/base64.h"
#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/tools/sector/block_sentiment_page.h"
#include "panels/market/tools/sector/full_market_quote_flow.h"
#include "panels/market/tools/sector/tests/second_quote_server.h"
#include "platform/gdi.h"
#include "testing/quote_server/group_frames.h"

namespace {

using sector_tools::MarketHuShenToolBlockSentimentPanel;
namespace quote = qrvl_testing::quote;

class BlockSentimentPageTest : public webpages_test::WebPageFixture {
 protected:
  void SetUp() override {
    WebPageFixture::SetUp();
    registration_ = std::make_unique<page_kit::ScopedPageRegistration>(
        MarketHuShenToolBlockSentimentPanel::kType, page_kit::KitPageCreator<MarketHuShenToolBlockSentimentPanel>());
  }
  MarketHuShenToolBlockSentimentPanel* Open() {
    return dynamic_cast<MarketHuShenToolBlockSentimentPanel*>(OpenWebPage(MarketHuShenToolBlockSentimentPanel::kType));
  }
  // The JSON an answer script "<name>(\"<Base64>\")" carries; null when it has not that form.
  static Json::Value AnswerOf(const std::wstring& script, const std::string& name) {
    const std::string s = WideToUtf8(script);
    const std::string head = name + "(\"";
    if (s.rfind(head, 0) != 0 || s.size() < head.size() + 2 || s.compare(s.size() - 2, 2, "\")") != 0) return {};
    const std::string b64 = s.substr(head.size(), s.size() - head.size() - 2);
    std::string text;
    if (!Base64Decode(b64.data(), b64.size(), &text)) return {};
    while (!text.empty() && text.back() == '\0') text.pop_back();
    Json::Value root;
    Json::Reader().parse(text, root);
    return root;
  }

  std::unique_ptr<page_kit::ScopedPageRegistration> registration_;
};

TEST_F(BlockSentimentPageTest, LoadsTheServedPageWithTodayAndDeclinesPopUps) {
  MarketHuShenToolBlockSentimentPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  const std::wstring today = AppendDateParam(L"x").substr(7);
  EXPECT_EQ(ServedBase("IDR_URL_SENTIMENT") + L"?date=" + today, page->web()->page_url());
  ASSERT_TRUE(RunUntil([&] { return !web_service().RequestsFor("IDR_URL_SENTIMENT").empty(); }));
  EXPECT_FALSE(page->OnBeforePopup(L"http://127.0.0.1/elsewhere", page->web()));
  EXPECT_TRUE(page->js_registered());
  EXPECT_TRUE(Registered(page->web(), page));
}

// As a user sees it: the web page's sectors come back with the store's figures of the seeded
// market; a code callback gets nothing and one line; open.stock opens the stock.
TEST_F(BlockSentimentPageTest, AGetDataCallIsAnsweredFromTheStore) {
  // Real fonts when a picture is asked for, so that it reads as a person sees it; only then:
  // fontconfig keeps caches that the leak checker reports.
  struct RealFonts {
    RealFonts() {
      if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    }
    ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  } real_fonts;
  MarketHuShenToolBlockSentimentPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  ASSERT_TRUE(RunUntil([&] { return page->web()->load_state() == cefrel::kLoadLoaded; }));
  auto* store = data_center::CPTDBEngine::GetInstance();
  data_center::structs::HStockHq sector, stock;
  ASSERT_TRUE(RunUntil([&] {
    return store->GetCurrStockData(8, "880301", sector) && store->GetCurrStockData(1, "600000", stock) &&
           stock.dNowPrice > 0;
  })) << "the shown page did not bring the sector's and the stock's quotes";
  SavePagePng("block_sentiment_page");

  ui_controls_test::ClientLogCapture log;
  webpages_test::RecordingTagHandler& tags = Tags();
  const size_t scripts = Scripts().size();
  Deliver(page->web(),
          {Call(cefrel::JSONCMD_TYPE_USERINFO,
                R"({"type":"get_data","data":{"callback":"page.onSentiment","reqid":"q9","block":[)"
                R"({"blockId":800880301,"stock":[100600000,300000001]}]}})"),
           Call(cefrel::JSONCMD_TYPE_USERINFO,
                R"({"type":"get_data","data":{"callback":"alert(1);x","block":[{"blockId":800880301}]}})"),
           Call(cefrel::JSONCMD_TYPE_OPENSTOCK, R"({"setcode":"1","code":"600000","type":"1"})")});
  ASSERT_TRUE(RunUntil([&] { return Scripts().size() > scripts; }));
  PumpUntilIdle();
  const std::vector<std::wstring> all = Scripts();
  ASSERT_EQ(scripts + 1, all.size()) << "the code callback was run";
  const Json::Value answer = AnswerOf(all.back(), "page.onSentiment");
  ASSERT_TRUE(answer.isObject()) << WideToUtf8(all.back());
  EXPECT_EQ("q9", answer["reqid"].asString());
  ASSERT_EQ(1u, answer["block"].size());
  const Json::Value& b = answer["block"][0];
  ASSERT_TRUE(store->GetCurrStockData(8, "880301", sector));
  ASSERT_TRUE(store->GetCurrStockData(1, "600000", stock));
  std::vector<data_center::StkNameInfo> members;
  store->GetBlockStockInfos("880301", members);
  EXPECT_EQ(800880301, b["blockId"].asInt64());
  EXPECT_DOUBLE_EQ(sector.dChangePercent, b["chgRatio"].asDouble());
  EXPECT_EQ(sector.hqExt.iCount[3], b["upNum"].asInt());
  EXPECT_EQ(sector.hqExt.iCount[4], b["downNum"].asInt());
  EXPECT_FALSE(members.empty());
  EXPECT_EQ(static_cast<int>(members.size()), b["constituentStockNum"].asInt());
  ASSERT_EQ(1u, b["stock"].size());
  EXPECT_EQ(100600000, b["stock"][0]["stockId"].asInt64());
  EXPECT_DOUBLE_EQ(stock.dChangePercent, b["stock"][0]["chgRatio"].asDouble());
  EXPECT_EQ(1u, log.HoldingAt(webpages_test::kLogWarn, "get_data callback is not a name")) << log.Joined();
  ASSERT_EQ(1u, tags.shows.size());
  EXPECT_EQ(1, tags.shows[0].market);
  EXPECT_EQ(L"600000", tags.shows[0].code);
}

TEST_F(BlockSentimentPageTest, ACallAskingTooMuchIsCappedWithOneLine) {
  MarketHuShenToolBlockSentimentPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  std::string blocks;
  for (int i = 0; i < 5000; ++i) blocks += (i ? "," : "") + std::string(R"({"blockId":800880301})");
  ui_controls_test::ClientLogCapture log;
  const size_t scripts = Scripts().size();
  Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_USERINFO,
                             R"({"type":"get_data","data":{"callback":"cb","block":[)" + blocks + "]}}")});
  ASSERT_TRUE(RunUntil([&] { return Scripts().size() > scripts; }));
  EXPECT_EQ(1000u, AnswerOf(Scripts().back(), "cb")["block"].size());
  EXPECT_EQ(1u, log.HoldingAt(webpages_test::kLogWarn, "the rest ignored")) << log.Joined();
}

// Shown: the three groups once; hidden: released; a reconnect while hidden registers nothing
// until the page shows again, and one while shown goes live on the new server.
TEST_F(BlockSentimentPageTest, HoldsTheThreeGroupsOnlyWhileShownAcrossReconnects) {
  quote::QuoteServer second;
  sector_test::StartAsReconnectTarget(second);
  ASSERT_TRUE(WaitForLinkUp());
  const size_t before = quote_server().Frames().size();
  MarketHuShenToolBlockSentimentPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return quote::EveryGroupFrame(quote_server(), '+', 1, before); }));
  EXPECT_TRUE(page->subscribed());

  page->SetVisible(false);
  PumpUntilIdle();
  ASSERT_TRUE(RunUntil([&] { return quote::EveryGroupFrame(quote_server(), '-', 1, before); }));
  EXPECT_FALSE(page->subscribed());

  const int ups = link_ups();
  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(ups + 1));
  ASSERT_TRUE(WaitForServerToCatchUp(second));
  EXPECT_TRUE(quote::EveryGroupFrame(second, '+', 0)) << "a hidden page registered after the reconnect";

  page->SetVisible(true);
  PumpUntilIdle();
  ASSERT_TRUE(RunUntil([&] { return quote::EveryGroupFrame(second, '+', 1); }));

  quote::QuoteServer third;
  sector_test::StartAsReconnectTarget(third);
  second.Stop();
  ASSERT_TRUE(WaitForLinkUp(ups + 2));
  ASSERT_TRUE(RunUntil([&] { return quote::EveryGroupFrame(third, '+', 1); })) << "shown, frozen after the reconnect";
}

}  // namespace

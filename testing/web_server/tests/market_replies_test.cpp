// The web replies made from the whole market, each run through the program's own step rule and
// decoder of its key: every one is accepted, decodes to records, and names securities and days
// of the market.

#include <gtest/gtest.h>

#include <json/reader.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include "data_center/security_id.h"
#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/web_server/canned_replies.h"
#include "testing/web_server/market_replies.h"
#include "charts/kline/marks/date_file_readers.h"
#include "webapi/daylists_reply_parsers.h"
#include "webapi/funds_compare_reply_parsers.h"
#include "webapi/gene_patterns_reply_parsers.h"
#include "webapi/like_reply_parsers.h"
#include "webapi/step_rules.h"
#include "webapi/stock_lists_reply_parsers.h"
#include "webapi/stockconnect_reply_parsers.h"
#include "webapi/strategy_reply_parsers.h"
#include "webapi/threestar_reply_parsers.h"
#include "base/text/encoding.h"
#include "webapi/worker_step.h"

namespace qrvl_testing::web {
namespace {

namespace s = data_web_signal;
using webstep::DataRule;
using webstep::StatusRule;
using Stocks = std::vector<std::string>;  // "market:code"

// Feeds canned web replies and date files made from a seeded market to the client's own rules,
// decoders and readers, and checks the results against the same market. The first test runs a
// table: a row gives a request key, the rules its reply must pass and a lambda that reduces the
// decoded records to one common form, so a single loop checks them all. The later tests set a
// request target, because those answers depend on its parameters, and compare the lists with the
// model's shares, history and quotes. The context must hold the market before CannedReply is
// called.
constexpr int32_t kDate = 20261217;

// The static pointer keeps the model alive for the whole process, so the references that the tests
// take from it stay valid. The copies handed to a context share that one model.
std::shared_ptr<const market::MarketModel> SharedMarket() {
  static const std::shared_ptr<const market::MarketModel> model = market::MarketModel::Shared(market::MarketOptions{7, kDate});
  return model;
}

// The reply in the form the jsoncpp decoders read.
Json::Value AsJsonCpp(const rapidjson::Value& root) {
  // The two JSON libraries have no common value type, so the document is written out as text and
  // parsed again. Two decoders in the table need this form.
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  root.Accept(writer);
  Json::Value out;
  Json::Reader().parse(text.GetString(), out);
  return out;
}

// Gives "1:600519" for market 1 and code 600519, the same spelling the set of known securities
// uses.
std::string Key(const data_center::structs::StkInfo& s) { return std::to_string(s.market) + ":" + s.code; }

// What a decoder gave: the securities it names and the days it lists.
struct Decoded {
  Stocks stocks;
  std::vector<int32_t> days;
  size_t others = 0;  // records that name neither
};

// The two rules are joined into one step rule that must accept the reply before decode sees it.
// The lambda may hold its own expectations about fields that the common form does not carry.
struct Row {
  const char* key;
  StatusRule status;
  DataRule data;
  std::function<Decoded(const rapidjson::Value&)> decode;
};

TEST(MarketRepliesTest, EachDecodesToTheMarketsSecuritiesAndDays) {
  // A new reply needs a row here whose lambda fills stocks, days or others; a row that leaves all
  // three empty fails in the loop below.
  const Row kRows[] = {
      {"IDR_URL_GET_EXEC_DATE_LIST", StatusRule::kTextOne, DataRule::kArray,
       [](const rapidjson::Value& root) {
         s::GetDayListRsp rsp;
         daylists_replies::DecodeExecDayList(root, rsp);
         // The braces fill the members in the order of their declaration: no stocks, then the
         // days.
         return Decoded{{}, rsp.dateList};
       }},
      {"IDR_URL_GET_SEARCHSERVER_DATE_LIST", StatusRule::kNumberOne, DataRule::kPresent,
       [](const rapidjson::Value& root) {
         s::GetDayListRsp rsp;
         daylists_replies::DecodeSearchServerDayList(root, true, rsp);
         return Decoded{{}, rsp.dateList};
       }},
      {"IDR_URL_GET_HIS_MFLOW_TRADE_DATE", StatusRule::kNumberOne, DataRule::kPresent,
       [](const rapidjson::Value& root) {
         s::GetDayListRsp rsp;
         daylists_replies::DecodeMFlowDayList(root, rsp);
         return Decoded{{}, rsp.dateList};
       }},
      {"IDR_URL_GET_DYNAMIC_STOCK", StatusRule::kNumberOne, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetDynamicStockRsp rsp;
         gene_patterns::ReadDynamicStock(root, rsp);
         Decoded d;
         for (const auto& stock : rsp.resultList) d.stocks.push_back(Key(stock));
         return d;
       }},
      {"IDR_URL_GET_MASS_COUNT", StatusRule::kNumberOne, DataRule::kArray,
       [](const rapidjson::Value& root) {
         s::GetMassStrategyCountRsp rsp;
         gene_patterns::ReadMassStrategyCount(root, rsp);
         Decoded d;
         for (const auto& item : rsp.data) {
           EXPECT_FALSE(item.name.empty());
           EXPECT_FALSE(item.type.empty());
           EXPECT_GT(item.count, 0);
           // These records name a kind of strategy and a count, with neither stock nor day, so
           // they are tallied to show that the reply was not empty.
           ++d.others;
         }
         return d;
       }},
      {"IDR_URL_GET_MASS_STOCK", StatusRule::kNumberOne, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetMassStrategyStockRsp rsp;
         gene_patterns::ReadMassStrategyStock(root, rsp);
         Decoded d;
         for (const auto& stock : rsp.stockIds) d.stocks.push_back(Key(stock));
         return d;
       }},
      {"IDR_URL_GET_SHAPE_STOCK_LIST", StatusRule::kNumberOne, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetShapeStockListRsp rsp;
         gene_patterns::ReadShapeStockList(root, rsp);
         Decoded d;
         // The item has its market and code as separate fields and is no StkInfo, so the key is
         // put together by hand in the form Key gives.
         for (const auto& item : rsp.stockIds) d.stocks.push_back(std::to_string(item.market) + ":" + item.code);
         return d;
       }},
      {"IDR_URL_GET_INDEX_TACTICS", StatusRule::kNumberOne, DataRule::kArray,
       [](const rapidjson::Value& root) {
         s::GetIndexTacticsRsp rsp;
         gene_patterns::ReadIndexTactics(root, rsp);
         Decoded d;
         for (const auto& item : rsp.data) {
           d.stocks.push_back(Key(item.stock));
           // Both the stock and its day are collected, so a row of this kind must stand up to the
           // membership check and the calendar check.
           d.days.push_back(item.tradeDate);
         }
         return d;
       }},
      {"IDR_URL_GET_TACTICS_SEARCH", StatusRule::kNumberOne, DataRule::kArray,
       [](const rapidjson::Value& root) {
         s::GetIndexTacticsRsp rsp;
         gene_patterns::ReadTacticsSearch(root, rsp);
         Decoded d;
         for (const auto& item : rsp.data) {
           d.stocks.push_back(Key(item.stock));
           d.days.push_back(item.tradeDate);
         }
         return d;
       }},
      {"IDR_URL_GET_INDEX_SIGNAL_POOL", StatusRule::kNumberOne, DataRule::kArray,
       [](const rapidjson::Value& root) {
         s::GetIndexSignalPoolRsp rsp;
         gene_patterns::ReadIndexSignalPool(root, rsp);
         Decoded d;
         for (const auto& item : rsp.data) {
           d.stocks.push_back(Key(item.stock));
           d.days.push_back(item.tradeDate);
         }
         return d;
       }},
      {"IDR_URL_GET_EXEC_LIST", StatusRule::kTextOne, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetExecListRsp rsp;
         like_replies::DecodeExecList(root, rsp);
         Decoded d;
         for (const auto& item : rsp.items) d.days.push_back(item.chngDay);
         // These items are matched by code alone, so they go under the "code:" prefix, which the
         // set of known names holds beside the market form.
         for (const auto& item : rsp.items) d.stocks.push_back("code:" + item.stockCode);
         return d;
       }},
      {"IDR_URL_GET_LIKE_LIST", StatusRule::kTextOne, DataRule::kArray,
       [](const rapidjson::Value& root) {
         s::GetLikeListRsp rsp;
         like_replies::DecodeLikeList(root, rsp);
         Decoded d;
         for (const auto& item : rsp.items) {
           EXPECT_EQ("300", item.moduleCode);
           data_center::structs::StkInfo stock;
           // The followed item is a whole security id written as text. It is parsed and split into
           // market and code by the program's own helper before it is compared.
           data_center::SetStockFromSecurityID(stock, std::stoi(item.followContent));
           d.stocks.push_back(Key(stock));
         }
         return d;
       }},
      {"IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST", StatusRule::kTextOne, DataRule::kArray,
       [](const rapidjson::Value& root) {
         s::GetExecPerMonthPositionRsp rsp;
         daylists_replies::DecodeExecPerMonthPosition(root, rsp);
         // Twelve months, the newest first, each on its own month.
         EXPECT_EQ(12u, rsp.data.size());
         Decoded d;
         for (size_t i = 0; i < rsp.data.size(); ++i) {
           // Dividing by 100 leaves year and month, 20261217 becoming 202612, so two days of one
           // month would fail. The first entry has no predecessor and is skipped.
           if (i) { EXPECT_LT(rsp.data[i].lastTradeDay / 100, rsp.data[i - 1].lastTradeDay / 100); }
           EXPECT_GT(rsp.data[i].incrNum, 0);
           EXPECT_GT(rsp.data[i].decrNum, 0);
           d.days.push_back(rsp.data[i].lastTradeDay);
         }
         return d;
       }},
      {"IDR_URL_GET_HSGTMONEY", StatusRule::kTextOne, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetHSGTMoneyRsp rsp;
         stockconnect_replies::DecodeHSGTMoney(root, rsp);
         Decoded d;
         // The decoded result is keyed by day, so the keys are what the calendar check needs.
         for (const auto& entry : rsp.data) d.days.push_back(entry.first);
         return d;
       }},
      {"IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT", StatusRule::kAny, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetBlockConstituentStockHotRsp rsp;
         funds_compare::ReadBlockConstituentStockHot(root, rsp);
         Decoded d;
         // Blocks go into the stock list too, as market and code; the known set has matching
         // entries that begin with "8:".
         for (const auto& item : rsp.blocks) d.stocks.push_back(std::to_string(item.market) + ":" + item.blockCode);
         return d;
       }},
      // The stock-picking and strategy services.
      {"IDR_URL_GET_SHAPE_GROUP_STAT", StatusRule::kNumberOne, DataRule::kPresent,
       [](const rapidjson::Value& root) {
         s::GetShapeGroupStatRsp rsp;
         gene_patterns::ReadShapeGroupStat(root, rsp);
         Decoded d;
         for (const auto& entry : rsp.dataList) {
           EXPECT_FALSE(entry.first.empty());
           d.days.push_back(entry.second.tradeDate);
         }
         return d;
       }},
      {"IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST", StatusRule::kNumberOne, DataRule::kPresent,
       [](const rapidjson::Value& root) {
         s::GetMultiSignalStockListRsp rsp;
         gene_patterns::ReadMultiSignalStockList(root, rsp);
         Decoded d;
         for (const auto& item : rsp.dataList) {
           EXPECT_FALSE(item.patternNames.empty());
           d.stocks.push_back(std::to_string(item.market) + ":" + item.code);
         }
         return d;
       }},
      {"IDR_URL_GET_STOCK_SHAPE_LIST", StatusRule::kNumberOne, DataRule::kPresent,
       [](const rapidjson::Value& root) {
         s::GetStockShapeListRsp rsp;
         gene_patterns::ReadStockShapeList(root, rsp);
         Decoded d;
         // Both ends of a shape's span are listed, so its start as well as its end must be a
         // trading day no later than the trade date.
         for (const auto& item : rsp.dataList) d.days.insert(d.days.end(), {item.startDate, item.endDate});
         return d;
       }},
      {"IDR_URL_GET_POINTEER_BLOCK", StatusRule::kNumberOne, DataRule::kPresent,
       [](const rapidjson::Value& root) {
         s::GetPoineerBlockRsp rsp;
         // This decoder takes the jsoncpp form, so the reply is converted first; the next row does
         // the same.
         gene_patterns::ReadPoineerBlock(AsJsonCpp(root), rsp);
         Decoded d;
         for (const auto& item : rsp.blockIds) d.stocks.push_back(Key(item.stock));
         return d;
       }},
      {"IDR_URL_GET_POINTEER_STOCK", StatusRule::kNumberOne, DataRule::kPresent,
       [](const rapidjson::Value& root) {
         s::GetPoineerStockRsp rsp;
         gene_patterns::ReadPoineerStock(AsJsonCpp(root), rsp);
         Decoded d;
         for (const auto& stock : rsp.stockIds) d.stocks.push_back(Key(stock));
         return d;
       }},
      {"IDR_URL_GET_FLOWSER", StatusRule::kNumberOne, DataRule::kPresent,
       [](const rapidjson::Value& root) {
         s::GetThreeFlowersStockRsp rsp;
         gene_patterns::ReadThreeFlowersStock(root, rsp);
         // The reply has a single day for the whole list, which is put in first; the stocks are
         // then added one by one.
         Decoded d{{}, {rsp.tradeDate}};
         for (const auto& stock : rsp.stockIds) d.stocks.push_back(Key(stock));
         return d;
       }},
      {"IDR_URL_GET_THREE_STAR_CONDITION", StatusRule::kNumberOne, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetThreeStarConditionRsp rsp;
         threestar_reply::DecodeThreeStarConditions(root, rsp);
         EXPECT_EQ(1u, rsp.data.size());
         for (const auto& condition : rsp.data) EXPECT_EQ(L"低估值", condition.conditionName);
         // Conditions name neither stocks nor days, so their number is passed on as the tally that
         // shows the reply held records.
         return Decoded{{}, {}, rsp.data.size()};
       }},
      {"IDR_URL_THREE_STAR_DETAIL", StatusRule::kNumberOne, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetThreeStarDetailRsp rsp;
         threestar_reply::DecodeThreeStarDetail(root, rsp);
         Decoded d;
         for (const auto& item : rsp.herostock) d.days.push_back(item.tradeDate);
         return d;
       }},
      {"IDR_URL_GET_STAFF_STOCK", StatusRule::kTextOne, DataRule::kPresent,
       [](const rapidjson::Value& root) {
         s::GetStaffStockRsp rsp;
         stockconnect_replies::DecodeStaffStock(root, rsp);
         Decoded d;
         for (const auto& item : rsp.list) {
           d.stocks.push_back(Key(item.security));
           d.days.push_back(item.declareDay);
         }
         return d;
       }},
      {"IDR_URL_STOCK_RADAR", StatusRule::kAny, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetStockRadarRsp rsp;
         strategy_replies::DecodeStockRadar(root, rsp);
         Decoded d;
         for (const auto& item : rsp.items) d.stocks.push_back(std::to_string(item.market) + ":" + item.code);
         return d;
       }},
      {"IDR_URL_GSCL_GETTAGDATA", StatusRule::kTextOne, DataRule::kPresent,
       [](const rapidjson::Value& root) {
         s::GetGsclArticleTagStockRsp rsp;
         strategy_replies::DecodeArticleTagStock(root, rsp);
         Decoded d;
         for (const auto& tag : rsp.tagStocks) {
           // The code is a wide string here and has to be narrowed before it can be joined to the
           // market number.
           for (const auto& stock : tag.second) d.stocks.push_back(std::to_string(stock.market) + ":" + WideToAnsi(stock.code));
         }
         return d;
       }},
      {"IDR_URL_HSGT_SNFUNDDATA", StatusRule::kTextOne, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetSnFundDataRsp rsp;
         funds_compare::ReadSnFundDataInfo(root, rsp);
         Decoded d;
         for (const auto& item : rsp.history) d.days.push_back(item.tradeDate);
         // Walks the two lists through pointers, which avoids copying them and puts their stocks
         // under one check.
         for (const auto* list : {&rsp.sh, &rsp.sz}) {
           for (const auto& item : *list) d.stocks.push_back(std::to_string(item.market) + ":" + item.securityCode);
         }
         return d;
       }},
      {"IDR_URL_HSGT_SNFUND_SOUTH", StatusRule::kTextOne, DataRule::kNone,
       [](const rapidjson::Value& root) {
         s::GetSnFundSouthDataRsp rsp;
         funds_compare::ReadSnFundSouthInfo(root, rsp);
         EXPECT_EQ(2u, rsp.change.size());
         Decoded d;
         // "yyyy-mm-dd HH:MM": the day before the blank.
        for (const auto& item : rsp.trend) {
          // "2026-12-17 15:00" is cut to "2026-12-17" and, without its dashes, becomes 20261217.
          // With no blank in the text, find gives npos and the whole string is taken.
          std::string day = item.tradeDate.substr(0, item.tradeDate.find(' '));
          day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
          d.days.push_back(std::stoi(day));
        }
         for (const auto* list : {&rsp.sh2hk, &rsp.sz2hk}) {
           // Matched by code alone, so the market these items belong to is not checked here.
           for (const auto& item : *list) d.stocks.push_back("code:" + item.stockCode);
         }
         return d;
       }},
  };
  // Each security goes in twice, with its market and under "code:", because some decoded records
  // give no market.
  std::set<std::string> known;
  for (const market::Security& sec : SharedMarket()->securities()) {
    known.insert(std::to_string(sec.market) + ":" + sec.CodeText());
    known.insert("code:" + sec.CodeText());
  }
  // Reduces a block id to its six-digit code: 800801780 becomes "8:801780".
  for (const market::Block& b : SharedMarket()->blocks()) known.insert("8:" + std::to_string(b.id % 1000000));
  CannedContext context;
  context.market = SharedMarket();
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.key);
    // The request is left blank, so these replies must come from the key and the market in the
    // context alone.
    const HttpReply reply = CannedReply(row.key, RecordedRequest(), context);
    // Shows that the reply served is the one made from the market. A key without a market reply
    // turns into an empty string, and if both sides were empty the parse below would fail.
    ASSERT_EQ(MarketReplyBody(row.key, "", *SharedMarket()).value_or(""), reply.body);
    rapidjson::Document root;
    ASSERT_FALSE(root.Parse(reply.body.c_str()).HasParseError()) << reply.body;
    // A decoder is run on a reply that its step rule has accepted, as in the client; a refused
    // reply ends the test with its body shown.
    ASSERT_TRUE(webstep::Accepts(webstep::MakeRule("market", row.status, row.data), root)) << reply.body;
    const Decoded decoded = row.decode(root);
    // Without this a decoder that found nothing would pass, since the two loops below would have
    // no entries to check.
    EXPECT_FALSE(decoded.stocks.empty() && decoded.days.empty() && decoded.others == 0);
    for (const std::string& stock : decoded.stocks) EXPECT_TRUE(known.count(stock)) << stock;
    for (int32_t day : decoded.days) {
      // Days are yyyymmdd numbers, so the comparison with the trade date in the next line is also
      // one of calendar order.
      EXPECT_TRUE(market::IsTradingDay(day)) << day;
      EXPECT_LE(day, kDate);
    }
  }
  // The day lists end on the trade date.
  rapidjson::Document days;
  // The loop above merely bounds the days from above; here the last entry of one list must be the
  // trade date itself.
  days.Parse(MarketReplyBody("IDR_URL_GET_EXEC_DATE_LIST", "", *SharedMarket())->c_str());
  s::GetDayListRsp rsp;
  daylists_replies::DecodeExecDayList(days, rsp);
  ASSERT_FALSE(rsp.dateList.empty());
  EXPECT_EQ(rsp.dateList.back(), kDate);
}

}  // namespace
}  // namespace qrvl_testing::web

namespace qrvl_testing::web {
namespace {

// The single-stock analysis area's lists name the stock the request asks about: its holders hold
// parts of its capital that add up to the ratio shown, and its block trades are days of its
// history at a discount to their close. A stock the market lacks gets empty lists.
TEST(MarketRepliesTest, TheStockListsAreAboutTheAskedStock) {
  const market::MarketModel& m = *SharedMarket();
  CannedContext context;
  context.market = SharedMarket();
  // An ASSERT inside the lambda returns from the lambda, not from the test. After a failure the
  // caller goes on with whatever the document then holds.
  auto ask = [&](const char* key, const std::string& target, rapidjson::Document* root) {
    RecordedRequest request;
    request.target = target;
    const HttpReply reply = CannedReply(key, request, context);
    ASSERT_FALSE(root->Parse(reply.body.c_str()).HasParseError()) << reply.body;
    ASSERT_TRUE(webstep::Accepts(webstep::MakeRule("market", StatusRule::kTextOrNumberOne, DataRule::kArray), *root))
        << reply.body;
  };
  // The last row has id 0, which marks a code outside the market and selects the branch that
  // expects empty lists.
  const struct {
    int32_t id;
    const char* target;
  } kStocks[] = {{market::kShanghaiBase + 600000, "/stock/holders?stockCode=600000.XSHG&top=10"},
                 {market::kShenzhenBase + 1, "/stock/holders?stockCode=000001.XSHE"},
                 {0, "/stock/holders?stockCode=999998.XSHG"}};
  for (const auto& stock : kStocks) {
    SCOPED_TRACE(stock.target);
    // For id 0 the search is skipped and the pointer stays null, so the branch below depends on
    // the table and not on the lookup.
    const market::Security* s = stock.id ? m.FindSecurity(stock.id) : nullptr;
    rapidjson::Document holders_root, trades_root;
    ask("IDR_URL_GET_STOCK_HOLDER_LIST", stock.target, &holders_root);
    // Both lists are asked with the same target. The key selects the reply, and the stock comes
    // from the stockCode parameter.
    ask("IDR_URL_GET_BLOCK_TRADE_LIST", stock.target, &trades_root);
    s::GetStockHolderListRsp holders;
    stock_lists_replies::DecodeStockHolderList(holders_root, holders);
    s::GetBlockTradeListRsp trades;
    stock_lists_replies::DecodeBlockTradeList(trades_root, trades);
    if (s == nullptr) {
      EXPECT_TRUE(holders.list.empty());
      EXPECT_TRUE(trades.list.empty());
      continue;
    }
    // Two report dates, newest first, are the quarter ends of September and June; both lie before
    // the trade date in December.
    ASSERT_EQ(holders.list.size(), 2u);
    EXPECT_EQ(holders.list[0].date, L"2026-09-30");
    EXPECT_EQ(holders.list[1].date, L"2026-06-30");
    for (const auto& date : holders.list) {
      // Ten holders are expected for the target with top=10 and also for the one that has no such
      // parameter.
      ASSERT_EQ(date.holders.size(), 10u);
      double ratio = 0;
      for (const auto& h : date.holders) {
        EXPECT_GT(h.volume, 0);
        // Adds up percentages of the total capital: 5000000 shares out of 100000000 count as 5.0.
        ratio += static_cast<double>(h.volume) * 100.0 / static_cast<double>(s->total_shares);
      }
      EXPECT_NEAR(date.ratio, ratio, 0.01);
      EXPECT_LT(date.ratio, 100.0);
    }
    // The change is the newer ratio less the older, so 62.30 after 61.80 gives 0.50. The allowance
    // is a little wider than the one for a single ratio.
    EXPECT_NEAR(holders.list[0].ratioChange, holders.list[0].ratio - holders.list[1].ratio, 0.011);
    ASSERT_FALSE(trades.list.empty());
    const std::vector<market::Bar>& days = m.DailyHistory(s->id);
    for (const auto& t : trades.list) {
      SCOPED_TRACE(std::string(t.tradeDate.begin(), t.tradeDate.end()));
      // The later dash is erased first, so that position 4 still points at the other one:
      // "2026-12-17" becomes "2026-1217" and then 20261217.
      const int32_t date = std::stoi(std::string(t.tradeDate.begin(), t.tradeDate.end()).erase(7, 1).erase(4, 1));
      // Searches the last ten bars of the stock's history, so an older trade fails the check
      // below. The history must have at least ten bars for this range to be valid.
      auto day = std::find_if(days.end() - 10, days.end(), [date](const market::Bar& b) { return b.time == date; });
      ASSERT_NE(day, days.end());
      // The price may lie from 92 percent of the close up to the close itself, with half a cent of
      // allowance: a close of 10.00 admits 9.195 to 10.005.
      EXPECT_LE(t.dealPrice, day->close / 10000.0 + 0.005);
      EXPECT_GE(t.dealPrice, day->close / 10000.0 * 0.92 - 0.005);
      // A discount gives a negative premium: 9.50 against a close of 10.00 is -5.0 percent.
      EXPECT_NEAR(t.premiumRatio, (t.dealPrice * 10000.0 / day->close - 1.0) * 100.0, 0.2);
      EXPECT_NEAR(t.dealAmt, t.dealPrice * static_cast<double>(t.dealVolume), 0.01);
      EXPECT_FALSE(t.buyerName.empty());
    }
  }
}

TEST(MarketRepliesTest, StockConnectHoldingsAreTheAskedStocksPublishedDays) {
  // The K-line chart asks with a bare code, the oldest day it holds and a page size: the reply
  // lists that many trading days up to that day, never past the last published one (the day
  // before the trade date), each a share of the stock's circulating capital.
  const market::MarketModel& m = *SharedMarket();
  CannedContext context;
  context.market = SharedMarket();
  const int32_t published = market::PreviousTradingDay(kDate);
  // The first case asks for a day after the trade date and must be held to the last published one.
  // The second asks for an earlier day and must end exactly there, with five entries.
  const struct {
    const char* target;
    int32_t id;
    int32_t last_day;
    size_t days;
  } kCases[] = {
      {"/api/get_hsgtzb?stockcode=600519&date=20261220&limit=30", market::kShanghaiBase + 600519, published, 30},
      {"/api/get_hsgtzb?stockcode=300750&date=20261201&limit=5", market::kShenzhenBase + 300750, 20261201, 5},
      {"/api/get_hsgtzb?stockcode=830799&date=20261220&limit=30", 0, 0, 0},  // Beijing: none
      {"/api/get_hsgtzb?stockcode=999998&date=20261220&limit=30", 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    RecordedRequest request;
    request.target = c.target;
    const HttpReply reply = CannedReply("IDR_URL_GET_HSGTZB", request, context);
    rapidjson::Document root;
    ASSERT_FALSE(root.Parse(reply.body.c_str()).HasParseError()) << reply.body;
    ASSERT_TRUE(webstep::Accepts(webstep::MakeRule("market", StatusRule::kTextOne, DataRule::kNone), root)) << reply.body;
    s::GetHSGTZBRsp held;
    stockconnect_replies::DecodeHSGTZB(root, held);
    ASSERT_EQ(held.data.size(), c.days);
    // The two cases without holdings still had to parse, pass the step rule and decode; there is
    // just no stock to compare them with.
    if (c.days == 0) continue;
    const market::Security& stock = *m.FindSecurity(c.id);
    const std::string code = stock.CodeText();
    EXPECT_EQ(held.stockCode, std::wstring(code.begin(), code.end()));
    // The entries are ordered by day, so the last is the newest. The next line does the same for
    // the oldest, and together with the count they fix the window.
    EXPECT_EQ(held.data.rbegin()->first, c.last_day);
    EXPECT_EQ(held.data.begin()->first, market::TradingDaysEndingAt(c.last_day, static_cast<int>(c.days)).front());
    for (const auto& [day, item] : held.data) {
      SCOPED_TRACE(day);
      EXPECT_GT(item.aStkPctCor, 0.0f);
      EXPECT_LT(item.aStkPctCor, 10.0f);
      // The holding is a percentage of the circulating shares: 2.5 percent of 1000000000 is
      // 25000000. The allowance is 0.01 percent of those shares, here 100000.
      EXPECT_NEAR(item.holdNum, static_cast<double>(stock.float_shares) * item.aStkPctCor / 100.0,
                  static_cast<double>(stock.float_shares) * 0.0001);
    }
  }
}

TEST(MarketRepliesTest, EventDateFilesNameTheDaysMovers) {
  const market::MarketModel& m = *SharedMarket();
  kline_marks::TopTraderStore top;
  std::string error;
  ASSERT_EQ(kline_marks::ReadTopTraderDates(TopTraderDatesXml(m), &top, &error), kline_marks::ReadResult::kRead) << error;
  // The reader's result is keyed by code, so this counts distinct stocks, not entries.
  ASSERT_EQ(top.size(), 15u);
  const std::vector<market::Quote> quotes = m.StockQuotesAt(market::kAfternoonClose);
  int risers = 0;
  for (const auto& [code, items] : top) {
    ASSERT_FALSE(items.empty());
    // The entries of a stock run from old to new, and the newest must be the trade date, the day
    // whose quotes are looked up below.
    EXPECT_EQ(items.back().date, kDate) << code;
    // A listed stock moved: every one of them is among the day's biggest movers.
    for (size_t i = 0; i < m.securities().size(); ++i) {
      if (m.securities()[i].code != code) continue;
      // Quotes come in the order of securities(), so one index serves both lists; a change to
      // either order would pair a stock with another's price.
      const market::Quote& q = quotes[i];
      // The comparison adds 1 for a close above the previous one and 0 otherwise.
      risers += q.last > q.pre_close;
    }
  }
  EXPECT_GE(risers, 10);
  kline_marks::ExecStore exec;
  ASSERT_EQ(kline_marks::ReadExecDates(ExecDatesXml(m), &exec, &error), kline_marks::ReadResult::kRead) << error;
  EXPECT_EQ(exec.size(), 5u);
  // The executives' window of a mark lists the trade the file marks on that day, and no other.
  CannedContext context;
  context.market = SharedMarket();
  for (const auto& [code, lists] : exec) {
    // Both lists must have an entry because the table of asks below takes the front of each.
    ASSERT_FALSE(lists.first.empty()) << code;
    ASSERT_FALSE(lists.second.empty()) << code;
    char digits[8];
    // The code is a number in this store, so the leading zeros are put back: 1 becomes "000001",
    // as the request wants it.
    std::snprintf(digits, sizeof digits, "%06d", static_cast<int>(code));
    // The first list is asked with stattype 2 and must give a positive volume, the second with 3
    // and a negative one. The third ask uses a day without a trade and must come back empty.
    const struct {
      int32_t day;
      const char* stattype;
      int sign;  // of the traded volume; 0: no trade
    } kAsks[] = {{lists.first.front().date, "2", 1}, {lists.second.front().date, "3", -1}, {19990104, "2", 0}};
    for (const auto& ask : kAsks) {
      RecordedRequest request;
      request.target = std::string("/api/get_manager_kline?stockcode=") + digits + "&deadline=" + std::to_string(ask.day) +
                       "&stattype=" + ask.stattype + "&pageno=1&pagesize=50";
      rapidjson::Document root;
      // The reply is a temporary that lasts until the end of this statement. Parse copies the
      // strings into the document, so root can be used afterwards.
      ASSERT_FALSE(root.Parse(CannedReply("IDR_URL_GET_MANAGER_KLINE", request, context).body.c_str()).HasParseError());
      ASSERT_TRUE(webstep::Accepts(webstep::MakeRule("market", StatusRule::kTextOne, DataRule::kNone), root));
      s::GetExecListRsp rsp;
      like_replies::DecodeExecList(root, rsp);
      // The count is exact, so trades of the same stock on other days or of the other direction
      // must not come along. It also guards the indexing below.
      ASSERT_EQ(rsp.items.size(), ask.sign == 0 ? 0u : 1u) << request.target;
      if (ask.sign == 0) continue;
      EXPECT_EQ(rsp.items[0].stockCode, digits);
      EXPECT_EQ(rsp.items[0].chngDay, ask.day);
      // Compares the direction and not the amount: both sides are reduced to whether the number is
      // above zero.
      EXPECT_EQ(rsp.items[0].chngVol > 0, ask.sign > 0);
    }
  }
}

}  // namespace
}  // namespace qrvl_testing::web

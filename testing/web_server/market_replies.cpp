#include "testing/web_server/market_replies.h"

#include <algorithm>
#include <functional>
#include <map>

#include "testing/market/calendar.h"
#include "testing/market/random.h"

namespace qrvl_testing::web {

namespace {

using market::MarketModel;

// The stocks of the day ordered by their close against the previous close, biggest rise first.
std::vector<const market::Security*> Movers(const MarketModel& model) {
  const std::vector<market::Quote> quotes = model.StockQuotesAt(market::kAfternoonClose);
  std::vector<std::pair<double, const market::Security*>> moves;
  for (size_t i = 0; i < model.securities().size(); ++i) {
    const market::Quote& q = quotes[i];
    if (q.pre_close == 0) continue;
    moves.emplace_back((static_cast<double>(q.last) - q.pre_close) / q.pre_close, &model.securities()[i]);
  }
  std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<const market::Security*> out;
  for (const auto& m : moves) out.push_back(m.second);
  return out;
}

std::string Ids(const std::vector<const market::Security*>& stocks, size_t count) {
  std::string out;
  for (size_t i = 0; i < std::min(count, stocks.size()); ++i) out += (i ? "," : "") + std::to_string(stocks[i]->id);
  return out;
}

std::string DateArray(const MarketModel& model, int count, bool newest_first) {
  std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), count);
  if (newest_first) std::reverse(days.begin(), days.end());
  std::string out = "[";
  for (size_t i = 0; i < days.size(); ++i) out += (i ? "," : "") + std::to_string(days[i]);
  return out + "]";
}

std::string Ok(const std::string& data, bool text_status = false) {
  return std::string("{\"status\":") + (text_status ? "\"1\"" : "1") + ",\"message\":\"OK\",\"data\":" + data + "}";
}

std::string DynamicStock(const MarketModel& model) {
  const auto movers = Movers(model);
  std::string list;
  for (size_t i = 0; i < 20; ++i) list += (i ? "," : "") + std::string("{\"securityId\":") + std::to_string(movers[i]->id) + "}";
  return Ok("{\"total\":20,\"totalPage\":1,\"page\":1,\"resultList\":[" + list + "]}");
}

std::string BlockHeat(const MarketModel& model) {
  const std::vector<market::Quote> stocks = model.StockQuotesAt(market::kAfternoonClose);
  std::vector<std::pair<double, const market::Block*>> blocks;
  for (const market::Block& b : model.blocks()) {
    const market::Quote q = model.CombinedQuoteAt(b.id, market::kAfternoonClose, stocks);
    blocks.emplace_back((static_cast<double>(q.last) - q.pre_close) / q.pre_close, &b);
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string list;
  for (size_t i = 0; i < 10; ++i) {
    const market::Block& b = *blocks[i].second;
    list += (i ? "," : "") + std::string("{\"blockId\":") + std::to_string(b.id) + ",\"blockCode\":\"" +
            std::to_string(b.id % 1000000) + "\",\"blockHotValue\":" + std::to_string(100 - 7 * static_cast<int>(i)) + "}";
  }
  return Ok("[" + list + "]");
}

std::string Tactics(const MarketModel& model, size_t skip) {
  const auto movers = Movers(model);
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), 5);
  std::string list;
  for (size_t i = 0; i < 12; ++i) {
    list += (i ? "," : "") + std::string("{\"stockId\":") + std::to_string(movers[skip + i]->id) +
            ",\"tradeDate\":" + std::to_string(days[4 - i % 5]) + ",\"desc\":\"" + (i % 2 ? "放量突破,均线多头" : "底部放量") + "\"}";
  }
  return Ok("[" + list + "]");
}

std::string ShapeStocks(const MarketModel& model) {
  const auto movers = Movers(model);
  std::string ids;
  for (size_t i = 0; i < 15; ++i) ids += (i ? "," : "") + std::to_string(movers[30 + i]->id) + "-" + std::to_string(i + 1) + "-" + std::to_string(3 + i % 4);
  return Ok("{\"stockIds\":\"" + ids + "\"}");
}

std::string ExecTrades(const MarketModel& model) {
  static const char* const kNames[] = {"张伟", "王芳", "李强", "刘洋", "陈静", "杨磊"};
  static const char* const kPosts[] = {"董事长", "总经理", "董事", "监事", "财务总监"};
  const auto movers = Movers(model);
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), 10);
  std::string list;
  for (size_t i = 0; i < 12; ++i) {
    const market::Security& s = *movers[i * 7];
    uint64_t rng = market::SeedFor(model.seed(), s.id, 21);
    const bool buy = i % 3 != 2;
    const int64_t volume = 1000 * market::Range(&rng, 5, 500);
    const double price = s.pre_close / 10000.0;
    list += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i + 1) + ",\"comCode\":" + std::to_string(s.code) +
            ",\"itemId\":" + std::to_string(100 + i) + ",\"stockCode\":\"" + s.CodeText() + "\",\"mngName\":\"" +
            kNames[i % 6] + "\",\"post\":\"" + kPosts[i % 5] + "\",\"indiId\":" + std::to_string(5000 + i) +
            ",\"holder\":\"" + kNames[i % 6] + "\",\"relation\":\"本人\",\"beginVol\":" + std::to_string(volume * 10) +
            ",\"chngVol\":" + std::to_string(buy ? volume : -volume) + ",\"chngPct\":0.1,\"chngMoney\":" +
            std::to_string(static_cast<double>(volume) * price) + ",\"endVol\":" + std::to_string(volume * 10 + (buy ? volume : -volume)) +
            ",\"chngRsn\":\"" + (buy ? "竞价交易" : "大宗交易") + "\",\"chngDay\":" + std::to_string(days[9 - i % 10]) +
            ",\"chegEp\":" + std::to_string(price) + ",\"curncy\":\"人民币\",\"holderCode\":" + std::to_string(7000 + i) +
            ",\"isShortTrade\":0}";
  }
  return Ok("{\"total\":12,\"pages\":1,\"pageNum\":1,\"pageSize\":20,\"size\":12,\"isFirstPage\":true,\"isLastPage\":true,\"list\":[" + list + "]}", true);
}

std::string ConnectMoney(const MarketModel& model) {
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), 20);
  std::string list;
  for (size_t i = 0; i < days.size(); ++i) {
    uint64_t rng = market::SeedFor(model.seed(), days[i], 22);
    list += (i ? "," : "") + std::string("{\"tradeDate\":") + std::to_string(days[i]) + ",\"fundInflow\":" +
            std::to_string(static_cast<double>(market::Range(&rng, -8000, 12000)) / 100.0) + "}";
  }
  return Ok("[" + list + "]", true);
}

}  // namespace

std::string TopTraderDatesXml(const MarketModel& model) {
  const auto movers = Movers(model);
  const std::string today = std::to_string(model.trade_date());
  const std::string before = std::to_string(market::PreviousTradingDay(model.trade_date()));
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><list>";
  // The ten biggest risers and the five biggest fallers.
  std::vector<const market::Security*> listed(movers.begin(), movers.begin() + 10);
  listed.insert(listed.end(), movers.end() - 5, movers.end());
  for (size_t i = 0; i < listed.size(); ++i) {
    xml += "<StockHeroOnListDate><stockCode>" + listed[i]->CodeText() + "</stockCode><listDates>" +
           (i < 3 ? before + "," : std::string()) + today + (i % 4 == 1 ? "-2" : "") + "</listDates></StockHeroOnListDate>";
  }
  return xml + "</list>";
}

std::string ExecDatesXml(const MarketModel& model) {
  const auto movers = Movers(model);
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), 5);
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><list>";
  for (size_t i = 0; i < 5; ++i) {
    xml += "<manageOnListDate><stockCode>" + movers[i * 3]->CodeText() + "</stockCode><incrListDates>" +
           std::to_string(days[i]) + "</incrListDates><decrListDates>" + std::to_string(days[4 - i]) +
           "</decrListDates></manageOnListDate>";
  }
  return xml + "</list>";
}

std::optional<std::string> MarketReplyBody(const std::string& key, const MarketModel& model) {
  static const std::map<std::string, std::function<std::string(const MarketModel&)>> kReplies = {
      {"IDR_URL_GET_EXEC_DATE_LIST", [](const MarketModel& m) { return Ok(DateArray(m, 20, true), true); }},
      {"IDR_URL_GET_SEARCHSERVER_DATE_LIST", [](const MarketModel& m) { return Ok("{\"dateList\":" + DateArray(m, 20, true) + "}"); }},
      {"IDR_URL_GET_TRADE_DATE_LIST", [](const MarketModel& m) { return Ok("{\"dateList\":" + DateArray(m, 20, true) + "}"); }},
      {"IDR_URL_GET_HIS_MFLOW_TRADE_DATE", [](const MarketModel& m) { return Ok(DateArray(m, 20, false)); }},
      {"IDR_URL_GET_DYNAMIC_STOCK", DynamicStock},
      {"IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT", BlockHeat},
      {"IDR_URL_GET_MASS_STOCK", [](const MarketModel& m) { return Ok("{\"stockIds\":\"" + Ids(Movers(m), 25) + "\"}"); }},
      {"IDR_URL_GET_INDEX_TACTICS", [](const MarketModel& m) { return Tactics(m, 0); }},
      {"IDR_URL_GET_TACTICS_SEARCH", [](const MarketModel& m) { return Tactics(m, 12); }},
      {"IDR_URL_GET_INDEX_SIGNAL_POOL", [](const MarketModel& m) { return Tactics(m, 24); }},
      {"IDR_URL_GET_SHAPE_STOCK_LIST", ShapeStocks},
      {"IDR_URL_GET_EXEC_LIST", ExecTrades},
      {"IDR_URL_GET_HSGTMONEY", ConnectMoney},
  };
  auto it = kReplies.find(key);
  if (it == kReplies.end()) return std::nullopt;
  return it->second(model);
}

}  // namespace qrvl_testing::web

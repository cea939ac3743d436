#include "testing/web_server/stat_files.h"

#include <cstdio>

namespace qrvl_testing::web {

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Element(const char* name, const std::string& text) {
  return std::string("<") + name + ">" + Escaped(text) + "</" + name + ">";
}

std::string Number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

}  // namespace

std::string StatTimeFileText(const std::string& trade_date, const std::string& md5) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><HeroTradeDate>" + Element("newTradeDate", trade_date) +
         Element("md5", md5) + "</HeroTradeDate>";
}

std::string OrganisationFileText(const std::vector<StatOrganisation>& organisations) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  for (const StatOrganisation& o : organisations) {
    xml += "<cirHolderHeroDTO>" + Element("holderName", o.name) + Element("orgCode", o.org_code) +
           Element("orgType", std::to_string(o.org_type)) + Element("stockNum", std::to_string(o.stock_num)) +
           Element("avgProfitRatio", Number(o.avg_profit_ratio)) +
           Element("maxProfitRatio", Number(o.max_profit_ratio)) + Element("hasNew", o.has_new ? "true" : "false");
    for (const char* block : {"buyStat", "sellStat", "allStat"}) {
      const bool buy = std::string(block) == "buyStat";
      xml += std::string("<") + block + ">" +
             Element("declareAvgThirtyPriceChg", buy ? Number(o.buy_thirty_price_chg) : "---") +
             Element("declareAvgThirtyRatio", "---") + "</" + block + ">";
    }
    xml += "</cirHolderHeroDTO>";
  }
  return xml + "</list>";
}

std::string SeasonFileText(const std::vector<StatSeasonStock>& stocks) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  for (const StatSeasonStock& s : stocks) {
    xml += "<cirStockStatVO>" + Element("stockId", std::to_string(s.stock_id)) + Element("stockName", s.name) +
           Element("endDate", s.end_date) + Element("foreignHoldPct", Number(s.hold_pct)) +
           Element("holderForeignNum", std::to_string(s.holders.size())) + "<cirHolderTotal>";
    for (const StatSeasonHolder& h : s.holders) {
      xml += "<cirHolderTotalItem>" + Element("name", h.name) + Element("holdNum", std::to_string(h.hold_num)) +
             Element("addNum", std::to_string(h.add_num)) + "</cirHolderTotalItem>";
    }
    xml += "</cirHolderTotal></cirStockStatVO>";
  }
  return xml + "</list>";
}

std::string HookedStockFileText(const std::vector<StatHookedStock>& stocks) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  for (const StatHookedStock& s : stocks) {
    xml += "<cirHolderRecordVO>" + Element("stockId", std::to_string(s.stock_id)) + Element("endDateStr", s.end_date) +
           Element("totalHoldNum", std::to_string(s.total_hold_num)) + Element("totalNum", std::to_string(s.total_num)) +
           Element("declareClosePrice", Number(s.declare_close_price)) + "</cirHolderRecordVO>";
  }
  return xml + "</list>";
}

std::string HeroStockStatFileText(const std::vector<StatHeroStock>& stocks) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  int32_t id = 0;
  for (const StatHeroStock& s : stocks) {
    xml += "<HeroStockStat>" + Element("id", std::to_string(++id)) + Element("marketType", std::to_string(s.market_type)) +
           Element("stockCode", s.code) + Element("stockName", s.name) + Element("bsRatio", Number(s.bs_ratio)) +
           Element("tradingLimitUp2", std::to_string(s.limit_up2)) + Element("tradingLimitUp3", "0") +
           Element("successRateNext", Number(s.success_rate_next)) + Element("pricechgAvgNext", Number(s.pricechg_avg_next));
    for (const char* zero : {"successRateDay3", "successRateDay5", "successRateDay10", "successRateDay20", "pricechgAvgDay3",
                             "pricechgAvgDay5", "pricechgAvgDay10", "pricechgAvgDay20", "onlistCountMonth",
                             "onlistCountMonth3"}) {
      xml += Element(zero, "0");
    }
    xml += Element("onlistCountWeek", std::to_string(s.onlist_count_week)) +
           Element("onlistCountYear", std::to_string(s.onlist_count_year)) + "</HeroStockStat>";
  }
  return xml + "</list>";
}

}  // namespace qrvl_testing::web

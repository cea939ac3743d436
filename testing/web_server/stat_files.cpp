/*
 * Turns lists of statistics records into the XML texts of the service's statistics files. Each
 * function starts a document, appends one element per record in the order given and closes the
 * root, so an empty list still gives a well-formed document. Values pass through small helpers
 * that escape text and choose how many digits a number keeps. The functions share no state and can
 * be called in any order.
 */
#include "testing/web_server/stat_files.h"

#include <cstdio>

namespace qrvl_testing::web {

namespace {

// One pass over the bytes, so the ampersand of an entity just written is not escaped again. Quotes
// stay as they are, because the result goes into element content and not into attributes. UTF-8
// text passes through unchanged, since its multi-byte sequences contain none of these characters.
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

// Only the text is escaped; |name| is written as it is and must be a valid XML name.
std::string Element(const char* name, const std::string& text) {
  return std::string("<") + name + ">" + Escaped(text) + "</" + name + ">";
}

// Six significant digits, for ratios and prices: 12.5 stays 12.5, but 1234567 would become
// 1.23457e+06. Larger figures belong in Amount.
std::string Number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Share volumes and yuan amounts run past six digits: they keep every digit a double holds.
std::string Amount(double v) {
  char buf[64];
  // Fifteen significant digits write 1234567890.5 in full, where Number would give 1.23457e+09.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// A figure the service may leave out.
std::string Figure(double v) { return v == 7654321.0 ? "---" : Amount(v); }
// A holder figure the service leaves out rather than writing "---".
std::string Optional(const char* name, double v) { return v == 7654321.0 ? std::string() : Element(name, Amount(v)); }

}  // namespace

// The checksum is the caller's: it is written as passed in, not computed or checked here.
std::string StatTimeFileText(const std::string& trade_date, const std::string& md5) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><HeroTradeDate>" + Element("newTradeDate", trade_date) +
         Element("md5", md5) + "</HeroTradeDate>";
}

std::string OrganisationFileText(const std::vector<StatOrganisation>& organisations) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  for (const StatOrganisation& o : organisations) {
    // The elements written through Optional may be missing altogether, so an organisation does not
    // have a fixed number of children.
    xml += "<cirHolderHeroDTO>" + Element("holderName", o.name) + Element("orgCode", o.org_code) +
           Element("orgType", std::to_string(o.org_type)) + Element("stockNum", std::to_string(o.stock_num)) +
           Element("avgProfitRatio", Number(o.avg_profit_ratio)) +
           Element("maxProfitRatio", Number(o.max_profit_ratio)) + Optional("maxInvestment", o.max_investment) +
           Optional("yearPeriodProfitRatio", o.year_profit_ratio) +
           Element("hasNew", o.has_new ? "true" : "false");
    // The three blocks have the same four elements and differ in which are filled: buyStat has the
    // thirty-day price change, allStat can have that and both ninety-day figures, and sellStat has
    // dashes throughout.
    for (const char* block : {"buyStat", "sellStat", "allStat"}) {
      // Compared as std::string because == on two char pointers would compare addresses, not text.
      const bool buy = std::string(block) == "buyStat";
      const bool all = std::string(block) == "allStat";
      xml += std::string("<") + block + ">" +
             Element("declareAvgThirtyPriceChg",
                     buy ? Number(o.buy_thirty_price_chg) : all ? Figure(o.all_thirty_price_chg) : "---") +
             Element("declareAvgThirtyRatio", "---") +
             Element("declareAvgNinetyPriceChg", all ? Figure(o.all_ninety_price_chg) : "---") +
             Element("declareAvgNinetyRatio", all ? Figure(o.all_ninety_ratio) : "---") + "</" + block + ">";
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
           Element("holderForeignNum", std::to_string(s.holders.size()));
    // The totals stand before the holder list in the file, so they take a pass of their own. Each
    // comparison adds 0 or 1: holders with add_num 500, 0 and 0 and new_num 0, 300 and 0 give one
    // adding and one entering, out of three. A holder with both above zero counts in both.
    size_t adding = 0, entering = 0;
    for (const StatSeasonHolder& h : s.holders) {
      adding += h.add_num > 0;
      entering += h.new_num > 0;
    }
    xml += Element("foreignAddHolderNum", std::to_string(adding)) +
           Element("foreignNewHolderNum", std::to_string(entering)) + "<cirHolderTotal>";
    for (const StatSeasonHolder& h : s.holders) {
      // newNum is left out for a holder that is not new, while addNum is written even when it is
      // 0.
      xml += "<cirHolderTotalItem>" + Element("name", h.name) + Element("holdNum", std::to_string(h.hold_num)) +
             Element("addNum", std::to_string(h.add_num)) +
             (h.new_num > 0 ? Element("newNum", std::to_string(h.new_num)) : std::string()) + "</cirHolderTotalItem>";
    }
    xml += "</cirHolderTotal></cirStockStatVO>";
  }
  return xml + "</list>";
}

// Unlike SeasonFileText, the totals here come from the record and are not derived from its holder
// list, so the caller has to keep the two consistent.
std::string PlacementSeasonFileText(const std::vector<StatPlacementStock>& stocks) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  // Whole counts go through count and doubles through figure, which keeps the digits of large
  // share and money amounts.
  auto count = [](const char* name, int64_t v) { return Element(name, std::to_string(v)); };
  auto figure = [](const char* name, double v) { return Element(name, Amount(v)); };
  for (const StatPlacementStock& s : stocks) {
    xml += "<cirStockStatVO>" + count("id", s.id) + count("stockId", s.stock_id) + Element("stockName", s.name) +
           Element("declareDate", s.declare_date) + Element("endDate", s.end_date) +
           Element("declareTradeDate", s.declare_trade_date) + figure("declareClosePrice", s.declare_close_price) +
           count("retailAddHolderNum", s.add_holders) + figure("retailAddHoldNum", s.add_hold) +
           figure("retailAddNum", s.add) + count("retailNewHolderNum", s.new_holders) +
           figure("retailNewHoldNum", s.new_hold) + figure("retailNewNum", s.new_num) +
           count("retailReduceHolderNum", s.reduce_holders) + figure("retailReduceHoldNum", s.reduce_hold) +
           figure("retailReduceNum", s.reduce) + count("retailQuitHolderNum", s.quit_holders) +
           figure("retailQuitHoldNum", s.quit_hold) + figure("retailHoldPct", s.hold_pct) +
           count("holderNum", s.holder_num) + count("holderRetailOrgNum", s.org_holders) +
           count("holderRetailPersonalNum", s.personal_holders) + figure("retailHoldNum", s.retail_hold) +
           figure("holdNum", s.hold) + count("totalRetailNum", s.total_retail) +
           figure("totalRetailInputCapital", s.input_capital) + "<cirHolderTotal>";
    // The added, new and reduced numbers are written for each holder, zeros included.
    for (const StatPlacementHolder& h : s.holders) {
      xml += "<cirHolderTotalItem>" + Element("name", h.name) + count("holdNum", h.hold_num) +
             count("addNum", h.add_num) + count("newNum", h.new_num) + count("reduceNum", h.reduce_num) +
             "</cirHolderTotalItem>";
    }
    xml += "</cirHolderTotal></cirStockStatVO>";
  }
  return xml + "</list>";
}

std::string HookedStockFileText(const std::vector<StatHookedStock>& stocks) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  for (const StatHookedStock& s : stocks) {
    // The price goes through Number and so keeps six significant digits: 1234.567 is written as
    // 1234.57.
    xml += "<cirHolderRecordVO>" + Element("stockId", std::to_string(s.stock_id)) + Element("endDateStr", s.end_date) +
           Element("totalHoldNum", std::to_string(s.total_hold_num)) + Element("totalNum", std::to_string(s.total_num)) +
           Element("declareClosePrice", Number(s.declare_close_price)) + "</cirHolderRecordVO>";
  }
  return xml + "</list>";
}

std::string HeroStockStatFileText(const std::vector<StatHeroStock>& stocks) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  // Ids run from 1 in list order and are not stored in the records, so reordering the input
  // renumbers the stocks.
  int32_t id = 0;
  for (const StatHeroStock& s : stocks) {
    xml += "<HeroStockStat>" + Element("id", std::to_string(++id)) + Element("marketType", std::to_string(s.market_type)) +
           Element("stockCode", s.code) + Element("stockName", s.name) + Element("bsRatio", Number(s.bs_ratio)) +
           Element("tradingLimitUp2", Number(s.limit_up2)) + Element("tradingLimitUp3", "0") +
           Element("successRateNext", Number(s.success_rate_next)) + Element("pricechgAvgNext", Number(s.pricechg_avg_next));
    // The records carry next-day figures but none for these longer periods; the elements are still
    // written, with 0, so each stock has the same set.
    for (const char* zero : {"successRateDay3", "successRateDay5", "successRateDay10", "successRateDay20", "pricechgAvgDay3",
                             "pricechgAvgDay5", "pricechgAvgDay10", "pricechgAvgDay20"}) {
      xml += Element(zero, "0");
    }
    xml += Element("onlistCountWeek", std::to_string(s.onlist_count_week)) +
           Element("onlistCountMonth", std::to_string(s.onlist_count_month)) +
           Element("onlistCountMonth3", std::to_string(s.onlist_count_month3)) +
           Element("onlistCountYear", std::to_string(s.onlist_count_year)) + "</HeroStockStat>";
  }
  return xml + "</list>";
}

}  // namespace qrvl_testing::web

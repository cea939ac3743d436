/*
 * Generates two fixed lists of sixty funds by arithmetic on a running index and serves pages of
 * them as JSON. A request copies the list it asks for, sorts the copy, cuts out the asked rows and
 * writes them. Other reply files read the same lists and number format, so a changed id or formula
 * shows in their replies too.
 */
#include "testing/web_server/fund_page_replies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "testing/web_server/market_replies.h"

namespace qrvl_testing::web {
namespace {

const char* const kHouses[] = {"高毅", "景林", "淡水泉", "重阳", "睿远", "明汯", "幻方", "九坤", "灵均", "衍复",
                               "星石", "源乐晟", "盘京", "希瓦", "石锋", "趣时", "汐泰", "宁泉", "勤辰", "和谐汇一"};
const char* const kProducts[] = {"价值精选1号", "成长优选2号", "稳健回报3号"};

std::vector<FakeFund> MakeFunds(bool series) {
  std::vector<FakeFund> funds;
  int n = 0;
  for (const char* product : kProducts) {
    for (const char* house : kHouses) {
      FakeFund f;
      f.holderId = 80010000 + n;
      // Six bytes are the first two characters of the product name, at three bytes each in UTF-8;
      // another length could cut a character in half.
      f.name = series ? std::string(house) + "资产" + std::string(product).substr(0, 6) + "系列"
                      : std::string(house) + "资产" + product;
      f.operated = 6 + (n * 7) % 53;
      // The remainder is below operated, so held runs from 1 to operated: fund 5 has 41 operated
      // and 26 held.
      f.held = 1 + (n * 5) % f.operated;
      f.successRate = 30 + (n * 13) % 61 + (n % 4) * 0.25;
      // Returns of both signs and one of exactly 0.
      f.returnAvg = ((n * 37) % 90 - 30) + (n % 3) * 0.33;
      // Fund 30 comes to (30 * 37) % 90 - 30 = 0 and is moved to 0.8, which leaves fund 5 as the
      // only zero.
      if (f.returnAvg == 0) f.returnAvg = 0.8;
      if (n == 5) f.returnAvg = 0;
      f.holdCostMax = 1e8 + n * 3.7e6;
      f.holdMoney = 2.5e7 + (n * 9137) % 4000 * 1e6;
      f.holdPeriods = 1 + (n * 3) % 12 + (n % 2) * 0.5;
      f.relatedFunds = series ? 2 + n % 9 : 0;
      // Index 2 and 9001 must agree with the first entry of FakeFollowedFunds.
      f.attentionId = n == 2 ? 9001 : -1;
      f.hasNew = (n == 0 || n == 4) ? 1 : 0;
      funds.push_back(f);
      ++n;
    }
  }
  return funds;
}

std::string FundRecord(const FakeFund& f) {
  // The holder links type follows from the related count, so series need counts above 0. An
  // unfollowed fund is written as -1 here, not null.
  return "{\"holderId\":" + std::to_string(f.holderId) + ",\"holderName\":\"" + f.name +
         "\",\"stockCountOperate\":" + std::to_string(f.operated) + ",\"stockCountCurrentHold\":" +
         std::to_string(f.held) + ",\"successRate\":" + FundFigure(f.successRate) + ",\"returnAvg\":" +
         FundFigure(f.returnAvg) + ",\"holdCostMax\":" + FundFigure(f.holdCostMax) + ",\"holdMoneyCurrent\":" +
         FundFigure(f.holdMoney) + ",\"holdPeriodAvg\":" + FundFigure(f.holdPeriods) + ",\"relatedFunds\":" +
         std::to_string(f.relatedFunds) + ",\"attentionId\":" + std::to_string(f.attentionId) +
         ",\"companyId\":" + std::to_string(f.holderId / 3) + ",\"productsId\":" + std::to_string(f.holderId + 7) +
         ",\"holderLinksType\":" + (f.relatedFunds ? "1" : "0") + ",\"hasNew\":" + std::to_string(f.hasNew) + "}";
}

}  // namespace

std::string FundFigure(double v) {
  char text[48];
  std::snprintf(text, sizeof(text), "%.4f", v);
  return text;
}

const std::vector<FakeFund>& FakeFunds(bool series) {
  // Both lists are built on the first call and never change, so references and pointers into them
  // stay valid.
  static const std::vector<FakeFund> funds = MakeFunds(false);
  static const std::vector<FakeFund> series_list = MakeFunds(true);
  return series ? series_list : funds;
}

std::string FundPageReply(const std::string& target) {
  const bool series = QueryValue(target, "holderlinkstype") == "1";
  std::vector<FakeFund> funds = FakeFunds(series);
  using Key = std::function<double(const FakeFund&)>;
  // Counts are widened to double so that one comparison serves all these fields; names are text
  // and sorted apart. An unknown field leaves the service's order.
  static const std::map<std::string, Key> kKeys = {
      {"stockCountOperate", [](const FakeFund& f) { return f.operated; }},
      {"stockCountCurrentHold", [](const FakeFund& f) { return f.held; }},
      {"successRate", [](const FakeFund& f) { return f.successRate; }},
      {"returnAvg", [](const FakeFund& f) { return f.returnAvg; }},
      {"holdMoneyCurrent", [](const FakeFund& f) { return f.holdMoney; }},
      {"holdPeriodAvg", [](const FakeFund& f) { return f.holdPeriods; }},
      {"relatedFunds", [](const FakeFund& f) { return f.relatedFunds; }},
  };
  const std::string field = QueryValue(target, "sortfiled");
  const bool descending = QueryValue(target, "sortdirection") == "true";
  if (field == "holderName") {
    std::stable_sort(funds.begin(), funds.end(), [descending](const FakeFund& a, const FakeFund& b) {
      return descending ? b.name < a.name : a.name < b.name;
    });
  } else if (auto key = kKeys.find(field); key != kKeys.end()) {
    const Key& k = key->second;
    std::stable_sort(funds.begin(), funds.end(), [descending, &k](const FakeFund& a, const FakeFund& b) {
      // Descending swaps the operands instead of reversing the result, so equal funds keep the
      // service's order both ways.
      return descending ? k(b) < k(a) : k(a) < k(b);
    });
  }
  const int total = static_cast<int>(funds.size());
  // The page is rows limitstart up to (not including) limitend.
  const int start = std::clamp(std::atoi(QueryValue(target, "limitstart").c_str()), 0, total);
  // The lower bound is the clamped start, so an end before the start gives an empty page. Asking
  // for 50 to 80 gives rows 50 to 59 and a limitEnd of 60.
  const int end = std::clamp(std::atoi(QueryValue(target, "limitend").c_str()), start, total);
  std::string records;
  for (int i = start; i < end; ++i) records += (i > start ? "," : "") + FundRecord(funds[static_cast<size_t>(i)]);
  return "{\"status\":1,\"data\":{\"total\":" + std::to_string(total) + ",\"limitStart\":" + std::to_string(start) +
         ",\"limitEnd\":" + std::to_string(end) + ",\"records\":[" + records + "]}}";
}

}  // namespace qrvl_testing::web

/*
 * Turns constant tables of blocks into four XML documents held in memory, keyed by file name. A
 * table is built on its first use and shared by later calls, ListXml writes it out as one
 * document, and GlobalBlockListFiles gathers the results. Members named by the caller reach the
 * fund document only.
 */
#include "testing/web_server/global_block_files.h"

#include "base/text/encoding.h"

namespace qrvl_testing::web {

namespace {

// Both pointers refer to string literals, so a member owns no memory and copies freely.
struct Member {
  int market;
  const char* code;
  const char* name;  // UTF-8
};

struct BlockOf {
  const char* id;
  const char* name;  // UTF-8
  std::vector<Member> members;
};

const std::vector<BlockOf>& HongKongBlocks() {
  static const std::vector<BlockOf> blocks = {
      {"5004210006", "港股主板", {{2, "00700", "腾讯控股"}, {2, "00005", "汇丰控股"}, {2, "00941", "中国移动"}}},
      {"5004210007", "创业板", {{2, "08083", "中国有赞"}, {2, "08017", "TRADEGO"}}},
      {"5004210004", "AH股", {{2, "00939", "建设银行"}, {2, "01398", "工商银行"}}},
      {"5004210001", "红筹股", {{2, "00941", "中国移动"}, {2, "00883", "中国海洋石油"}}},
      {"5004210002", "蓝筹股", {{2, "00700", "腾讯控股"}, {2, "00005", "汇丰控股"}}},
      {"5004210003", "国企股", {{2, "00939", "建设银行"}, {2, "00386", "中国石油化工股份"}}},
  };
  return blocks;
}

const std::vector<BlockOf>& UsBlocks() {
  static const std::vector<BlockOf> blocks = {
      {"5004310012", "知名美股", {{15, "AAPL", "苹果"}, {15, "MSFT", "微软"}, {15, "NVDA", "英伟达"}}},
      {"5004310001", "中概股", {{15, "BABA", "阿里巴巴"}, {15, "JD", "京东"}, {15, "PDD", "拼多多"}}},
  };
  return blocks;
}

// Blocks here mix markets 1 and 0, which is why the market is kept per member and not per block. A
// code may stand in several blocks, as 510300 does in two.
const std::vector<BlockOf>& FundBlocks() {
  static const std::vector<BlockOf> blocks = {
      {"5004610001", "沪深基金", {{1, "510050", "上证50ETF"}, {0, "159915", "创业板ETF"}}},
      {"5004610002", "上海基金", {{1, "510050", "上证50ETF"}, {1, "510300", "沪深300ETF"}}},
      {"5004610003", "深圳基金", {{0, "159915", "创业板ETF"}, {0, "159919", "沪深300ETF"}}},
      {"5004620004", "ETF基金", {{1, "510300", "沪深300ETF"}, {0, "159919", "沪深300ETF"}}},
      {"5004620005", "LOF基金", {{0, "160119", "南方500"}, {0, "161005", "富国天惠"}}},
      {"5004620026", "分级基金", {{0, "150019", "银华锐进"}}},
      {"5004620002", "封闭基金", {{0, "184801", "鹏华前海"}}},
  };
  return blocks;
}

const std::vector<BlockOf>& ForexBlocks() {
  static const std::vector<BlockOf> blocks = {
      {"5004910004", "基本汇率", {{39, "USDCNY", "美元人民币"}, {39, "EURUSD", "欧元美元"}}},
      {"5004910005", "交叉汇率", {{39, "EURJPY", "欧元日元"}, {39, "GBPJPY", "英镑日元"}}},
  };
  return blocks;
}

// Texts are joined in without XML escaping, so no id, code or name may hold an ampersand or an
// angle bracket.
std::string ListXml(const std::vector<BlockOf>& blocks, const std::vector<BlockMember>& extra) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"gbk\"?>\n<SBlock_ROOT>\n";
  for (const BlockOf& b : blocks) {
    // The count covers both loops below: two table members and one extra give 3.
    const size_t count = b.members.size() + extra.size();
    xml += std::string("<SBlock><BlockID>") + b.id + "</BlockID><BlockName>" + b.name + "</BlockName><Count>" +
           std::to_string(count) + "</Count>";
    for (const Member& m : b.members) {
      xml += "<SStock><Market>" + std::to_string(m.market) + "</Market><StockID>" + m.code + "</StockID><StockName>" +
             m.name + "</StockName></SStock>";
    }
    // An extra member is a bare market and code, so its name element stays empty.
    for (const BlockMember& m : extra) {
      xml += "<SStock><Market>" + std::to_string(m.first) + "</Market><StockID>" + m.second +
             "</StockID><StockName></StockName></SStock>";
    }
    xml += "</SBlock>\n";
  }
  xml += "</SBlock_ROOT>\n";
  // The literals are UTF-8 while the document's first line declares gbk, so the finished text is
  // converted once, here.
  return Utf8ToAnsi(xml);
}

}  // namespace

std::map<std::string, std::string> GlobalBlockListFiles(const std::vector<BlockMember>& extra_fund_members) {
  return {
      {"QRVL_HK.xml", ListXml(HongKongBlocks(), {})},
      {"QRVL_US.xml", ListXml(UsBlocks(), {})},
      {"QRVL_CNJJ.xml", ListXml(FundBlocks(), extra_fund_members)},
      {"QRVL_ForexBlock.xml", ListXml(ForexBlocks(), {})},
  };
}

}  // namespace qrvl_testing::web

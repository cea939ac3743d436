#include "testing/web_server/data_files.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/text/encoding.h"
#include "base/util/md5.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/http_server/http_test_server.h"
#include "testing/quote_server/market_simulator.h"

namespace qrvl_testing::web {

namespace {

template <typename T>
void PutAt(std::string& buf, size_t offset, T value) {
  std::memcpy(&buf[offset], &value, sizeof(T));  // little-endian hosts only, as the files are
}

std::string SecurityInfo() {
  // Shanghai (1xxxxxxxx) before Shenzhen (2xxxxxxxx): the importer wants the market part of the
  // identifier never to decrease. The indexes are those the status bar and the index page show.
  struct Security {
    int32_t id;
    const char* utf8_name;
    uint32_t class_word;  // 0: an A share or an index, by |index|
    bool index;
    int64_t total_shares;
  };
  const Security rows[] = {
      {100000001, "上证指数", 0, true, 0},
      {100000016, "上证50", 0, true, 0},
      {100000300, "沪深300", 0, true, 0},
      {100000688, "科创50", 0, true, 0},
      {100600000, "浦发银行", 0, false, 29352080397LL},
      {100600519, "贵州茅台", 0, false, 1256197800LL},
      {200000001, "平安银行", 0, false, 19405918198LL},
      {200399001, "深证成指", 0, true, 0},
      {200399005, "中小100", 0, true, 0},
      {200399006, "创业板指", 0, true, 0},
      // Beijing's stocks, under Shenzhen's market with the Beijing class as the whole market's.
      {200430047, "诺思兰德", 0x23130000u, false, 274760000LL},
      {200830799, "艾融软件", 0x23130000u, false, 209700000LL},
      // The blocks of the sector file below: a Shenwan level-1 industry with two level-2
      // sub-sectors, an industry, a region, a style and a concept.
      {800801780, "银行", 0x19210000u, false, 0},
      {800801781, "国有大型银行", 0x19220000u, false, 0},
      {800801782, "股份制银行", 0x19220000u, false, 0},
      {800880301, "银行", 0x19010000u, false, 0},
      {800880303, "上海", 0x19040000u, false, 0},
      {800880407, "大盘股", 0x19030000u, false, 0},
      {800880501, "人工智能", 0x19020000u, false, 0},
  };
  // The day's limit prices follow the quote server's market (its default seed), so that the
  // handicap's limits and the previous close the quotes carry belong to one day.
  const quote::MarketSimulator market{quote::SimulatorOptions()};
  std::map<int32_t, uint32_t> previous_close;
  for (const quote::SecurityInfo& info : market.securities()) previous_close[info.id] = info.base_price;
  std::vector<data_files::SecurityRow> records;
  for (const Security& s : rows) {
    data_files::SecurityRow r;
    r.id = s.id;
    r.name = Utf8ToAnsi(s.utf8_name);
    // The Shenwan categories give the code table their types whatever the class word.
    const uint32_t base = s.class_word & 0xFFFF0000u;
    r.category = base == 0x19210000u   ? Utf8ToAnsi("申万一级行业")
                 : base == 0x19220000u ? Utf8ToAnsi("申万二级行业")
                 : s.index             ? "I"
                                       : "A";
    // The index and A-share classes: the keyboard search lists only securities of the
    // searchable classes, so a code typed against the simulators finds these.
    r.class_word = s.class_word ? s.class_word : s.index ? 0x10000000u : 0x20000000u;
    if (!s.index && !s.class_word && previous_close.count(s.id)) {
      r.price1 = quote::LimitPrice(previous_close[s.id], true);
      r.price2 = quote::LimitPrice(previous_close[s.id], false);
    }
    r.total_shares = s.total_shares;
    r.float_shares = s.total_shares / 2;
    r.list_date = 19991110;
    r.update_date = 20261030;
    records.push_back(r);
  }
  return data_files::SecurityInfoBytes(records);
}

std::string ExRightsFactors() {
  data_files::ExRightsRow row;
  row.id = 100600000;
  row.date = 20260715;
  row.figures[0] = 41400;  // 4.14 cash per 10 shares
  return data_files::ExRightsBytes({row});
}

const char kSectorFile[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?><SecurityBlocks>"
    "<SecurityBlock BlockID=\"800880301\" BlockName=\"银行\" BlockTypeName=\"行业板块\">"
    "<Security>100600000</Security><Security>200000001</Security></SecurityBlock>"
    "<SecurityBlock BlockID=\"800880303\" BlockName=\"上海\" BlockTypeName=\"地区板块\">"
    "<Security>100600000</Security><Security>100600519</Security></SecurityBlock>"
    "<SecurityBlock BlockID=\"800880407\" BlockName=\"大盘股\" BlockTypeName=\"风格板块\">"
    "<Security>100601318</Security><Security>100601398</Security><Security>200300750</Security></SecurityBlock>"
    "<SecurityBlock BlockID=\"800880501\" BlockName=\"人工智能\" BlockTypeName=\"概念板块\">"
    "<Security>100688981</Security><Security>200002594</Security></SecurityBlock>"
    "<SecurityBlock BlockID=\"800801780\" BlockName=\"银行\" BlockTypeName=\"申万一级行业\">"
    "<Security>100600036</Security><Security>100601398</Security></SecurityBlock>"
    "<SecurityBlock BlockID=\"800801781\" BlockName=\"国有大型银行\" BlockTypeName=\"申万二级行业\">"
    "<Security>100601398</Security></SecurityBlock>"
    "<SecurityBlock BlockID=\"800801782\" BlockName=\"股份制银行\" BlockTypeName=\"申万二级行业\">"
    "<Security>100600036</Security></SecurityBlock>"
    "</SecurityBlocks>";

const char kRelationFile[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?><Sectors><Sector SectorID=\"800801780\">"
    "<SubSector SectorID=\"800801781\" Name=\"国有大型银行\"/>"
    "<SubSector SectorID=\"800801782\" Name=\"股份制银行\"/></Sector></Sectors>";

const char kHotSectorGroups[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?><HotSectorGroups><HotSectorGroup name=\"金融\">"
    "<SubGroup name=\"银行\"><HotSector>800880301</HotSector><HotSector>800801780</HotSector></SubGroup>"
    "</HotSectorGroup></HotSectorGroups>";

}  // namespace

std::map<std::string, std::string> MakeMarketDataFiles() {
  std::map<std::string, std::string> files;
  files["SecurityInfo.dat.gz"] = GzipForTest(SecurityInfo());
  files["dired_right_factor.dat.gz"] = GzipForTest(ExRightsFactors());
  // Identifier, value, former name (GBK: 浦发).
  files["security_history_name.txt.gz"] =
      GzipForTest("100600000\t19991110\t\xC6\xD6\xB7\xA2\r\n");
  // The members of 000001 and 399001, in the layout the client reads (the block id attribute is
  // spelt "BlockId" in these two files).
  files["sh_index_sample.xml.gz"] = GzipForTest(
      "<?xml version=\"1.0\" encoding=\"gbk\"?><SecurityBlocks><SecurityBlock BlockId=\"100000001\">"
      "<Security>100600000</Security><Security>100600519</Security></SecurityBlock></SecurityBlocks>");
  files["sz_index_sample.xml.gz"] = GzipForTest(
      "<?xml version=\"1.0\" encoding=\"gbk\"?><SecurityBlocks><SecurityBlock BlockId=\"200399001\">"
      "<Security>200000001</Security></SecurityBlock></SecurityBlocks>");
  // The blocks a stock belongs to: 600000 and 000001 in an industry, 600000 and 600519 in a
  // region; a style, a concept and the Shenwan banks list other stocks, so that the blocks
  // of those three keep to the two above.
  files["sector_SecuritySample.xml.gz"] = GzipForTest(Utf8ToAnsi(kSectorFile));
  files["sector_sw_relation.xml.gz"] = GzipForTest(Utf8ToAnsi(kRelationFile));
  files["HotSectorGroup.xml.gz"] = GzipForTest(Utf8ToAnsi(kHotSectorGroups));
  return files;
}

std::map<std::string, std::string> ReadGzFilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.size() < 4 || name.compare(name.size() - 3, 3, ".gz") != 0)
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[name] = bytes.str();
  }
  return files;
}

std::string DataFileListXml(const std::map<std::string, std::string>& files,
                            const std::string& source_base) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DataFileList>\n";
  for (const auto& [name, bytes] : files) {
    xml += "  <FileInfo><ID>" + Md5Hex(bytes) + "</ID><Name>" + name + "</Name><URL>" +
           source_base + "/files/" + name + "</URL></FileInfo>\n";
  }
  xml += "</DataFileList>\n";
  return xml;
}

std::string IndicatorFile(const std::vector<IndicatorItem>& items, int32_t part_count,
                          const std::string& part_list) {
  constexpr int32_t kStride = 32;
  const int32_t part_offset = 0;  // the part section follows the header directly
  const int32_t section_size = 8 + static_cast<int32_t>(part_list.size());
  const int32_t data_offset = 28 + part_offset + section_size;
  const int64_t data_size = static_cast<int64_t>(items.size()) * kStride;
  std::string out(static_cast<size_t>(data_offset + data_size), '\0');
  PutAt<int32_t>(out, 0, data_offset);
  PutAt<int32_t>(out, 4, static_cast<int32_t>(items.size()));
  PutAt<int64_t>(out, 8, data_size);
  PutAt<int32_t>(out, 20, kStride);
  PutAt<int32_t>(out, 24, part_offset);
  PutAt<int32_t>(out, 28, part_count);
  PutAt<int32_t>(out, 32, static_cast<int32_t>(part_list.size()));
  std::memcpy(&out[36], part_list.data(), part_list.size());
  size_t at = static_cast<size_t>(data_offset);
  for (const IndicatorItem& item : items) {
    PutAt<int32_t>(out, at, item.key ^ 0x5a5a);  // bytes 0-7 are not a key: keep them distinct
    PutAt<int32_t>(out, at + 8, item.key);
    PutAt<int64_t>(out, at + 16, item.value64);
    PutAt<int32_t>(out, at + 24, item.value32);
    at += kStride;
  }
  return out;
}

std::string ChangeDateJson(const std::string& new_and_add, const std::string& decr_and_quit) {
  return "{\"newAndAdd\":\"" + new_and_add + "\",\"decrAndQuit\":\"" + decr_and_quit + "\"}";
}

std::string IndicatorFileName(int32_t stock_id, int32_t part) {
  return "shx_" + std::to_string(stock_id) + "_" + std::to_string(part) + ".dat.gz";
}

std::string ChangeDateFileName(int32_t stock_id) {
  return "Simu_Kline_File_" + std::to_string(stock_id) + ".gz";
}

}  // namespace qrvl_testing::web

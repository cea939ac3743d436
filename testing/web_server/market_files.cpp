#include "testing/web_server/market_files.h"

#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "base/text/encoding.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/run_cache/file_map_bytes.h"
#include "tlv/security_category.h"
#include "testing/web_server/rotation_files.h"
#include "testing/web_server/star_chart_files.h"
#include "testing/web_server/stat_history_files.h"
#include "testing/web_server/tracking_files.h"

namespace qrvl_testing::web {

namespace {

namespace df = qrvl_testing::data_files;

constexpr uint32_t kIndexClass = 0x10000000u;
constexpr uint32_t kAShareClass = 0x20000000u;
// The class word of type 75, the type the Beijing quote list picks.
constexpr uint32_t kBeijingClass = 0x23130000u;

// The class word of a stock's board, as the real security file gives it: the STAR and ChiNext
// boards have their own subclasses, which the code table turns into types 4 and 10.
uint32_t AShareClass(market::Board board) {
  switch (board) {
    case market::Board::kBeijing: return kBeijingClass;
    case market::Board::kStar: return netfw::kCategoryAShareStarBoard;
    case market::Board::kChiNext: return netfw::kCategoryAShareGrowthBoard;
    default: return kAShareClass;
  }
}

uint32_t BlockClass(market::BlockKind kind) {
  switch (kind) {
    case market::BlockKind::kIndustry: return 0x19010000u;
    case market::BlockKind::kRegion: return 0x19040000u;
    case market::BlockKind::kConcept: return 0x19020000u;
    case market::BlockKind::kSwLevel1: return 0x19210000u;
    case market::BlockKind::kSwLevel2: return 0x19220000u;
    default: return 0x19030000u;
  }
}

// The sector file's type name of a block; the Shenwan ones are also the security file's
// category names, which give the code table their types whatever the class word.
const char* BlockTypeName(market::BlockKind kind) {
  switch (kind) {
    case market::BlockKind::kIndustry: return "行业板块";
    case market::BlockKind::kRegion: return "地区板块";
    case market::BlockKind::kConcept: return "概念板块";
    case market::BlockKind::kSwLevel1: return "申万一级行业";
    case market::BlockKind::kSwLevel2: return "申万二级行业";
    default: return "风格板块";
  }
}

bool IsShenwan(market::BlockKind kind) {
  return kind == market::BlockKind::kSwLevel1 || kind == market::BlockKind::kSwLevel2;
}

std::string Gbk(const std::string& utf8) { return Utf8ToAnsi(utf8); }

std::string SecurityFile(const market::MarketModel& model) {
  std::map<int32_t, df::SecurityRow> rows;  // ascending identifier, as the importer needs
  for (const market::Security& s : model.securities()) {
    df::SecurityRow r;
    r.id = s.id;
    r.name = Gbk(s.name);
    r.class_word = AShareClass(s.board);
    // The base information's two prices are the day's limits.
    r.price1 = model.LimitUp(s);
    r.price2 = model.LimitDown(s);
    r.total_shares = s.total_shares;
    r.float_shares = s.float_shares;
    r.list_date = s.list_date;
    r.total_assets = s.finance.total_assets;
    r.nav_per_share = s.finance.nav_per_share;
    r.total_profit = s.finance.total_profit;
    r.net_profit = s.finance.net_profit;
    r.eps = s.finance.eps;
    r.update_date = s.finance.report_date;
    r.revenue = s.finance.revenue;
    r.oper_profit = s.finance.oper_profit;
    r.current_assets = s.finance.current_assets;
    r.current_ratio = s.finance.current_ratio;
    rows[r.id] = r;
  }
  for (const market::Index& i : model.indexes()) {
    df::SecurityRow r;
    r.id = i.id;
    r.name = Gbk(i.name);
    r.class_word = kIndexClass;
    rows[r.id] = r;
  }
  for (const market::Block& b : model.blocks()) {
    df::SecurityRow r;
    r.id = b.id;
    r.name = Gbk(b.name);
    r.class_word = BlockClass(b.kind);
    if (IsShenwan(b.kind)) r.category = Gbk(BlockTypeName(b.kind));
    rows[r.id] = r;
  }
  std::vector<df::SecurityRow> list;
  for (const auto& entry : rows) list.push_back(entry.second);
  return df::SecurityInfoBytes(list);
}

std::string ExRightsFile(const market::MarketModel& model) {
  std::vector<df::ExRightsRow> rows;
  for (const market::Security& s : model.securities()) {
    for (const market::ExRights& e : s.ex_rights) {
      df::ExRightsRow r;
      r.id = s.id;
      r.date = e.date;
      r.figures[0] = e.cash_per_10;
      r.figures[1] = e.bonus_per_10;
      r.figures[2] = e.transfer_per_10;
      rows.push_back(r);
    }
  }
  return df::ExRightsBytes(rows);
}

std::string FormerNames(const market::MarketModel& model) {
  std::vector<df::FormerNameRow> rows;
  for (const market::Security& s : model.securities()) {
    if (!s.st) continue;
    // The name before the special treatment.
    const std::string plain = s.name.substr(s.name[0] == '*' ? 3 : 2);
    rows.push_back({s.id, s.list_date, Gbk(plain)});
  }
  return df::FormerNamesText(rows);
}

// The money-flow periods of every traded stock and every block: the 2-, 3-, 5-, 10- and 20-day
// sets hold the 1, 2, 4, 9 and 19 trading days before the trade date, to which the client adds
// the day's own flow. A block's sets are its members' added up, as its day flow is.
std::vector<df::MoneyFlowRow> ComputeMoneyFlowPeriodRows(const market::MarketModel& model) {
  constexpr int32_t kClasses[] = {1, 2, 4, 9, 19};
  constexpr size_t kDays = 19;
  std::vector<df::MoneyFlowRow> rows;
  std::map<int32_t, std::vector<df::MoneyFlowRow>> by_stock;
  for (const market::Security& s : model.securities()) {
    const std::vector<market::Bar> days = model.RecentDays(s.id, kDays);
    std::vector<df::MoneyFlowRow>& own = by_stock[s.id];
    // Each day's flow once, newest first, summed into the classes as the days reach back.
    df::MoneyFlowRow r;
    r.id = s.id;
    size_t taken = 0;
    for (int32_t cls : kClasses) {
      const size_t n = static_cast<size_t>(cls);
      if (days.size() < n) break;
      for (; taken < n; ++taken) {
        const market::DayFlow flow = model.FlowOfDay(s.id, days[days.size() - 1 - taken]);
        for (int i = 0; i < 4; ++i) {
          r.in[i] += flow.in[i];
          r.out[i] += flow.out[i];
        }
      }
      r.cls = cls;
      r.extra = (r.in[0] - r.out[0]) + (r.in[1] - r.out[1]);
      rows.push_back(r);
      own.push_back(r);
    }
  }
  for (const market::Block& b : model.blocks()) {
    std::map<int32_t, df::MoneyFlowRow> sums;
    for (int32_t member : b.members) {
      for (const df::MoneyFlowRow& m : by_stock[member]) {
        df::MoneyFlowRow& r = sums[m.cls];
        r.id = b.id;
        r.cls = m.cls;
        for (int i = 0; i < 4; ++i) {
          r.in[i] += m.in[i];
          r.out[i] += m.out[i];
        }
        r.extra += m.extra;
      }
    }
    for (const auto& entry : sums) rows.push_back(entry.second);
  }
  return rows;
}

// Walking twenty days of every stock takes seconds; a process's tests share one market, so its
// rows are made once per market (seed, trade date and size).
const std::vector<df::MoneyFlowRow>& MoneyFlowPeriodRows(const market::MarketModel& model) {
  static std::mutex mutex;
  // Keyed by what makes a market, not by its address: a test's own model may come and go.
  static std::map<std::tuple<uint64_t, int32_t, size_t>, std::vector<df::MoneyFlowRow>> made;
  std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_tuple(model.seed(), model.trade_date(), model.securities().size());
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, ComputeMoneyFlowPeriodRows(model)).first;
  return it->second;
}

}  // namespace

std::string BlockFileXml(const market::MarketModel& model) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"gbk\"?>\n<SecurityBlocks>\n";
  for (const market::Block& b : model.blocks()) {
    xml += "<SecurityBlock BlockID=\"" + std::to_string(b.id) + "\" BlockName=\"" + b.name + "\" BlockTypeName=\"" +
           BlockTypeName(b.kind) + "\">";
    for (int32_t id : b.members) xml += "<Security>" + std::to_string(id) + "</Security>";
    xml += "</SecurityBlock>\n";
  }
  xml += "</SecurityBlocks>\n";
  return Gbk(xml);
}

std::string SectorRelationXml(const market::MarketModel& model) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"gbk\"?>\n<Sectors>\n";
  for (const market::Block& b : model.blocks()) {
    if (b.kind != market::BlockKind::kSwLevel1) continue;
    xml += "<Sector SectorID=\"" + std::to_string(b.id) + "\">";
    for (int sub : b.sub_sectors) {
      const market::Block& level2 = model.blocks()[static_cast<size_t>(sub)];
      xml += "<SubSector SectorID=\"" + std::to_string(level2.id) + "\" Name=\"" + level2.name + "\"/>";
    }
    xml += "</Sector>\n";
  }
  xml += "</Sectors>\n";
  return Gbk(xml);
}

std::string IndexSampleXml(const market::MarketModel& model, int market) {
  const int32_t base = market == 1 ? market::kShanghaiBase : market::kShenzhenBase;
  std::string xml = "<?xml version=\"1.0\" encoding=\"gbk\"?>\n<SecurityBlocks>\n";
  for (const market::Index& i : model.indexes()) {
    if (i.id / 100000000 * 100000000 != base) continue;
    xml += "<SecurityBlock BlockId=\"" + std::to_string(i.id) + "\" BlockName=\"" + i.name + "\">";
    for (int32_t id : i.members) xml += "<Security>" + std::to_string(id) + "</Security>";
    xml += "</SecurityBlock>\n";
  }
  xml += "</SecurityBlocks>\n";
  return Gbk(xml);
}

namespace {

std::map<std::string, std::string> ComputeWholeMarketFiles(const market::MarketModel& model) {
  std::map<std::string, std::string> files;
  files["SecurityInfo.dat.gz"] = df::Gzip(SecurityFile(model));
  files["dired_right_factor.dat.gz"] = df::Gzip(ExRightsFile(model));
  files["security_history_name.txt.gz"] = df::Gzip(FormerNames(model));
  files["sector_SecuritySample.xml.gz"] = df::Gzip(BlockFileXml(model));
  files["sector_sw_relation.xml.gz"] = df::Gzip(SectorRelationXml(model));
  const std::vector<df::MoneyFlowRow>& flow_periods = MoneyFlowPeriodRows(model);
  files["stat_summary.dat.gz"] = df::Gzip(df::MoneyFlowBytes(flow_periods, false));
  files["stat_ex_summary.dat.gz"] = df::Gzip(df::MoneyFlowBytes(flow_periods, true));
  files["sh_index_sample.xml.gz"] = df::Gzip(IndexSampleXml(model, 1));
  files["sz_index_sample.xml.gz"] = df::Gzip(IndexSampleXml(model, 0));
  for (auto& [name, bytes] : MainForceTrackingFiles(model)) files[name] = std::move(bytes);
  files["HotSectorGroup.xml.gz"] = df::Gzip(HotSectorGroupXml(model));
  files["HotSector_PxChgRatio_His.dat.gz"] = df::Gzip(RatioHistoryFile(model));
  files["sector_star_chart_his_data.txt.gz"] = df::Gzip(StarChartHistoryText(model));
  for (auto& [name, bytes] : StatisticsHistoryFiles(model)) files[name] = std::move(bytes);
  return files;
}

}  // namespace

// Everything the files follow from: the market is made from its seed and trade date alone, the
// sizes guard against a model made otherwise.
std::string WholeMarketFilesKey(const market::MarketModel& model) {
  return "whole-market files; seed=" + std::to_string(model.seed()) + "; trade_date=" +
         std::to_string(model.trade_date()) + "; securities=" + std::to_string(model.securities().size()) +
         "; indexes=" + std::to_string(model.indexes().size()) + "; blocks=" + std::to_string(model.blocks().size());
}

std::map<std::string, std::string> MakeWholeMarketFiles(const market::MarketModel& model) {
  return MakeWholeMarketFiles(model, RunCache::FromEnvironment());
}

std::map<std::string, std::string> MakeWholeMarketFiles(const market::MarketModel& model, const RunCache& cache) {
  return LoadOrMakeFileMap(cache, WholeMarketFilesKey(model), [&] { return ComputeWholeMarketFiles(model); });
}

}  // namespace qrvl_testing::web

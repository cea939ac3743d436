/*
 * Builds the sector group XML and the binary ratio records from the same list of sectors.
 * ThemeSectors and Subgroup decide which sectors stand in which group, and both HotSectorGroupXml
 * and HotSectorIds go through them, so the records follow the order of the XML. RecordIds puts the
 * composite in front, Record turns four prices into changes, and RatioFileBytes lays the records
 * out as bytes. Past days get their quarter prices by interpolation, the trade date from its
 * minutes.
 */
#include "testing/web_server/rotation_files.h"

#include <cmath>

#include "base/text/encoding.h"

namespace qrvl_testing::web {
namespace {

constexpr const char* kThemes[] = {"五大战区",       "外来和尚会念经", "金融开放全球化", "一带一路红旗下",
                                   "青山绿水保护中", "自力更生创新层", "经济内循环"};
// Seven themes of two subgroups make 14, the number of entries in kSubgroupNames; the three have
// to change together.
constexpr int kSubgroupsPerTheme = 2;
constexpr int kSectorsPerSubgroup = 3;
constexpr int32_t kComposite = market::kShanghaiBase + 1;

// The concept and industry sectors, the ones the theme groups are made of.
std::vector<const market::Block*> ThemeSectors(const market::MarketModel& model) {
  // Keeps the model's block order, on which the numbering of the subgroups rests.
  std::vector<const market::Block*> out;
  for (const market::Block& b : model.blocks())
    if (b.kind == market::BlockKind::kConcept || b.kind == market::BlockKind::kIndustry) out.push_back(&b);
  return out;
}

// Subgroup |k|'s sectors: consecutive ones, wrapping, so that neighbouring subgroups share one.
std::vector<const market::Block*> Subgroup(const std::vector<const market::Block*>& sectors, int k) {
  std::vector<const market::Block*> out;
  // Has to come before the loop, whose remainder would otherwise divide by zero.
  if (sectors.empty()) return out;
  // Each subgroup starts 2 further on: number 0 takes sectors 0, 1, 2 and number 1 takes 2, 3, 4.
  // With five sectors, number 2 wraps to 4, 0, 1.
  for (int i = 0; i < kSectorsPerSubgroup; ++i)
    out.push_back(sectors[static_cast<size_t>(k * (kSectorsPerSubgroup - 1) + i) % sectors.size()]);
  return out;
}

// Named as the rotation page knows its subgroups, so that the page finds them: the four
// foreign-capital ones and layers of several themes; the page's other ids stay without sectors.
constexpr const char* kSubgroupNames[] = {"QFII",          "MSCI",          "深港通",          "沪港通",
                                          "金融开放-核心层", "金融开放-支撑层", "金融开放-外延层", "出口转内销-核心层",
                                          "基建-核心层",     "基建-支撑层",     "贸易-外延层",     "人工智能-核心层",
                                          "钢铁-支撑层",     "煤炭-外延层"};

// With the present 14 subgroups each has a name of its own; the numbered form serves only if more
// are added.
std::string SubgroupName(int k) {
  constexpr int kNames = static_cast<int>(sizeof kSubgroupNames / sizeof kSubgroupNames[0]);
  return k < kNames ? kSubgroupNames[k] : "组" + std::to_string(k);
}

// The change from |pre_close| to |price| at the end of each quarter of the day; never 0 at the
// first quarter, so that a served day always counts as reached.
RatioRecord Record(int32_t id, int32_t date, uint32_t pre_close, const uint32_t closes[4]) {
  RatioRecord r;
  r.id = id;
  r.date = date;
  // From 1000 to 1025 is 2.5 percent, stored as 25000. The subtraction is done in double, so a
  // fall comes out negative instead of wrapping, and a previous close of 0 gives no change.
  for (int q = 0; q < 4; ++q) {
    const double pct = pre_close ? (static_cast<double>(closes[q]) - pre_close) * 100.0 / pre_close : 0.0;
    r.values[q] = static_cast<int32_t>(std::lround(pct * 10000));
  }
  if (r.values[0] == 0) r.values[0] = 1;
  return r;
}

// Repeated ids are kept, so a sector shared by two subgroups gets a record for each place.
std::vector<int32_t> RecordIds(const market::MarketModel& model) {
  std::vector<int32_t> ids{kComposite};
  for (int32_t id : HotSectorIds(model)) ids.push_back(id);
  return ids;
}

}  // namespace

std::string HotSectorGroupXml(const market::MarketModel& model) {
  const auto sectors = ThemeSectors(model);
  std::string xml = "<?xml version=\"1.0\" encoding=\"gbk\"?>\n<HotSectorGroups>\n";
  // Counts on across the themes, in step with the single loop in HotSectorIds; restarting it per
  // theme would repeat the first sectors and names.
  int k = 0;
  for (const char* theme : kThemes) {
    xml += std::string("<HotSectorGroup name=\"") + theme + "\">";
    for (int s = 0; s < kSubgroupsPerTheme; ++s, ++k) {
      const auto members = Subgroup(sectors, k);
      xml += "<SubGroup name=\"" + SubgroupName(k) + "\">";
      for (const market::Block* b : members) xml += "<HotSector>" + std::to_string(b->id) + "</HotSector>";
      xml += "</SubGroup>";
    }
    xml += "</HotSectorGroup>\n";
  }
  xml += "</HotSectorGroups>\n";
  // The text is put together in UTF-8 and converted as a whole at the end, so that its bytes fit
  // the encoding declared in its first line.
  return Utf8ToAnsi(xml);
}

std::vector<int32_t> HotSectorIds(const market::MarketModel& model) {
  const auto sectors = ThemeSectors(model);
  std::vector<int32_t> ids;
  const int subgroups = static_cast<int>(std::size(kThemes)) * kSubgroupsPerTheme;
  for (int k = 0; k < subgroups; ++k)
    for (const market::Block* b : Subgroup(sectors, k)) ids.push_back(b->id);
  return ids;
}

// The composite's daily bars set the dates for all sectors.
std::vector<int32_t> RatioHistoryDates(const market::MarketModel& model) {
  std::vector<int32_t> dates;
  for (const market::Bar& bar : model.RecentDays(kComposite, 5)) dates.push_back(bar.time);
  return dates;
}

std::vector<RatioRecord> RatioRecords(const market::MarketModel& model, int32_t date) {
  std::vector<RatioRecord> out;
  for (int32_t id : RecordIds(model)) {
    // A sector without a bar on |date| gets no record, and a date outside these recent days gives
    // an empty result.
    for (const market::Bar& bar : model.RecentDays(id, 5)) {
      if (bar.time != date) continue;
      // The day's path is not kept for past days: the quarters move evenly to the close.
      uint32_t closes[4];
      // From 1000 to 1040 the quarters are 1010, 1020, 1030 and 1040. The 64-bit difference lets a
      // falling day go down evenly too.
      for (int q = 0; q < 4; ++q)
        closes[q] = static_cast<uint32_t>(bar.pre_close + (static_cast<int64_t>(bar.close) - bar.pre_close) * (q + 1) / 4);
      out.push_back(Record(id, date, bar.pre_close, closes));
    }
  }
  return out;
}

std::vector<RatioRecord> TodayRatioRecords(const market::MarketModel& model) {
  std::vector<RatioRecord> out;
  for (int32_t id : RecordIds(model)) {
    const std::vector<market::Bar>& minutes = model.DayMinutes(id);
    // A sector without minutes is left out, as there is no price to read.
    if (minutes.empty()) continue;
    uint32_t closes[4];
    for (int q = 0; q < 4; ++q) closes[q] = minutes[std::min(minutes.size(), (q + 1) * minutes.size() / 4) - 1].close;
    out.push_back(Record(id, model.trade_date(), model.PreClose(id), closes));
  }
  return out;
}

std::string RatioFileBytes(const std::vector<RatioRecord>& records) {
  std::string out;
  // Shifting out the bytes gives the same file whatever the host's byte order; the unsigned copy
  // carries negative changes as two's complement, so -1 becomes four 0xff bytes.
  const auto put = [&out](int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
  };
  for (const RatioRecord& r : records) {
    put(r.id);
    put(r.date);
    for (int32_t v : r.values) put(v);
  }
  return out;
}

std::string RatioHistoryFile(const market::MarketModel& model) {
  std::vector<RatioRecord> all;
  // The file is grouped by day, and within a day the records keep the order of RecordIds.
  for (int32_t date : RatioHistoryDates(model)) {
    const auto day = RatioRecords(model, date);
    all.insert(all.end(), day.begin(), day.end());
  }
  return RatioFileBytes(all);
}

}  // namespace qrvl_testing::web

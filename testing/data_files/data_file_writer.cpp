/*
 * Encodes rows as fixed-width binary records or tab-separated lines, compresses them and stores
 * them on disk. MakeDataFileSet fills the rows from one random generator, GzippedFiles passes each
 * list through its encoder and Gzip, and WriteFiles saves the resulting map. A test can also hand
 * its own rows to an encoder directly. Binary records start as zero bytes and fields are copied in
 * at fixed offsets, so gaps between fields stay zero. UdeBytes stands apart: the generated set
 * holds only random bodies under the ude names.
 */
#include "testing/data_files/data_file_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

namespace qrvl_testing::data_files {

namespace {

// Callers name T explicitly, because it alone decides how many bytes are written. The value must
// fit inside the buffer, as nothing here grows it. memcpy is needed since some offsets are
// unaligned, such as the 8-byte field at 124.
template <typename T>
void PutAt(std::string& buf, size_t offset, T value) {
  std::memcpy(&buf[offset], &value, sizeof(T));  // the files are little-endian, as the hosts here
}

// Text longer than the field is cut at width bytes, even inside a two-byte character. Shorter text
// leaves the record's zero bytes behind it as padding.
void PutText(std::string& buf, size_t offset, size_t width, const std::string& text) {
  std::memcpy(&buf[offset], text.data(), std::min(width, text.size()));
}

// GBK short names and the sector categories the importer maps to types 26 to 30.
const char* const kNames[] = {"\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", "\xB9\xF3\xD6\xDD\xC3\xA9\xCC\xA8",
                              "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0", "\xCD\xF2\xBF\xC6\x41"};
const char* const kCategories[] = {"", "\xD6\xB8\xCA\xFD\xB0\xE5\xBF\xE9",
                                   "\xC9\xEA\xCD\xF2\xD2\xBB\xBC\xB6\xD0\xD0\xD2\xB5"};
const uint32_t kClassWords[] = {0x20000000, 0x10000000, 0x21000000, 0x20010000, 0x23000000, 0x19010000};

// Integer division keeps the leading digits: 100600000 gives 1.
int32_t MarketBaseOf(int32_t id) { return id / 100000000; }

}  // namespace

std::string SecurityInfoBytes(const std::vector<SecurityRow>& rows) {
  std::string out;
  out.reserve(rows.size() * 300);
  for (const SecurityRow& s : rows) {
    std::string rec(300, '\0');
    PutAt<int32_t>(rec, 0, s.id);
    PutText(rec, 24, 24, s.name);
    PutText(rec, 48, 48, s.category);
    PutAt<uint32_t>(rec, 96, s.class_word);
    PutAt<uint32_t>(rec, 104, s.price1);
    PutAt<uint32_t>(rec, 108, s.price2);
    PutAt<int64_t>(rec, 124, s.total_shares);
    PutAt<int64_t>(rec, 132, s.float_shares);
    PutAt<int32_t>(rec, 144, s.list_date);
    PutAt<int64_t>(rec, 152, s.total_assets);
    PutAt<int32_t>(rec, 184, s.nav_per_share);
    PutAt<int64_t>(rec, 188, s.total_profit);
    PutAt<int64_t>(rec, 196, s.net_profit);
    PutAt<int32_t>(rec, 204, s.eps);
    PutAt<int32_t>(rec, 216, s.update_date);
    PutAt<int64_t>(rec, 220, s.revenue);
    PutAt<int64_t>(rec, 228, s.oper_profit);
    PutAt<int64_t>(rec, 236, s.current_assets);
    PutAt<int32_t>(rec, 244, s.current_ratio);
    out += rec;
  }
  return out;
}

std::string FormerNamesText(const std::vector<FormerNameRow>& rows) {
  std::string out;
  for (const FormerNameRow& r : rows) {
    // The name is written as it is, so a tab or line break in it would change the line's
    // structure.
    out += std::to_string(r.id) + "\t" + std::to_string(r.value) + "\t" + r.name + "\r\n";
  }
  return out;
}

std::string ExRightsBytes(const std::vector<ExRightsRow>& rows) {
  std::string out;
  for (const ExRightsRow& r : rows) {
    std::string rec(36, '\0');
    PutAt<int32_t>(rec, 0, r.id);
    PutAt<int32_t>(rec, 4, r.date);
    // The seven figures exactly fill the record: the last starts at 8 + 4 * 6 = 32 and ends at 36.
    for (int i = 0; i < 7; ++i) PutAt<int32_t>(rec, 8 + 4 * i, r.figures[i]);
    out += rec;
  }
  return out;
}

std::string MoneyFlowBytes(const std::vector<MoneyFlowRow>& rows, bool extended) {
  std::string out;
  for (const MoneyFlowRow& r : rows) {
    std::string rec(extended ? 160 : 144, '\0');
    PutAt<int32_t>(rec, 0, r.id);
    PutAt<int32_t>(rec, 4, r.cls);
    for (int i = 0; i < 4; ++i) {
      // The two arrays lie one after the other, not interleaved: in takes bytes 72 to 103 and out
      // 104 to 135.
      PutAt<int64_t>(rec, 72 + 8 * i, r.in[i]);
      PutAt<int64_t>(rec, 104 + 8 * i, r.out[i]);
    }
    // Bytes 136 to 143 exist in the short record too, but stay zero there, so extra is dropped
    // without notice.
    if (extended) PutAt<int64_t>(rec, 136, r.extra);
    out += rec;
  }
  return out;
}

std::string InstStatBytes(const std::vector<InstStatRow>& rows) {
  std::string out;
  for (const InstStatRow& r : rows) {
    std::string rec(20, '\0');
    PutAt<int32_t>(rec, 0, r.id);
    PutAt<int32_t>(rec, 4, r.date);
    PutAt<int32_t>(rec, 8, r.kind);
    PutAt<int64_t>(rec, 12, r.value);
    out += rec;
  }
  return out;
}

std::string UdeBytes(const std::vector<UdeRow>& rows) {
  std::string out;
  for (const UdeRow& r : rows) {
    std::string rec(24, '\0');
    PutAt<int32_t>(rec, 0, r.date);
    PutAt<int32_t>(rec, 4, r.first);
    PutAt<int32_t>(rec, 8, r.second);
    PutAt<int32_t>(rec, 12, r.third);
    PutAt<int32_t>(rec, 16, r.range);
    PutAt<int32_t>(rec, 20, r.kind);
    out += rec;
  }
  return out;
}

// Compresses everything in one deflate call, so the output buffer must hold the whole result from
// the start. The input length must fit zlib's 32-bit uInt. An empty string means failure, as even
// empty input gives a header and trailer.
std::string Gzip(const std::string& data) {
  z_stream zs{};
  // 15 + 16: a gzip header and trailer around the deflate stream.
  if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  // Any other code means the stream was not finished; a cut-off file is never returned.
  return rc == Z_STREAM_END ? out : std::string();
}

// MakeDataFileSet cuts the last three characters from each name, so every entry must end in ".gz".
// The order matters too, as the bodies are drawn in it.
const std::vector<std::string>& CopiedFileNames() {
  static const std::vector<std::string> names = {
      "sector_SecuritySample.xml.gz",     "ShareChgInfo.dat.gz",
      "ShareChgInfoHis.dat.gz",           "sector_sw_relation.xml.gz",
      "sh_index_sample.xml.gz",           "sz_index_sample.xml.gz",
      "ude_percent_day_900888201.dat.gz", "ude_percent_day_900888202.dat.gz",
      "ude_percent_day_900888203.dat.gz", "ude_day_900888002.dat.gz",
      "ude_day_900888003.dat.gz",         "HotSectorGroup.xml.gz",
      "HotSector_PxChgRatio_His.dat.gz",  "sector_star_chart_his_data.txt.gz"};
  return names;
}

// All values come from one generator, so adding, removing or moving a draw changes everything
// drawn after it for the same seed. The sort is stable: ids of the same market base keep the
// caller's order.
DataFileSet MakeDataFileSet(uint32_t seed, std::vector<int32_t> ids, int32_t today) {
  std::mt19937 rng(seed);
  auto pick = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  // Market 1 (base 1) first, then market 0 (base 2), then the rest in ascending base.
  std::stable_sort(ids.begin(), ids.end(),
                   [](int32_t a, int32_t b) { return MarketBaseOf(a) < MarketBaseOf(b); });
  DataFileSet set;
  for (int32_t id : ids) {
    SecurityRow s;
    s.id = id;
    s.name = kNames[pick(4)];
    s.category = kCategories[pick(3)];
    // The table's words have their two lowest bits clear, so this sets them to 0 to 3 and leaves
    // the rest: 0x21000000 with 3 gives 0x21000003.
    s.class_word = kClassWords[pick(6)] | pick(4);
    s.price1 = 10000 + pick(5000000);
    s.price2 = pick(2) ? 0xF0000000u + pick(1000) : pick(900000);  // the top bit set: read unsigned
    s.total_shares = int64_t{100000000} + pick(1000000000);
    s.float_shares = s.total_shares / 2;
    s.list_date = 19900101 + static_cast<int32_t>(pick(30)) * 10000;
    // The shift binds tighter than the |, giving a value above 32 bits that exercises the field's
    // upper half.
    s.total_assets = int64_t{1} << 40 | pick(100000);
    s.nav_per_share = 10000 + static_cast<int32_t>(pick(90000));
    // The cast must come before the minus: negating the unsigned draw would wrap to a large
    // positive number.
    s.total_profit = -static_cast<int64_t>(pick(1000000));
    s.net_profit = pick(1000000000);
    s.eps = static_cast<int32_t>(pick(20000)) - 5000;
    s.update_date = 20260930;
    s.revenue = int64_t{5} << 36 | pick(1000);
    s.oper_profit = pick(100000000);
    s.current_assets = pick(100000000);
    s.current_ratio = static_cast<int32_t>(pick(30000));
    set.securities.push_back(s);

    set.former_names.push_back({id, 20000101 + static_cast<int64_t>(pick(20)) * 10000, kNames[pick(4)]});
    // Gives zero, one or two rows, so some ids may have none. Adding 10000 moves the date on a
    // year: 20200615, then 20210615.
    for (int32_t d = 0, n = static_cast<int32_t>(pick(3)); d < n; ++d) {
      ExRightsRow q;
      q.id = id;
      q.date = 20200615 + d * 10000;
      for (int32_t& f : q.figures) f = static_cast<int32_t>(pick(100000));
      set.ex_rights.push_back(q);
    }
    const int32_t classes[] = {1, 2, 4, 9, 19, 3};
    MoneyFlowRow m;
    m.id = id;
    m.cls = classes[pick(6)];
    for (int i = 0; i < 4; ++i) {
      m.in[i] = pick(100000000);
      m.out[i] = pick(100000000);
    }
    m.extra = pick(1000000);
    set.money_flow.push_back(m);
    set.money_flow_ex.push_back(m);
    for (int32_t kind : {2, 3, 5}) {
      // The earlier row can be negative, from -5000000 to 4999999, while the row for today cannot.
      set.inst_stat_120.push_back({id, today - 1, kind, static_cast<int64_t>(pick(10000000)) - 5000000});
      set.inst_stat_120.push_back({id, today, kind, static_cast<int64_t>(pick(10000000))});
    }
    for (int32_t kind : {1, 2, 4}) set.inst_stat_today.push_back({id, today, kind, pick(10000000)});
  }
  for (const std::string& gz : CopiedFileNames()) {
    std::string body;
    // One to 64 random bytes, even under an .xml name, so these bodies suit copying but not
    // parsing.
    for (uint32_t i = 0, n = 1 + pick(64); i < n; ++i) body.push_back(static_cast<char>(pick(256)));
    set.copies[gz.substr(0, gz.size() - 3)] = body;
  }
  return set;
}

std::map<std::string, std::string> GzippedFiles(const DataFileSet& set) {
  std::map<std::string, std::string> files;
  files["SecurityInfo.dat.gz"] = Gzip(SecurityInfoBytes(set.securities));
  files["security_history_name.txt.gz"] = Gzip(FormerNamesText(set.former_names));
  files["dired_right_factor.dat.gz"] = Gzip(ExRightsBytes(set.ex_rights));
  files["stat_summary.dat.gz"] = Gzip(MoneyFlowBytes(set.money_flow, false));
  files["stat_ex_summary.dat.gz"] = Gzip(MoneyFlowBytes(set.money_flow_ex, true));
  files["120_days_inst_stat.dat.gz"] = Gzip(InstStatBytes(set.inst_stat_120));
  files["inst_stat_summary.dat.gz"] = Gzip(InstStatBytes(set.inst_stat_today));
  for (const auto& [name, body] : set.copies) files[name + ".gz"] = Gzip(body);
  return files;
}

// A directory that cannot be created is noticed only when opening a file in it fails, which leaves
// the stream in a failed state for the check below. Files written before a failure stay on disk.
bool WriteFiles(const std::filesystem::path& dir, const std::map<std::string, std::string>& files) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const auto& [name, bytes] : files) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return true;
}

}  // namespace qrvl_testing::data_files

// libFuzzer entry for what the store reads from outside: the downloaded data files the import
// takes apart (security master, former names, ex-rights, money flow, institution statistics;
// the input is packed as the gzip download), a download that is not gzip at all, the
// former-name text, and the cache-file frame with each record body it holds. The first byte
// picks the case. Nothing may read out of bounds, meet undefined behaviour or leave a cache
// file that its own loader refuses.
#include <zlib.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/files/gzip_file.h"
#include "base/text/encoding.h"
#include "data_center/store/former_names.h"
#include "data_center/store/market.h"
#include "data_center/store/ptdb_engine.h"
#include "tlv/cache_file_bodies.h"

namespace {

namespace fs = std::filesystem;

const char* const kImported[] = {"SecurityInfo.dat.gz",      "security_history_name.txt.gz",
                                 "dired_right_factor.dat.gz", "stat_summary.dat.gz",
                                 "stat_ex_summary.dat.gz",    "120_days_inst_stat.dat.gz",
                                 "inst_stat_summary.dat.gz"};
constexpr size_t kImportCases = sizeof(kImported) / sizeof(kImported[0]);

struct Tree {
  fs::path root;
  data_center::CPTDBEngine engine;
  Tree() {
    root = fs::temp_directory_path() / ("qrvl_import_fuzz_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home" / "data" / "DB");
    fs::create_directories(root / "cache" / "data" / "TEMP");
    engine.Init(Utf8ToWide((root / "cache").string()) + L"/", Utf8ToWide((root / "home").string()));
  }
  ~Tree() { fs::remove_all(root); }
};

bool WriteRaw(const fs::path& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

bool WriteGzip(const fs::path& path, const uint8_t* data, size_t size) {
  gzFile f = gzopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || gzwrite(f, data, static_cast<unsigned>(size)) == static_cast<int>(size);
  return gzclose(f) == Z_OK && ok;
}

void DecodeBodies(const std::vector<uint8_t>& payload) {
  const uint8_t* p = payload.data();
  const size_t n = payload.size();
  netfw::RegCodesData table;
  netfw::DecodeCodeTableBody(p, n, &table);
  std::vector<netfw::MFlowData> mflow;
  netfw::DecodeMFlowBody(p, n, &mflow);
  std::vector<netfw::HisMFlowData> his;
  netfw::DecodeHisMFlowBody(p, n, &his);
  std::vector<netfw::QXData> qx;
  netfw::DecodeQXDataBody(p, n, &qx);
}

// Every cache file the import wrote must frame and decode again.
void CheckCacheFiles(const fs::path& folder) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
    if (ec || !it->is_regular_file()) continue;
    const std::string name = it->path().filename().string();
    if (name != "mflow" && name != "mflowex" && name != "hismflow" && name != "chuquanfactor") continue;
    if (fs::file_size(it->path(), ec) == 0) continue;
    std::vector<uint8_t> payload;
    if (!data_center::CMarket::ReadFileData(it->path().string(), payload)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  if (size < 1) return 0;
  const uint8_t pick = data[0] % (kImportCases + 3);
  const uint8_t* body = data + 1;
  const size_t length = size - 1;
  const fs::path temp = tree.root / "cache" / "data" / "TEMP";
  if (pick < kImportCases) {
    if (!WriteGzip(temp / kImported[pick], body, length)) return 0;
    tree.engine.ImportDataFiles({Utf8ToWide(kImported[pick])});
    CheckCacheFiles(tree.root / "cache" / "data" / "DB");
  } else if (pick == kImportCases) {
    // A download as it arrived, gzip or not.
    const fs::path path = temp / "raw.gz";
    if (!WriteRaw(path, body, length)) return 0;
    std::vector<uint8_t> out;
    if (!ReadGzFileData(path.c_str(), out) && !out.empty()) std::abort();
  } else if (pick == kImportCases + 1) {
    std::map<int32_t, std::vector<data_center::FormerNameEntry>> table;
    data_center::ParseFormerNames(std::string(reinterpret_cast<const char*>(body), length), table);
  } else {
    const fs::path path = temp / "cachefile";
    if (!WriteRaw(path, body, length)) return 0;
    std::vector<uint8_t> payload;
    if (data_center::CMarket::ReadFileData(path.string(), payload)) DecodeBodies(payload);
  }
  return 0;
}

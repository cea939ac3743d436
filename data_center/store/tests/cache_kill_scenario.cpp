/*
 * Checks that a finance cache file survives its writer being killed. The two possible file images
 * are written and read back first; then the kill loop runs the writer program, and after a kill
 * the file is compared with both images and loaded through a new market. A last undisturbed write
 * must leave the folder free of temporary files.
 */
#include "data_center/store/tests/cache_kill_scenario.h"

#include <dirent.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "data_center/store/market.h"
#include "tlv/cache_file_bodies.h"

namespace {

// A missing file reads as empty, which matches neither image and so counts as a failure.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Also returns 0 when the folder cannot be opened.
int CountTemporaries(const std::string& folder) {
  int n = 0;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name).find(".tmp-") != std::string::npos) ++n;
    ::closedir(d);
  }
  return n;
}

}  // namespace

bool WriteCacheKillFile(const std::string& path, int version) {
  // The lengths differ, so a mix of the two versions or a cut-off file cannot pass for either one.
  std::vector<netfw::CWData> records(version == 0 ? 2000 : 3000);
  for (size_t i = 0; i < records.size(); ++i) {
    char code[16];
    std::snprintf(code, sizeof(code), "%06zu", 600000 + i);
    records[i].shtMarket = 1;
    records[i].sCode = code;
    records[i].dEps = version + 0.5;
    records[i].sIndustry = "industry";
  }
  std::vector<uint8_t> body;
  return netfw::EncodeCWDataBody(records, &body) && data_center::CMarket::WriteFileData(path, body);
}

qrvl_testing::KillLoopResult RunCacheFileKillLoop(const std::string& writer, int rounds, unsigned seed) {
  qrvl_testing::KillLoopResult result;
  char tmpl[] = "/tmp/qrvl_cache_killXXXXXX";
  if (::mkdtemp(tmpl) == nullptr) {
    result.failures.push_back("cannot make a folder");
    return result;
  }
  const std::string root = std::string(tmpl) + "/";
  const std::string folder = root + "data/DB/SH";
  std::system(("mkdir -p '" + folder + "'").c_str());
  data_center::CMarket market;
  market.SetMarket(1);
  market.SetMarketName("SH");
  market.SetFileFlags({{"caiwu", true}});
  market.SetPaths(root, root);
  const std::string file = market.CachePath(data_center::kFileCaiwu);
  // Version 1 goes first and version 0 second, so both images are in hand and the loop starts from
  // the shorter file.
  if (!WriteCacheKillFile(file, 1)) {
    result.failures.push_back("cannot write the file");
    return result;
  }
  const std::string version_b = ReadFile(file);
  WriteCacheKillFile(file, 0);
  const std::string version_a = ReadFile(file);
  result = qrvl_testing::RunKillLoop(
      {writer, file}, rounds,
      [&]() -> std::string {
        const std::string now = ReadFile(file);
        if (now != version_a && now != version_b)
          return file + " is neither version (" + std::to_string(now.size()) + " bytes)";
        data_center::CMarket reader;
        reader.SetMarket(1);
        reader.SetMarketName("SH");
        reader.SetPaths(root, root);
        data_center::CWDataItem item;
        // Code 601999 is 600000 + 1999, the last record of the shorter version, so it is present
        // whichever version the file holds.
        if (!reader.LoadData_CW() || !reader.GetCWData("601999", item)) return "the finance file does not load";
        return std::string();
      },
      seed);
  // A killed writer may leave its temporary file, so the count is taken only after one write has
  // run to its end.
  WriteCacheKillFile(file, 0);
  if (const int left = CountTemporaries(folder); left != 0)
    result.failures.push_back(std::to_string(left) + " temporary files left after a clean write");
  std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
  return result;
}

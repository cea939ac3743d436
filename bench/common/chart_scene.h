// What the chart benchmarks share: the shipped formula set opened from a temporary program
// folder, once per run, and the one security their charts show listed in the store. The
// including target defines FORMULA_FILES_DIR and CALCPLUG_SO_PATH.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/text/encoding.h"
#include "charts/indicators/zb_mgr.h"
#include "data_center/store/ptdb_engine.h"

namespace chart_scene {

inline bool OpenFormulas() {
  static const bool ok = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "chart_bench_XXXXXX").string();
    const std::string folder = mkdtemp(templ.data());
    std::filesystem::create_directories(folder + "/formulas");
    for (int g = 0; g < 8; ++g) {
      const std::string name = "/group" + std::to_string(g) + ".fml";
      std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + name, folder + "/formulas" + name);
    }
    return ZBMgr::GetInstance().Init(fc::RootOptions{folder.c_str(), CALCPLUG_SO_PATH});
  }();
  return ok;
}

// 600000, 浦发银行, two decimals, in the Shanghai list.
inline void ListPufa() {
  data_center::MarketCodeInfo info;
  info.sCode = "600000";
  info.shtType = 2;
  info.sName = WideToAnsi(L"浦发银行");
  info.cDecimals = 2;
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", {info});
}

}  // namespace chart_scene

// What the private-fund page fixtures share: the service keys their tests answer, a JSON reply
// (optionally stalled), and the shipped formula set the page's K-line indicators open from.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "charts/indicators/zb_mgr.h"
#include "testing/http_server/http_test_server.h"

namespace fund_page_test {

inline constexpr const char* kHoldKey = "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD";
inline constexpr const char* kHoldersKey = "IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST";
inline constexpr const char* kMarksKey = "IDR_URL_GET_CIR_CHANGE_ZB_DATA";
inline constexpr const char* kFollowKey = "IDR_UR_CIR_HOLDER_ADD_ATTENTION";
inline constexpr const char* kUnfollowKey = "IDR_URL_GET_CIR_HOLDER_DEL_ATTENTION";

inline qrvl_testing::HttpReply Json(const std::string& body, int stall_ms = 0) {
  qrvl_testing::HttpReply reply;
  reply.headers = {{"Content-Type", "application/json; charset=utf-8"}};
  reply.body = body;
  reply.stall = std::chrono::milliseconds(stall_ms);
  return reply;
}

// The shipped formula groups copied into a fresh folder and opened, before the page builds;
// Close after the fixture's own tear-down.
class FormulaSet {
 public:
  // |prefix|: the folder's name before its random part; |shipped|: the folder of the groups;
  // |plug|: the calculation plug-in.
  ::testing::AssertionResult Open(const std::string& prefix, const std::string& shipped, const char* plug) {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    const char* made = mkdtemp(templ.data());
    if (!made) return ::testing::AssertionFailure() << "no folder for the formulas";
    folder_ = made;
    std::filesystem::create_directories(folder_ + "/formulas");
    for (int g = 0; g < 8; ++g) {
      const std::string name = "/group" + std::to_string(g) + ".fml";
      std::filesystem::copy_file(shipped + name, folder_ + "/formulas" + name);
    }
    if (!ZBMgr::GetInstance().Init(fc::RootOptions{folder_.c_str(), plug}))
      return ::testing::AssertionFailure() << "the formulas did not open";
    return ::testing::AssertionSuccess();
  }
  void Close() {
    ZBMgr::GetInstance().ResetForTesting();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    folder_.clear();
  }

 private:
  std::string folder_;
};

}  // namespace fund_page_test

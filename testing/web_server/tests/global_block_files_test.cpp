// The block lists of the global market pages as the client takes them: shipped in the home
// block folder, copied into the cache by the store's sync and read under their keys by the
// program's own loader, every block the pages ask for with its members and GBK names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "testing/web_server/global_block_files.h"

namespace qrvl_testing::web {
namespace {

class GlobalBlockFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("global_blocks_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "home");
    std::filesystem::create_directories(root_ / "cache");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The standard store over the shipped files, synced and loaded as the program's start does.
  void Load(data_center::BlockFileData& store, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) std::ofstream(root_ / "home" / name, std::ios::binary) << bytes;
    store.Init(Utf8ToWide((root_ / "home").string()) + L"/", Utf8ToWide((root_ / "cache").string()) + L"/");
    store.SyncBlockFile();
    store.LoadData();
  }

  std::filesystem::path root_;
};

// "market:code:name" of every member.
std::vector<std::string> Members(data_center::BlockFileData& store, int32_t key, const std::string& block) {
  std::vector<data_center::SStockInfo> members;
  EXPECT_TRUE(store.GetBlockFileStks(key, block, members)) << "key " << key << " holds no file";
  std::vector<std::string> out;
  for (const auto& m : members) out.push_back(std::to_string(m.market) + ":" + m.code + ":" + AnsiToUtf8(m.name));
  return out;
}

TEST_F(GlobalBlockFilesTest, EveryBlockThePagesAskForHasItsMembersUnderItsKey) {
  data_center::BlockFileData store;
  Load(store, GlobalBlockListFiles());
  const struct {
    int32_t key;
    const char* block;
    std::vector<std::string> members;
  } cases[] = {
      {2, "5004210006", {"2:00700:腾讯控股", "2:00005:汇丰控股", "2:00941:中国移动"}},
      {2, "5004210004", {"2:00939:建设银行", "2:01398:工商银行"}},
      {2, "5004210003", {"2:00939:建设银行", "2:00386:中国石油化工股份"}},
      {8, "5004310012", {"15:AAPL:苹果", "15:MSFT:微软", "15:NVDA:英伟达"}},
      {8, "5004310001", {"15:BABA:阿里巴巴", "15:JD:京东", "15:PDD:拼多多"}},
      {10, "5004610002", {"1:510050:上证50ETF", "1:510300:沪深300ETF"}},
      {10, "5004620026", {"0:150019:银华锐进"}},
      {17, "5004910004", {"39:USDCNY:美元人民币", "39:EURUSD:欧元美元"}},
      {17, "5004910005", {"39:EURJPY:欧元日元", "39:GBPJPY:英镑日元"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.members, Members(store, c.key, c.block)) << c.key << " " << c.block;
  // A block of one list is not looked up in another's.
  EXPECT_TRUE(Members(store, 8, "5004210006").empty());
  for (const char* id : {"5004210007", "5004210001", "5004210002"})
    EXPECT_FALSE(Members(store, 2, id).empty()) << id;
  for (const char* id : {"5004610001", "5004610003", "5004620004", "5004620005", "5004620002"})
    EXPECT_FALSE(Members(store, 10, id).empty()) << id;
}

TEST_F(GlobalBlockFilesTest, ExtraFundMembersJoinEveryFundBlockAndReloadReplacesTheList) {
  data_center::BlockFileData store;
  Load(store, GlobalBlockListFiles({{1, "600000"}}));
  EXPECT_EQ((std::vector<std::string>{"0:150019:银华锐进", "1:600000:"}), Members(store, 10, "5004620026"));
  EXPECT_EQ(3u, Members(store, 2, "5004210006").size()) << "the other lists take no extra members";

  // A new fund list in the cache replaces the old one on a reload of its name.
  std::ofstream(root_ / "cache" / "QRVL_CNJJ.xml", std::ios::binary) << GlobalBlockListFiles().at("QRVL_CNJJ.xml");
  store.Reload(L"QRVL_CNJJ.xml");
  EXPECT_EQ((std::vector<std::string>{"0:150019:银华锐进"}), Members(store, 10, "5004620026"));
}

}  // namespace
}  // namespace qrvl_testing::web

#pragma once
// A store engine over a temporary tree (an installation root with shipped market files and an
// empty per-user cache), its own block-file store and a recording keyboard-search manager.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/market.h"
#include "data_center/store/ptdb_engine.h"
#include "tlv/cache_file_bodies.h"

namespace data_center_testing {

namespace fs = std::filesystem;

// Records every index build; each entry is resolved back through the engine while it is fed,
// which both checks the hit lookup and that the guard is not held during the feeding.
class RecordingKeyboardIndex : public data_center::KeyboardSearchIndex {
 public:
  struct Added {
    int market;
    int position;
    data_center::MarketCodeInfo entry;
    std::string resolved_code;  // GetMarketInfo(market, position) at feeding time
  };

  void SetEngine(data_center::CPTDBEngine* engine) override { engine_ = engine; }
  void BeginBuild() override {
    ++builds;
    building_ = true;
    added.clear();
  }
  void EndBuildIndex() override { building_ = false; }
  uint32_t BeginTick() const override { return 0; }
  void BuildIndexItem(int market, int position, const data_center::MarketCodeInfo& entry) override {
    if (!building_) return;
    const data_center::MarketCodeInfo* hit = engine_ ? engine_->GetMarketInfo(market, position) : nullptr;
    added.push_back({market, position, entry, hit ? hit->sCode : std::string("<null>")});
  }

  int builds = 0;
  std::vector<Added> added;

 private:
  data_center::CPTDBEngine* engine_ = nullptr;
  bool building_ = false;
};

struct CodeRow {
  const char* code;
  int16_t type;
  const char* name;
};

inline netfw::RegCodesData MakeCodeTable(int16_t market, const std::vector<CodeRow>& rows) {
  netfw::RegCodesData table;
  table.shtMarket = market;
  table.shtFlag = 1;
  for (const CodeRow& row : rows) {
    netfw::StockCodeData c;
    c.sCode = row.code;
    c.shtTradeUnit = 100;
    c.sName = row.name;
    c.cDecimal = 2;
    c.shtType = row.type;
    table.vCodes.push_back(c);
  }
  return table;
}

// The shipped code tables of the three markets (the cache files carry no B shares).
inline std::map<std::string, netfw::RegCodesData> ShippedTables() {
  return {
      {"SZ", MakeCodeTable(0, {{"000001", 7, "PAYH"}, {"399001", 6, "SZCZ"}, {"000002", 99, "OTHER"}})},
      {"SH", MakeCodeTable(1, {{"600000", 2, "PFYH"}, {"000001", 1, "SZZS"}, {"688001", 70, "HXGF"}})},
      {"BLOCK", MakeCodeTable(8, {{"880301", 22, "IND"}, {"880302", 26, "IDXSEC"}, {"880303", 27, "SW1"}})},
  };
}

class EngineTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("ptdb_engine_" + std::to_string(::getpid()) + "_" + std::to_string(++counter_));
    fs::remove_all(root_);
    for (const auto& [folder, table] : ShippedTables()) {
      fs::create_directories(root_ / "home" / "data" / "DB" / folder);
      WriteCodeTable((root_ / "home" / "data" / "DB" / folder / "stkinfo2").string(), table);
    }
    fs::create_directories(root_ / "home" / "data" / "BLOCK");
    fs::create_directories(root_ / "cache");
    engine_ = std::make_unique<data_center::CPTDBEngine>();
    blocks_ = std::make_unique<data_center::BlockFileData>(Registry());
    engine_->SetBlockFileData(blocks_.get());
    index_ = std::make_unique<RecordingKeyboardIndex>();
    RecordingKeyboardIndex* index = index_.get();
    engine_->SetKeyboardSearchHooks({[index] { return index; }, nullptr});
  }
  void TearDown() override {
    engine_.reset();
    fs::remove_all(root_);
  }

  // Block-list files the tests reload: two of the signalled names and one of our own.
  virtual std::map<int32_t, std::wstring> Registry() const {
    return {{7, L"QRVL_SGT.xml"}, {8, L"sector_SecuritySample.xml"}, {9, L"QRVL_Local.xml"}};
  }

  std::wstring Home() const { return Utf8ToWide((root_ / "home").string()); }
  std::wstring Cache() const { return Utf8ToWide((root_ / "cache").string()); }
  fs::path CacheMarket(const std::string& folder) const { return root_ / "cache" / "data" / "DB" / folder; }
  fs::path CacheBlocks() const { return root_ / "cache" / "data" / "BLOCK"; }

  bool InitEngine() { return engine_->Init(Cache() + L"/", Home()); }

  static void WriteCodeTable(const std::string& path, const netfw::RegCodesData& table) {
    std::vector<uint8_t> body;
    ASSERT_TRUE(netfw::EncodeCodeTableBody(table, &body));
    ASSERT_TRUE(data_center::CMarket::WriteFileData(path, body));
  }
  static void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  static void WriteGz(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    gzFile file = gzopen(path.string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
    gzclose(file);
  }

  static inline int counter_ = 0;
  fs::path root_;
  std::unique_ptr<data_center::CPTDBEngine> engine_;
  std::unique_ptr<data_center::BlockFileData> blocks_;
  std::unique_ptr<RecordingKeyboardIndex> index_;
};

}  // namespace data_center_testing

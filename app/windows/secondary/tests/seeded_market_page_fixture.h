// The seeded-market page fixture (testing/page_fixture/seeded_market_page.h) with the store's
// codes indexed by the keyboard search as the program's start has it.
#pragma once

#include <algorithm>

#include "data_center/store/ptdb_engine.h"
#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "testing/market/market_model.h"
#include "testing/page_fixture/seeded_market_page.h"

namespace market_tools_test {

class SeededMarketPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void BeforeMarketImport() override { InstallKeyboardSearchHooks(*data_center::CPTDBEngine::GetInstance()); }

  // The first industry with a few members.
  static const qrvl_testing::market::Block& Sector() {
    const auto& blocks = Model()->blocks();
    auto it = std::find_if(blocks.begin(), blocks.end(), [](const qrvl_testing::market::Block& b) {
      return b.kind == qrvl_testing::market::BlockKind::kIndustry && b.members.size() >= 3;
    });
    EXPECT_NE(blocks.end(), it);
    return it == blocks.end() ? blocks.front() : *it;
  }
  static const qrvl_testing::market::Security* Member(int32_t id) {
    for (const qrvl_testing::market::Security& s : Model()->securities()) {
      if (s.id == id) return &s;
    }
    return nullptr;
  }
};

}  // namespace market_tools_test

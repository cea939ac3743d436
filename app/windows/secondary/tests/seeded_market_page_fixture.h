// The page fixture over the whole seeded market: the quote server runs it from mid-morning, a
// simulated minute a tick, and the store's code table, block kinds and members are its files',
// indexed by the keyboard search as the program's start has it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "data_center/store/ptdb_engine.h"
#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "testing/market/market_model.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/market_files.h"

namespace market_tools_test {

class SeededMarketPageTest : public qrvl_testing::PageFixture {
 protected:
  using MarketModel = qrvl_testing::market::MarketModel;
  static std::shared_ptr<const MarketModel> Model() {
    return MarketModel::Shared(qrvl_testing::market::MarketOptions{7, 20261217});
  }
  qrvl_testing::quote::QuoteServerOptions QuoteOptions() const override {
    qrvl_testing::quote::QuoteServerOptions options;
    options.market = Model();
    options.clock.start_seconds = 10 * 3600;
    options.clock.speed = 60;  // prices move between two ticks
    return options;
  }
  void SetUp() override {
    PageFixture::SetUp();
    InstallKeyboardSearchHooks(*data_center::CPTDBEngine::GetInstance());
    ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*Model()));
  }

  // The six digits of an identifier.
  static std::string Code(int32_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "%06d", id % 1000000);
    return text;
  }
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

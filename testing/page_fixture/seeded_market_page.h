// The page fixture over the whole seeded market: the quote server runs it from mid-morning, a
// simulated minute a tick, and the store's code table, block kinds and members are its files'.
//
// Thread safety: the test's thread, which is the UI thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "testing/market/market_model.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/market_files.h"

namespace qrvl_testing {

class SeededMarketPageFixture : public PageFixture {
 protected:
  using MarketModel = market::MarketModel;
  static std::shared_ptr<const MarketModel> Model() { return MarketModel::Shared(market::MarketOptions{7, 20261217}); }
  quote::QuoteServerOptions QuoteOptions() const override {
    quote::QuoteServerOptions options;
    options.market = Model();
    options.clock.start_seconds = 10 * 3600;
    options.clock.speed = 60;  // prices move between two ticks
    return options;
  }
  void SetUp() override {
    PageFixture::SetUp();
    BeforeMarketImport();
    ImportDataFiles(web::MakeWholeMarketFiles(*Model()));
  }
  // What must see the import (a keyboard search index fed by the store, say).
  virtual void BeforeMarketImport() {}

  // The six digits of an identifier.
  static std::string Code(int32_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "%06d", id % 1000000);
    return text;
  }
};

}  // namespace qrvl_testing

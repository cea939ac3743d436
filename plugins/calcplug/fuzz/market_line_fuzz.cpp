// The market-extension file parser on arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "plugins/calcplug/market_files.h"

// Each input is parsed both without and with values, since the flag is a parser mode of its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool with_value : {false, true}) {
    for (const auto& [date, value] : calcplug::ParseMarketText(text, with_value)) {
      // Aborting turns a bad date or a non-finite value into a crash the fuzzer reports.
      if (date < 19000101 || date > 99991231 || !std::isfinite(value)) std::abort();
    }
  }
  return 0;
}

// libFuzzer target for the group-file reader: any bytes must read without a fault, and what it
// returns must be well-formed (terminated names, positive unique ids, ordered parameters).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/formulacore/group_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fc::ParsedGroupFile parsed = fc::ReadGroupFile(bytes, "fuzz.fml", 0, {});
  std::set<int32_t> ids;
  for (const fc::ParsedFormula& f : parsed.formulas) {
    if (!std::memchr(f.record.name, '\0', sizeof f.record.name) || f.record.name[0] == '\0' ||
        f.record.id <= 0 || !ids.insert(f.record.id).second || f.body.size() > fc::kMaxBodyBytes)
      std::abort();
    for (const fc::ParamRecord& p : f.params) {
      if (!(p.min_value <= p.default_value && p.default_value <= p.max_value)) std::abort();
    }
  }
  return 0;
}

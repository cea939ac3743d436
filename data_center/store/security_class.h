#pragma once
// The security type and attribute of a security-master record: from its category name (the
// sector lists of the five named kinds) or from the class word (high 16 bits the class, low 16
// bits the attribute).
//
// Thread safety: pure function.

#include <cstdint>
#include <string>

namespace data_center {

struct SecurityClass {
  int16_t type = 0;
  int32_t attribute = 0;
};

// |category| is the record's GBK category name. For the index, A-share and B-share classes
// market 1 gives the Shanghai type and any other market the Shenzhen type; an unlisted class
// gives type 99.
SecurityClass ClassifySecurity(int16_t market, const std::string& category, uint32_t class_word);

}  // namespace data_center

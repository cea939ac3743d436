#pragma once
// The composite ranking: the first N securities of a ranking class, ordered by one quote field.
//
// Thread safety: plain values.

#include <cstdint>
#include <string>
#include <vector>

namespace data_center {
namespace structs {

struct ZhRankItem {
  int32_t eRankKind = 0;  // 1 or 4
  int16_t shtMarket = 0;
  std::string sCode;
  double dPrice = 0;  // currency units
  double dValue = 0;  // percent
};

struct GetZhRank_ans {
  std::vector<ZhRankItem> vItem;
};

}  // namespace structs
}  // namespace data_center

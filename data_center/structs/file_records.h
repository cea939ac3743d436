#pragma once
// The answers of the server's file service: a whole fetched file, and the trade clock that the
// trade-date file sets for each market.
//
// Thread safety: plain values.

#include <cstdint>
#include <string>
#include <vector>

namespace data_center {
namespace structs {

struct GetFile_ans {
  bool bChanged = false;  // false: the user treats the file as unchanged
  std::vector<uint8_t> vBuf;
  bool bHasMore = false;  // true: only a piece; the user asks for the next one
  std::string sExtInfo;
};

struct RegCPTMin_req {
  int16_t market = 0;
};

struct RegCPTMin_ans {
  uint32_t dwTradeSequence = 0;
  uint32_t dwTradeDate = 0;
  uint32_t dwTradeTime = 0;
};

}  // namespace structs
}  // namespace data_center

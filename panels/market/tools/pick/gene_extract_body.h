// The body of one gene-extraction request. The service reads it with the spacing it has always
// been sent with, so the text is written to that one layout rather than through a JSON writer:
//
//   {"requestId":"<market><code><sample start><sample end>","sampleId" : <id>,"sampleStart" : ...,
//    "sampleEnd" : ...,"comparedType" : ...,"customStart" : ...,"customEnd" : ...}
//
// Dates are yyyymmdd. The code comes from the downloaded code tables, so it is written as a JSON
// string literal: a quote or a backslash in it cannot end the string early, and a plain
// six-digit code gives the very bytes it always did.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <string>

namespace gene_analysis {

// The comparedType of a request.
enum GeneCompareType : int32_t {
  kCompareRecent = 1,   // securities whose latest bars look alike
  kCompareHistory = 2,  // past stretches of the whole market
  kCompareCustom = 3,   // past stretches inside the custom range
};

struct GeneExtractInput {
  int16_t market = 0;
  std::wstring code;
  int32_t sample_start = 0;
  int32_t sample_end = 0;
  int32_t compared_type = kCompareHistory;
  // Read only for kCompareCustom; any other type sends the sample's dates in their place.
  int32_t custom_start = 0;
  int32_t custom_end = 0;
};

std::wstring GeneExtractBody(const GeneExtractInput& input);

}  // namespace gene_analysis

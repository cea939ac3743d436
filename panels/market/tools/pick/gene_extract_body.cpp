/*
 * Turns one input struct into the request text by plain concatenation, with no shared state; the
 * request id alone passes through the string quoter, since every other value is an integer.
 */
#include "panels/market/tools/pick/gene_extract_body.h"

#include <string>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "web/js_literal.h"

namespace gene_analysis {

std::wstring GeneExtractBody(const GeneExtractInput& input) {
  const bool custom = input.compared_type == kCompareCustom;
  const int32_t custom_start = custom ? input.custom_start : input.sample_start;
  const int32_t custom_end = custom ? input.custom_end : input.sample_end;
  // The id lookup takes the code as narrow ANSI text, while the request id below carries the same
  // code in UTF-8.
  const std::string narrow_code = WideToAnsi(input.code);
  // The parts join without separators: market 1, code 600000 and sample 20210104 to 20210115 give
  // 16000002021010420210115.
  const std::string request_id = std::to_string(input.market) + WideToUtf8(input.code) +
                                 std::to_string(input.sample_start) + std::to_string(input.sample_end);
  std::string body = "{\"requestId\":" + cefrel::QuoteJsString(request_id);
  body += ",\"sampleId\" : " + std::to_string(data_center::ToSecurityID(narrow_code, input.market));
  body += ",\"sampleStart\" : " + std::to_string(input.sample_start);
  body += ",\"sampleEnd\" : " + std::to_string(input.sample_end);
  body += ",\"comparedType\" : " + std::to_string(input.compared_type);
  body += ",\"customStart\" : " + std::to_string(custom_start);
  body += ",\"customEnd\" : " + std::to_string(custom_end) + "}";
  return Utf8ToWide(body);
}

}  // namespace gene_analysis

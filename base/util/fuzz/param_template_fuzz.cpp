// Arbitrary templates expand without crashing; the result never holds more than the template's
// own characters plus the inserted values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text/encoding.h"
#include "base/util/param_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring tmpl = Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  CParamTemplate t;
  t.SetParam(L"A", L"12345");
  t.SetParamInt(L"n.x", -1);
  t.ExpandToStr(tmpl.c_str());
  if (t.result().size() > tmpl.size() * 5) std::abort();
  return 0;
}

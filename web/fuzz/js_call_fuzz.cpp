// The bridge's page-input readers over arbitrary text: the call parser never reads outside the
// text and what it accepts has the call's shape, and every text escaped for an answer script
// reads back, through a JavaScript string reader, as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "web/cef_bridge.h"
#include "web/tests/js_string_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  cefrel::JsonInfo info;
  if (cefrel::ParseJsCall(text, &info)) {
    // The id and the argument text are pieces of the body, after the name.
    if (text.find(info.callbackid, 8) == std::string::npos) std::abort();
    if (text.find(info.jsoncode, 8) == std::string::npos) std::abort();
    if (info.jsoncode.size() + 1 + info.callbackid.size() + 8 > text.size()) std::abort();
  }
  std::string back;
  if (!web_test::ReadJsSingleQuoted(cefrel::EscapeJsString(text), &back)) std::abort();
  if (back != text) std::abort();
  const std::string script = cefrel::MakeNativeCallbackScript(text, 0, text);
  if (script.compare(0, 16, "nativeCallback('") != 0) std::abort();
  return 0;
}

// Feeds arbitrary bytes as a layout file's UTF-8 text to the layout reader and checks the bounds
// it promises: never more than the window cap, never a text past the length cap, whatever the
// file holds. What was read is written out again and read back, as a save after a load does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/windows/layouts/layout_file_text.h"
#include "base/text/encoding.h"

namespace {

void CheckLayoutBounds(const std::vector<multi_screen::WndInfo>& records) {
  if (records.size() > multi_screen::kMaxLayoutWindows) std::abort();
  for (const multi_screen::WndInfo& info : records) {
    if (info.cmd.layout_name.size() > multi_screen::kMaxLayoutText) std::abort();
    if (info.cmd.code.size() > multi_screen::kMaxLayoutText) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::wstring text = Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<multi_screen::WndInfo> records;
  if (!multi_screen::ParseLayoutFileText(text, &records)) {
    if (!records.empty()) std::abort();
    return 0;
  }
  CheckLayoutBounds(records);
  const std::wstring name = records.empty() ? std::wstring() : records.front().cmd.layout_name;
  std::vector<multi_screen::WndInfo> again;
  multi_screen::ParseLayoutFileText(multi_screen::BuildLayoutFileText(name, records), &again);
  CheckLayoutBounds(again);
  return 0;
}

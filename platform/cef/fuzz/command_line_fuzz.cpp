// The engine's command-line reader over arbitrary text: it never crashes, and what it writes
// back reads as the same switches and arguments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/cef/cef_command_line.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text =
      platform::kernel_text::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
  CefRefPtr<CefCommandLine> first = CefCommandLine::CreateCommandLine();
  first->InitFromString(text);
  first->HasSwitch(L"type");
  first->GetSwitchValue(L"type");
  first->AppendSwitch(L"--no-proxy-server");
  first->AppendSwitchWithValue(L"x", text.substr(0, std::min<size_t>(text.find(L'\0'), 16)));
  CefRefPtr<CefCommandLine> second = CefCommandLine::CreateCommandLine();
  second->InitFromString(first->GetCommandLineString());
  if (second->switches() != first->switches()) std::abort();
  if (second->GetArguments() != first->GetArguments()) std::abort();
  return 0;
}

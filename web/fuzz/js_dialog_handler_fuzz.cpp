// The default page-command handler over arbitrary commands: the first input byte picks a
// command name (one of the handler's, or the rest of the input as a name of its own), the rest
// is the argument text. No owner window and no default page-tag handler are set, so the window
// commands end before they would act, and a web link finds no opener on the search path; what
// runs is the reading of the page's text, which must never crash, read outside it or let an
// error out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "web/js_dialog_handler_base.h"
#include "web/own_web_hosts.h"

// A web link would reach the platform's opener: with no opener on the search path, none starts.
// The calls come from an own frame, so that the commands behind the origin check run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PATH", "/nonexistent-qrvl-fuzz-path", 1);
  SetOwnWebHostsForTesting({"pages.example"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {"open.stock", "open.pdf", "popup.webwnd", "open_browser",
                                       "userbase.info", "user.info", "click.id"};
  constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  cefrel::JsonInfo info;
  info.origin = "https://pages.example";
  const size_t pick = data[0] % (kNameCount + 1);
  if (pick < kNameCount) {
    info.cmdline = kNames[pick];
    info.jsoncode = rest;
  } else {
    const size_t cut = rest.find('\n');
    info.cmdline = rest.substr(0, cut);
    info.jsoncode = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
  }
  CJsDialogHandlerBase handler;
  handler.OnjsCallback(info, nullptr);
  return 0;
}

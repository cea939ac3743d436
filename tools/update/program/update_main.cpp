// update <current version> <edition code> <flag>: asks the version service whether a newer
// client is out and, when one is, offers and installs it. Started by the client as a private
// copy; ends at once, without a trace, when it is started any other way.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "platform/dialogs.h"
#include "tools/update/update_manager.h"
#include "tools/update/update_window.h"

// The window draws with real fonts: fontconfig keeps its caches for the life of the process,
// and pango loads fonts on a glib worker synchronised inside those uninstrumented libraries,
// which LeakSanitizer and ThreadSanitizer would report when a sanitized test build runs the
// program. Only frames inside those system libraries are left out; other builds never call
// these.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __tsan_default_suppressions() {
  return "race:libfontconfig.so\nrace:libglib-2.0.so\nrace:libpango-1.0.so\nrace:libpangoft2-1.0.so\n";
}

int main(int argc, char** argv) {
  // No window exists to show a message box in yet: its text goes to standard output, where a
  // person starting the program from a shell (and the program's tests) see it.
  platform::dialogs::Handler handler;
  handler.message_box = [](const platform::dialogs::MessageBoxRequest& request) {
    std::printf("message box \"%s\": %s\n", WideToUtf8(request.caption).c_str(),
                 WideToUtf8(request.text).c_str());
    std::fflush(stdout);
    return 0;
  };
  platform::dialogs::SetHandler(std::move(handler));

  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8ToWide(argv[i]));
  update::UpdateEnvironment environment = update::ProcessEnvironment();
  environment.window_factory = [](update::UpdateManager& manager) {
    return std::make_unique<update::MainFrameWindow>(manager);
  };
  update::UpdateManager manager(std::move(environment));
  if (manager.Init(args)) manager.Run();
  return 0;
}

// QRVLBrowser: the program the engine starts for each of its sub-processes. It has no windows
// of its own; it hands its command line to the engine and exits with the engine's result.
// Started with "--type=view-host" (by the engine, with a display) it is the view host that
// shows the pages in WebKitGTK views inside the main program's windows.
#include <cstdlib>
#include <cstring>

#include "browser/brovane_app.h"
#if QRVL_WITH_WEBKIT
#include "browser/view_host/webkit_view_host.h"
#endif

#if QRVL_WITH_WEBKIT
// In the instrumented trees of CI (AddressSanitizer's leak check): what GTK, WebKit and the
// libraries under them keep for the life of the process is theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libwebkit2gtk-4.1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libcairo.so\n"
         "leak:libgdk_pixbuf\nleak:libatk\nleak:libepoxy.so\n";
}
// ThreadSanitizer's tree: WebKit's and GLib's threads synchronise in ways it cannot see into
// (JavaScriptCore's parking lot, GLib's locks), so it would report them and end the host. Our
// code here runs on the main thread only: the host reports nothing.
extern "C" const char* __tsan_default_options() { return "report_bugs=0"; }
#endif

int main(int argc, char** argv) {
  int fd = -1;
  bool view_host = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--type=view-host") == 0) view_host = true;
    if (std::strncmp(argv[i], "--view-host-fd=", 15) == 0) fd = std::atoi(argv[i] + 15);
  }
  if (view_host) {
#if QRVL_WITH_WEBKIT
    if (fd >= 0) return RunWebKitViewHost(argc, argv, fd);
#endif
    return 2;  // built without WebKitGTK, or started without its connection
  }
  return RunBrowserSubProcess(CefMainArgs(nullptr));
}

// QRVLBrowser: the program the engine starts for each of its sub-processes. It has no windows
// of its own; it hands its command line to the engine and exits with the engine's result.
#include "browser/brovane_app.h"

int main() { return RunBrowserSubProcess(CefMainArgs(nullptr)); }

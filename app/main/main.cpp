// Entry point of QRVLSearch. Today the program only announces itself: the start-up sequence
// (process guard, application init, the UI loop) arrives with the application shell.
#include <cstdio>

#include "app/version.h"
#include "platform/log_sink.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf("QRVLSearch %s\n", QRVL_VERSION_TEXT);
  std::printf("The application shell is not built yet; nothing more to show.\n");
  return 0;
}

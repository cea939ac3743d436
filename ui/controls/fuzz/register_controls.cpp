// Registers the program's common controls with the toolkit's markup fuzzer, so that random
// markup builds and lays them out too.
#include "ui/controls/control_registration.h"

extern "C" void QrvlFuzzRegisterControls() { RegisterCommonControls(); }

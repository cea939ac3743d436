/*
 * Holds the process's single data-request pointer, null until the setter stores one.
 */
#include "plugins/calcplug/data_slot.h"

namespace calcplug {

namespace {
fc::DataIOFn g_data_io = nullptr;
}

void SetDataIO(fc::DataIOFn fn) { g_data_io = fn; }
fc::DataIOFn GetDataIO() { return g_data_io; }

}  // namespace calcplug

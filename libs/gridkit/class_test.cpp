/*
 * Writes two separate strings to the debugger output; assignment copies nothing, as the probe has
 * no fields.
 */
#include "gridkit/grid_ctrl_ui.h"

namespace Gridkit {

ClassTest::ClassTest() = default;
ClassTest::~ClassTest() = default;

ClassTest& ClassTest::operator=(const ClassTest&) { return *this; }

void ClassTest::Test() {
  OutputDebugStringW(L"\n");
  OutputDebugStringW(L"Gridkit::ClassTest::Test");
}

}  // namespace Gridkit

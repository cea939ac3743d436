// The render child paints its address with real fonts: the drawing tests' sanitizer hooks apply.
#include "platform/win32/gdi/tests/sanitizer_suppressions.cpp"

// Sanitizer hooks for the drawing tests. fontconfig keeps its font caches for the life of the
// process, and pango loads fonts on a glib worker thread synchronised inside those
// uninstrumented libraries; LeakSanitizer and ThreadSanitizer would report both once the
// real-font tests run. Only frames inside those system libraries are suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __tsan_default_suppressions() {
  return "race:libfontconfig.so\nrace:libglib-2.0.so\nrace:libpango-1.0.so\nrace:libpangoft2-1.0.so\n";
}

// The gallery test paints with real fonts; fontconfig keeps its font caches for the life of the
// process, which LeakSanitizer would report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

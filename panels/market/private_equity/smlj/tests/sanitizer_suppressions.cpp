// Sanitizer hook for the hero-list tests, whose PNG is drawn with real fonts: fontconfig keeps
// its font caches for the life of the process, which LeakSanitizer would report at exit. Only
// frames inside that system library are suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

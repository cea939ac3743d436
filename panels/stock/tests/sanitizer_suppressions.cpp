// Sanitizer hooks for the panel tests. The live panel's test on a real X server draws through
// cairo's xlib backend, which keeps per-display data that cairo frees only when the process's
// display closes; LeakSanitizer would report it at exit, with nothing but cairo's own frames on
// the stack. fontconfig keeps its font caches for the life of the process, as in the drawing
// tests.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcairo.so\nleak:libfontconfig.so\n"; }

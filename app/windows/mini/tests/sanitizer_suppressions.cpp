// Sanitizer hooks for the mini window's tests. The drag on a real X server goes through the
// presenter, which draws through cairo's xlib backend; cairo keeps per-display data that it frees
// only when the process's display closes, and fontconfig keeps its font caches for the life of
// the process. LeakSanitizer would report both at exit with nothing but their own frames.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcairo.so\nleak:libfontconfig.so\n"; }

// fontconfig keeps its font caches for the life of the process; LeakSanitizer would report them
// once the real-font tests have loaded fonts. Nothing of ours is suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

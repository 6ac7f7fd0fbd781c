// Linked into every program of the sanitizer build: fontconfig keeps its
// configuration for the life of the process, which LeakSanitizer would
// report at exit. Leaks of our own are still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

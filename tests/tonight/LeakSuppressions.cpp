// The PNG plot's test loads the renderer module, whose cairo leaves
// fontconfig holding its font patterns for the life of the process: not ours
// to free, so LeakSanitizer is told.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

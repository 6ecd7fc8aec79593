// The chart tests measure text with cairo, which leaves fontconfig holding
// its font patterns for the life of the process (as tests/tools/fontconfig.supp
// says for the programs they run): not ours to free, so LeakSanitizer is told.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

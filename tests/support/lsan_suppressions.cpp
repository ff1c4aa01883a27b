// Fontconfig, which Cairo asks for the system's sans-serif face, keeps its configuration and the patterns it
// matched until the process ends and frees them only when asked to at exit; LeakSanitizer reports them. Our code
// never calls fontconfig itself, so only allocations made inside it are silenced; every other leak still fails.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

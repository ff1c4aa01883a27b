// ThreadSanitizer does not model standalone atomic fences. The lock-free queues (moodycamel) hand elements and
// emptied blocks between threads with a release fence plus relaxed stores on one side and relaxed loads plus an
// acquire fence on the other, which is correct C++ but reads as a race to the sanitizer. Only races whose
// stacks run through the queue are silenced; everything else is still reported.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
  return "race:moodycamel::ConcurrentQueue\n";
}

#pragma once

// ORVANE_OWN_HEAP is 1 where the C library's allocator and the process's resident pages are the program's own,
// 0 under a sanitizer, whose allocator keeps its own accounts: memory figures mean nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_OWN_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORVANE_OWN_HEAP 0
#endif
#endif
#ifndef ORVANE_OWN_HEAP
#define ORVANE_OWN_HEAP 1
#endif

#pragma once

// Hot kernels are compiled for AVX-512, AVX2 and plain x86-64; the loader picks one. ThreadSanitizer builds
// get one plain version, since the loader runs the picker before the sanitizer is ready; other processors
// get the plain version too.
#if defined(__SANITIZE_THREAD__)
#define ORVANE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVANE_THREAD_SANITIZER 1
#endif
#endif

#if defined(__x86_64__) && !defined(ORVANE_THREAD_SANITIZER)
#define ORVANE_SIMD_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define ORVANE_SIMD_CLONES
#endif

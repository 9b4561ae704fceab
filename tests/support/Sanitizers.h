#pragma once
// Which sanitizer instruments this build. GCC names it with __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__; clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TESS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESS_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define TESS_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TESS_THREAD_SANITIZER 1
#endif
#endif

#if defined(TESS_ADDRESS_SANITIZER) || defined(TESS_THREAD_SANITIZER)
#define TESS_SANITIZED 1
#endif

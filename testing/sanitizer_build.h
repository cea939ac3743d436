// Which sanitizer a test program was built with. GCC names them with __SANITIZE_*__ macros;
// clang, which builds CI's sanitizer trees, only through __has_feature (clang 14 defines no
// __SANITIZE_THREAD__), so a test that checks only the macro behaves there as in a plain build.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define QRVL_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QRVL_UNDER_TSAN 1
#endif
#endif
#ifndef QRVL_UNDER_TSAN
#define QRVL_UNDER_TSAN 0
#endif

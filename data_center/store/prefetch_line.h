#pragma once
// PrefetchLine: asks for the cache line of |address| in a way the compiler must keep. GCC takes
// a function whose only effect is a __builtin_prefetch for one without effects and drops the
// calls to it, so a small prefetching helper, or a lambda that prefetches, vanishes with every
// prefetch in it; an asm statement marked volatile is never dropped.
//
// Thread safety: none needed; the line is only asked for, never read.

namespace data_center {

inline void PrefetchLine(const void* address) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
  __builtin_prefetch(address);
#endif
}

}  // namespace data_center

#include "base/lzma/lzma_decompress.h"

#include <atomic>
#include <cstdlib>

#include "base/logging/log.h"

extern "C" {
#include <lzma/LzmaDec.h>
}

namespace {

std::atomic<size_t> g_limit{size_t{256} << 20};

void* SzAlloc(void*, size_t size) { return std::malloc(size); }
void SzFree(void*, void* address) { std::free(address); }
ISzAlloc g_alloc = {SzAlloc, SzFree};

constexpr size_t kPropsSize = LZMA_PROPS_SIZE;

}  // namespace

void SetLzmaOutputLimit(size_t bytes) { g_limit.store(bytes); }
size_t LzmaOutputLimit() { return g_limit.load(); }

bool DecompressLzmaToVector(const uint8_t* data, int length, std::vector<uint8_t>& output) {
  if (!data || length <= 0) return false;
  const size_t limit = LzmaOutputLimit();
  // The decoder sees the end marker only with room left over, so the buffer may reach one
  // byte past the limit; a result that uses that byte is over the limit. The largest limit
  // means "no limit" and must not wrap to a zero-sized buffer.
  const size_t cap = limit < SIZE_MAX ? limit + 1 : limit;
  if (output.empty()) output.resize(static_cast<size_t>(length) < cap ? static_cast<size_t>(length) : cap);
  if (static_cast<size_t>(length) <= kPropsSize) return false;
  if (output.size() > cap) output.resize(cap);

  for (;;) {
    SizeT dest_len = output.size();
    SizeT src_len = static_cast<size_t>(length) - kPropsSize;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    SRes res = LzmaDecode(output.data(), &dest_len, data + kPropsSize, &src_len, data, kPropsSize,
                          LZMA_FINISH_ANY, &status, &g_alloc);
    if (res != SZ_OK) {
      output.clear();
      return false;
    }
    if (status == LZMA_STATUS_FINISHED_WITH_MARK && dest_len <= limit) {
      output.resize(dest_len);
      return true;
    }
    if (output.size() >= cap) {
      base::logging::LogError("DecompressLzmaToVector|output exceeds the limit of %zu bytes", limit);
      output.clear();
      return false;
    }
    if (status != LZMA_STATUS_NOT_FINISHED || dest_len < output.size()) {
      output.clear();
      return false;
    }
    size_t next = output.size() * 2;
    if (next == 0) next = 1;
    output.resize(next < cap ? next : cap);
  }
}

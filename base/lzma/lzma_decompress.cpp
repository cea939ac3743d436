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

namespace {

// The decoder state with its probability tables, freed on every way out.
class Decoder {
 public:
  Decoder() { LzmaDec_Construct(&dec_); }
  ~Decoder() { LzmaDec_FreeProbs(&dec_, &g_alloc); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  CLzmaDec* operator->() { return &dec_; }
  CLzmaDec* get() { return &dec_; }

 private:
  CLzmaDec dec_;
};

}  // namespace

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

  const uint8_t* src = data + kPropsSize;
  SizeT src_left = static_cast<size_t>(length) - kPropsSize;
  // The range coder needs its first bytes before anything decodes.
  constexpr SizeT kRangeCoderInitSize = 5;
  Decoder dec;
  if (src_left < kRangeCoderInitSize || LzmaDec_AllocateProbs(dec.get(), data, kPropsSize, &g_alloc) != SZ_OK) {
    output.clear();
    return false;
  }
  // The output buffer is the decoder's dictionary: matches refer back into what is already
  // decoded there, so when it fills up it grows and decoding goes on where it stopped.
  dec->dic = output.data();
  dec->dicBufSize = output.size();
  LzmaDec_Init(dec.get());
  for (;;) {
    SizeT consumed = src_left;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    SRes res = LzmaDec_DecodeToDic(dec.get(), output.size(), src, &consumed, LZMA_FINISH_ANY, &status);
    src += consumed;
    src_left -= consumed;
    const size_t decoded = dec->dicPos;
    if (res != SZ_OK || status == LZMA_STATUS_NEEDS_MORE_INPUT) {
      output.clear();
      return false;
    }
    if (status == LZMA_STATUS_FINISHED_WITH_MARK && decoded <= limit) {
      output.resize(decoded);
      return true;
    }
    if (output.size() >= cap) {
      base::logging::LogError("DecompressLzmaToVector|output exceeds the limit of %zu bytes", limit);
      output.clear();
      return false;
    }
    if (status != LZMA_STATUS_NOT_FINISHED || decoded < output.size()) {
      output.clear();
      return false;
    }
    size_t next = output.size() * 2;
    if (next == 0) next = 1;
    output.resize(next < cap ? next : cap);
    dec->dic = output.data();
    dec->dicBufSize = output.size();
  }
}

#pragma once
// Seeded mutations of a sample file for the readers' mutation tests: one to four edits, each a
// byte replaced, a run of up to 12 bytes erased, or one of the caller's tokens inserted (tokens
// that open the reader's elements make mutations reach its item loops).
//
// Thread safety: the generator belongs to the caller.

#include <cstddef>
#include <random>
#include <string>

namespace qrvl_testing {

std::string MutatedText(const std::string& text, std::mt19937& rng, const char* const* tokens, size_t token_count);

template <size_t N>
std::string MutatedText(const std::string& text, std::mt19937& rng, const char* const (&tokens)[N]) {
  return MutatedText(text, rng, tokens, N);
}

}  // namespace qrvl_testing

#pragma once
// A set of named files (name to bytes) as one run-cache entry: a count, then each name and its
// bytes, each with its length in front.
//
// Thread safety: plain functions over their arguments.

#include <map>
#include <optional>
#include <string>

namespace qrvl_testing {

std::string FileMapBytes(const std::map<std::string, std::string>& files);
// Nothing when |bytes| is not one whole set, with nothing after it.
std::optional<std::map<std::string, std::string>> FileMapFromBytes(const std::string& bytes);

}  // namespace qrvl_testing

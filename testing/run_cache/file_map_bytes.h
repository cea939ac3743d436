#pragma once
// A set of named files (name to bytes) as one run-cache entry: a count, then each name and its
// bytes, each with its length in front.
//
// Thread safety: plain functions over their arguments.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "testing/run_cache/run_cache.h"

namespace qrvl_testing {

std::string FileMapBytes(const std::map<std::string, std::string>& files);
// Nothing when |bytes| is not one whole set, with nothing after it.
std::optional<std::map<std::string, std::string>> FileMapFromBytes(const std::string& bytes);

// The set |cache| holds under |key|, or |make|'s, stored there for the run's other processes.
std::map<std::string, std::string> LoadOrMakeFileMap(const RunCache& cache, const std::string& key,
                                                     const std::function<std::map<std::string, std::string>()>& make);

}  // namespace qrvl_testing

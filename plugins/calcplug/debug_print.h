// The plug-in's own diagnostic channel. Silent unless QRVL_CALCPLUG_DEBUG is set in the
// environment (the lines then go to stderr); tests install a sink to read them.
#pragma once

#include <functional>
#include <string>

namespace calcplug {

using DebugSink = std::function<void(const std::string& line)>;

// Replaces the sink; an empty one restores the default. Returns the previous sink.
DebugSink SetDebugSink(DebugSink sink);

// printf-style; at most 102,399 characters are kept. Returns 1.
int DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace calcplug

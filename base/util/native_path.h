// Program paths are wide texts in which "\" and "/" both separate folders. The file system
// wants UTF-8 with "/"; this is the one place that turns the first into the second.
#pragma once

#include <string>

std::string ToNativePath(const std::wstring& path);
std::wstring FromNativePath(const std::string& path);

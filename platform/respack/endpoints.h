// The endpoints file (config/endpoints.ini, or the file $QRVL_ENDPOINTS names): the values of
// the %{name} tokens in the URL bundle. Read before the bundles load.
// Thread safety: plain functions over their arguments.
#pragma once

#include <map>
#include <string>

namespace platform::respack {

// Reads the [endpoints] section (UTF-8, "name=value" lines, ';' or '#' comments). Returns
// false when the file cannot be read; later duplicates win.
bool LoadEndpoints(const std::string& path, std::map<std::wstring, std::wstring>* out);

// $QRVL_ENDPOINTS when set, else <$QRVL_HOME, or the folder above the program's folder>
// /config/endpoints.ini: the installation root that config/server.ini is read from too.
std::string EndpointsPath();

}  // namespace platform::respack

#pragma once
// The application identity the adapter hands to the framework's configuration: version code,
// version text, build number, version type and the two channel numbers, read from the
// installation's data files, the user's update folder and the product's uninstall key.
// Missing or unreadable sources fall back to fixed defaults; nothing here fails.
//
// Thread safety: stateless.

#include <cstdint>
#include <string>

namespace netfw {

struct AppIdentitySources {
  std::wstring home_dir;      // installation root, with a trailing separator
  std::wstring app_data_dir;  // the product folder under the user's application data, ditto
  std::wstring product_guid;  // names the uninstall key
};

struct AppIdentity {
  int64_t ver_code = 0;
  std::string ver_str;   // ANSI
  int64_t build_no = 0;
  std::string ver_type;  // ANSI
  int32_t curr_channel = 0;
  int32_t orig_channel = 0;
};

// The product GUID of this build's uninstall key.
extern const wchar_t kProductGuid[];

AppIdentity ReadAppIdentity(const AppIdentitySources& sources);

}  // namespace netfw

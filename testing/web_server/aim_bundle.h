// Points the program's URL bundle at a running fake web service, the way start-up does it:
// the service's endpoints file is written into |dir| and read through LoadEndpoints, its values
// become the resource manager's text variables, and the shipped bundle is loaded against them.
// Header only: the caller links platform_respack and platform_duilib.
//
// Thread safety: the resource manager is the UI thread's; call it there, before any request.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/duilib/ui_resource_manager.h"
#include "platform/duilib/ui_xml.h"
#include "platform/respack/endpoints.h"
#include "testing/web_server/fake_web_service.h"

namespace qrvl_testing::web {

// False when the endpoints file or the bundle could not be read.
inline bool AimBundleAt(const FakeWebService& service, const std::string& source_root,
                        const std::string& dir) {
  const std::string ini = dir + "/endpoints.ini";
  std::ofstream(ini) << service.EndpointsIni();
  std::map<std::wstring, std::wstring> vars;
  if (!platform::respack::LoadEndpoints(ini, &vars)) return false;
  auto& rm = DuiLib::CResourceManager::GetInstance();
  rm.Reset();
  rm.SetTextVariables(vars);
  std::ifstream in(ShippedBundlePath(source_root), std::ios::binary);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !xml.empty() && rm.LoadText(DuiLib::Utf8ToWide(xml).c_str());
}

}  // namespace qrvl_testing::web

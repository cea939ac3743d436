#pragma once
// A running fake web service with the network framework up, and the client's road from a URL
// key to a URL: the endpoints file through LoadEndpoints, the bundle through the resource
// manager, the placeholders through CParamTemplate.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "base/util/param_template.h"
#include "platform/duilib/ui_resource_manager.h"
#include "platform/duilib/ui_xml.h"
#include "src/netfw/http/curl_global.h"
#include "src/netfw/http_sync_helpers.h"
#include "src/netfw/netfw_factory.h"
#include "src/netfw/tests/root_test_env.h"
#include "testing/web_server/aim_bundle.h"
#include "testing/web_server/fake_web_service.h"

namespace qrvl_testing::web {

class WebServiceTest : public netfw::RootEnv {
 protected:
  void SetUp() override {
    RootEnv::SetUp();
    FakeWebServiceOptions options;
    options.bundle_path = ShippedBundlePath(QRVL_SOURCE_DIR);
    // No push server runs here: the push key only has to expand to the address it is given.
    options.push_url = "http://127.0.0.1:9";
    options.market = Market();
    service_ = std::make_unique<FakeWebService>(options);
    std::string error;
    ASSERT_TRUE(service_->Start(&error)) << error;
    netfw::GetNetfwFactory()->Init();
    LoadBundle();
  }
  // The seeded market the service makes its market replies and files from; none by default.
  virtual std::shared_ptr<const market::MarketModel> Market() const { return nullptr; }

  void TearDown() override {
    netfw::GetNetfwFactory()->UnInit();
    netfw::DestoryFactory();
    DuiLib::CResourceManager::GetInstance().Reset();
    service_.reset();
    RootEnv::TearDown();
  }

  // Writes the service's endpoints file and loads the shipped bundle against it.
  void LoadBundle() { ASSERT_TRUE(AimBundleAt(*service_, QRVL_SOURCE_DIR, dir_.string())); }

  // The URL of |key| with |params| set, as the client builds it.
  static std::wstring UrlOf(const std::string& key,
                            const std::map<std::string, std::string>& params = {}) {
    CParamTemplate t;
    for (const auto& [name, value] : params)
      t.SetParam(DuiLib::Utf8ToWide(name).c_str(), DuiLib::Utf8ToWide(value).c_str());
    const std::wstring tmpl =
        DuiLib::CResourceManager::GetInstance().GetText(DuiLib::Utf8ToWide(key).c_str()).str();
    return t.ExpandToStr(tmpl.c_str());
  }

  struct Exchange {
    bool ok = false;
    int status = -1;
    std::wstring text;
  };
  static Exchange Send(const std::wstring& url, const std::string& body = std::string(),
                       bool post = false) {
    Exchange e;
    e.ok = AUtil::Net::HttpRequestMethod(url, DuiLib::Utf8ToWide(body), post, e.text, &e.status,
                                         {});
    return e;
  }

  std::unique_ptr<FakeWebService> service_;
};

}  // namespace qrvl_testing::web

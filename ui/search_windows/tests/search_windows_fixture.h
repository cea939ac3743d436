// The application fixture with the skin index, the text bundle, a work folder for the history
// and a small market fed to the process-wide store, whose keyboard hooks make the search
// manager.
#pragma once

#include <string>
#include <vector>

#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/respack/resource_pack.h"
#include "testing/app_fixture/app_fixture.h"

namespace search_windows_testing {

inline data_center::MarketCodeInfo Code(const char* code, int16_t type, const std::wstring& name) {
  data_center::MarketCodeInfo info;
  info.sCode = code;
  info.shtType = type;
  info.sName = WideToAnsi(name);
  return info;
}

class SearchWindowsFixture : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The pinyin tables are resources of the pack, as in the program; the process reads them
    // once, so every test of the program has them.
    platform::respack::SetPackPath(L"QRVLRes.dll", QRVL_RES_PAK);
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
    UserDataMgr::GetInstance().InitWorkDir(Utf8ToWide(TempDir()));
    data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
    InstallKeyboardSearchHooks(*engine);
    std::vector<data_center::MarketCodeInfo> shenzhen = {Code("000001", 7, L"平安银行"), Code("399001", 6, L"深证成指"),
                                                         Code("000002", 7, L"万科A1")};
    // Enough rows for a list longer than the window.
    for (int i = 1; i <= 12; ++i) {
      const std::string code = "3000" + std::string(i < 10 ? "0" : "") + std::to_string(i);
      shenzhen.push_back(Code(code.c_str(), 7, L"创业" + std::to_wstring(i)));
    }
    engine->UpdateMarketCodes(0, 1, "", shenzhen);
    engine->UpdateMarketCodes(1, 1, "", {Code("600000", 2, L"浦发银行"), Code("000001", 1, L"上证指数"),
                                         Code("600004", 2, L"白云机场"), Code("600001", 2, L"PA科技")});
    engine->UpdateMarketCodes(8, 1, "", {Code("880301", 22, L"石油化工")});
  }
};

}  // namespace search_windows_testing

/*
 * Checks the text and address bundles from two sides. The BundlesTest cases write override files
 * into an empty installation folder, run DuilibResourceInit against the built resource pack and
 * read the texts back from the resource manager. The ShippedBundlesTest cases read the XML files
 * in the source tree directly, without loading any resources. The resource manager and the pack
 * path are global to the process, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "UIlib.h"
#include "app/main/duilib_resource_init.h"
#include "app/main/tests/app_main_log_lines.h"
#include "base/text/encoding.h"
#include "platform/respack/resource_pack.h"

namespace {

namespace fs = std::filesystem;

// The built resource pack as the program's resource module, and an empty installation root.
class BundlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("qrvl_bundles_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    platform::respack::SetPackPath(platform::respack::kResourceModule,
                                   std::string(QRVL_BINARY_DIR) + "/QRVLRes.pak");
    // Drops what an earlier test in this process may have loaded, before this one starts.
    ReleaseDuilibResources();
  }
  void TearDown() override {
    ReleaseDuilibResources();
    platform::respack::SetPackPath(platform::respack::kResourceModule, "");
    fs::remove_all(root_);
  }
  std::wstring Root() const { return Utf8ToWide(root_.string() + "/"); }
  // Gives nullopt for a key that is not loaded, which keeps a missing key apart from one whose
  // text is empty.
  static std::optional<std::string> Text(const wchar_t* key) {
    const DuiLib::CResourceManager& rm = DuiLib::CResourceManager::GetInstance();
    if (!rm.HasText(key)) return std::nullopt;
    return WideToUtf8(rm.GetText(key).GetData());
  }

  fs::path root_;
};

// The three bytes of the UTF-8 byte order mark, which some editors put at the start of a file.
constexpr const char* kBom = "\xEF\xBB\xBF";

// One set of override files and the texts expected after loading; nullopt in `expected` means that
// the key must be absent.
struct BundleCase {
  const char* name;
  const char* string_override;  // null: none; "<dir>": a folder of that name (unreadable)
  const char* url_override;
  std::map<std::wstring, std::optional<std::string>> expected;
};

// Each case checks one kind of override and, in several, that the other bundle is left alone. With
// a string override that holds just IDR_TEXT_OK, the skin's IDR_MSGBOX_CATION_STR must be gone,
// while the address for the QR code still comes from the skin.
TEST_F(BundlesTest, OverridesReplaceTheSkinBundles) {
  // Kept in a named string because the case below stores just the pointer from c_str(), which must
  // stay valid through the loop.
  const std::string with_bom = std::string(kBom) + "<Texts><Text id=\"IDR_TEXT_OK\" value=\"好\"/></Texts>";
  const BundleCase cases[] = {
      {"skin only", nullptr, nullptr,
       {{L"IDR_TEXT_OK", "确定"}, {L"IDR_URL_GET_XCX_QRCODE", "%{web}/api/get_xcx_qrcode"}}},
      // The override replaces the skin's bundle of its kind: the skin's other keys are gone.
      {"override with BOM", with_bom.c_str(), nullptr,
       {{L"IDR_TEXT_OK", "好"}, {L"IDR_MSGBOX_CATION_STR", std::nullopt},
        {L"IDR_URL_GET_XCX_QRCODE", "%{web}/api/get_xcx_qrcode"}}},
      {"override without BOM", "<Texts><Text id=\"IDR_TEXT_OK\" value=\"好\"/></Texts>", nullptr,
       {{L"IDR_TEXT_OK", "好"}}},
      {"duplicate id: the later wins",
       "<Texts><Text id=\"IDR_TEXT_OK\" value=\"一\"/><Text id=\"IDR_TEXT_OK\" value=\"二\"/></Texts>",
       nullptr, {{L"IDR_TEXT_OK", "二"}}},
      {"text GBK cannot hold",
       "<Texts><Text id=\"IDR_TEXT_OK\" value=\"€ 한국어 😀\"/><Other id=\"IDR_X\" value=\"x\"/></Texts>",
       nullptr, {{L"IDR_TEXT_OK", "€ 한국어 😀"}, {L"IDR_X", std::nullopt}}},
      {"unreadable string override", "<dir>", nullptr,
       {{L"IDR_TEXT_OK", std::nullopt}, {L"IDR_URL_GET_XCX_QRCODE", "%{web}/api/get_xcx_qrcode"}}},
      {"url override", nullptr,
       "<Texts><Text id=\"IDR_URL_GET_XCX_QRCODE\" value=\"http://127.0.0.1:9/qr\"/></Texts>",
       {{L"IDR_TEXT_OK", "确定"}, {L"IDR_URL_GET_XCX_QRCODE", "http://127.0.0.1:9/qr"},
        {L"IDR_URL_PWD_LOGIN", std::nullopt}}},
  };
  for (const BundleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, since an override left by the case before would be
    // loaded again.
    fs::remove_all(root_);
    fs::create_directories(root_);
    const std::pair<const char*, const char*> files[] = {{"string_bundle.xml", c.string_override},
                                                         {"url_bundle.xml", c.url_override}};
    for (const auto& [file, content] : files) {
      // A null entry writes no file, and then the skin's own bundle of that kind is expected.
      if (!content) continue;
      // A folder in the file's place exists but cannot be read as a file. That case expects no
      // fallback: IDR_TEXT_OK is absent, the addresses still load and the init still succeeds.
      if (std::string(content) == "<dir>") fs::create_directories(root_ / file);
      else std::ofstream(root_ / file, std::ios::binary) << content;
    }
    // Without this the texts of the case before would still be in the resource manager, and a key
    // expected to be absent could be found.
    ReleaseDuilibResources();
    ASSERT_TRUE(DuilibResourceInit(Root()));
    for (const auto& [key, value] : c.expected) EXPECT_EQ(Text(key.c_str()), value) << WideToUtf8(key);
  }
}

// Points the resource module at a pack that does not exist. The init must answer false and log an
// ERROR, and the override file written here must stay unread although it is valid.
TEST_F(BundlesTest, ASkinWithoutBundleIdsLoadsNoBundle) {
  platform::respack::SetPackPath(platform::respack::kResourceModule,
                                 (root_ / "missing.pak").string());
  std::ofstream(root_ / "string_bundle.xml") << "<Texts><Text id=\"IDR_TEXT_OK\" value=\"好\"/></Texts>";
  app_main_test::ClientLogLines log;
  EXPECT_FALSE(DuilibResourceInit(Root()));
  const int line = log.Find("[DuilibResourceInit] 加载 xml 路失败！！！");
  ASSERT_GE(line, 0) << log.Joined();
  EXPECT_EQ(log.Lines()[line].level, "ERROR");
  EXPECT_EQ(Text(L"IDR_TEXT_OK"), std::nullopt);
  // The control classes are registered without a skin too: common, chart and grid controls.
  for (const wchar_t* name : {L"CBarChartUI", L"CCloseTabUI", L"CCommonGridUI"}) {
    std::unique_ptr<DuiLib::CControlUI> control(
        DuiLib::CControlFactory::GetInstance()->CreateControl(name));
    // CreateControl gives null for a class name nobody registered, so one name from each group
    // shows that the registration ran in spite of the failed load.
    EXPECT_NE(control, nullptr) << WideToUtf8(name);
  }
}

// A key written twice in a shipped bundle loads silently with the later text, so two branches
// that each add a key of one name would leave one of them showing the other's text.
TEST(ShippedBundlesTest, EveryKeyIsWrittenOnce) {
  // Matches the id where it is the first attribute after a single blank, as the shipped files
  // write it.
  const std::regex id("<Text id=\"([^\"]+)\"");
  for (const char* name : {"string_bundle.xml", "url_bundle.xml"}) {
    SCOPED_TRACE(name);
    // Opens the file in the source tree, so this checks what was written and not what the resource
    // pack holds.
    std::ifstream in(std::string(QRVL_SOURCE_DIR) + "/res/skin/i18n/" + name);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> seen;
    for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it) {
      // insert() reports false in `second` when the key is already in the set, and the message
      // then names the key. EXPECT lets the loop go on, so one run lists all repeats.
      EXPECT_TRUE(seen.insert((*it)[1]).second) << (*it)[1] << " is written twice";
    }
    // Guards the loop above: if the pattern matched nothing, no key could repeat and the test
    // would pass without having checked anything.
    EXPECT_GT(seen.size(), 10u);
  }
}

// The texts the main window's boxes and menus show and the pages its menus open: a key the
// bundles lack shows an empty box (the boss key asked with no text) or opens nothing.
TEST(ShippedBundlesTest, TheMainWindowsTextsAndPagesAreWritten) {
  // Pairs each key with the file it must be in, so a key written in the wrong bundle fails as
  // well. A new text or page for the main window needs its line here to be covered.
  const std::pair<const char*, const char*> keys[] = {
      {"string_bundle.xml", "IDR_TEXT_HIDEWINDOW_TIPS"},
      {"string_bundle.xml", "IDR_TEXT_EXIT_AND_LOGIN"},
      {"string_bundle.xml", "IDR_TEXT_LOGIN_LV2_REPEAT_TIP"},
      {"string_bundle.xml", "IDR_TEXT_BIZ_PERSONAL_CENTER"},
      {"string_bundle.xml", "IDR_TEXT_WEB_CAPTION_RISK_ASSESSMENT"},
      {"string_bundle.xml", "IDR_TEXT_TITLE_SETTING_ABOUT"},
      {"string_bundle.xml", "IDR_TEXT_TITLE_SETTING_DISCALIMER"},
      {"string_bundle.xml", "IDR_TEXT_TITLE_SETTING_SYSTEMSET"},
      {"string_bundle.xml", "IDR_TEXT_FEATURE_NOT_BUILT"},
      {"url_bundle.xml", "IDR_URL_PRIVACY_POLICY"},
      {"url_bundle.xml", "IDR_URL_USER_AGREEMENT"},
      {"url_bundle.xml", "IDR_URL_RISKDISCLOSE_STATEMENT"},
      {"url_bundle.xml", "IDR_URL_RISK_ASSESSMENT"},
      {"url_bundle.xml", "IDR_URL_XXYD"},
      {"url_bundle.xml", "IDR_URL_PERSONER_CENTER"},
  };
  for (const auto& [file, key] : keys) {
    SCOPED_TRACE(key);
    std::ifstream in(std::string(QRVL_SOURCE_DIR) + "/res/skin/i18n/" + file);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch found;
    // The value may be empty in this pattern on purpose: a missing key fails here, and a key with
    // an empty text fails at the next check. The key goes into the pattern unescaped, which works
    // because the names consist of letters, digits and underscores.
    ASSERT_TRUE(std::regex_search(text, found, std::regex(std::string("<Text id=\"") + key + "\" value=\"([^\"]*)\"")));
    EXPECT_FALSE(found[1].str().empty());
  }
}

}  // namespace

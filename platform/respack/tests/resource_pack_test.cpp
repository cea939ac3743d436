/*
 * Tests the resource packs, the endpoints file and the text bundles, from the pack tool's output
 * up to the toolkit that uses them. The pack cases lay out a small resource tree in a temporary
 * folder, run the tool on it through the fixture's Pack, and read the result back through this
 * library's calls, the kernel's or the toolkit's. Pack paths belong to the whole process and the
 * fixture does not reset them, so the tests that set one for QRVLRes.dll clear it at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "UIlib.h"
#include "platform/respack/endpoints.h"
#include "platform/respack/resource_pack.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ResourcePackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/qrvl_respack_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed clean-up without throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    // These toolkit objects outlive a test; without the resets, texts or a skin set by one test
    // could show up in the next.
    DuiLib::CResourceManager::GetInstance().Reset();
    DuiLib::CPaintManagerUI::ResetSkin();
  }
  std::string Pack(const std::string& res, const std::string& name) {
    std::string out = dir_ + "/" + name;
    std::string cmd = std::string(RESPACK_EXE) + " '" + res + "' '" + out + "'";
    // A failed run marks the test as failed but does not stop it: the path is returned all the
    // same.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return out;
  }
  std::string dir_;
};

TEST_F(ResourcePackTest, PackIsByteIdenticalWhenBuiltTwice) {
  std::string res = std::string(QRVL_SOURCE_DIR) + "/res";
  std::string a = Pack(res, "a.pak");
  // A copy elsewhere, with other file times, packs to the same bytes.
  fs::copy(res, dir_ + "/copy", fs::copy_options::recursive);
  fs::last_write_time(dir_ + "/copy/skin/index.xml", fs::file_time_type::clock::now() - std::chrono::hours(50));
  std::string b = Pack(dir_ + "/copy", "b.pak");
  std::string bytesA = ReadAll(a), bytesB = ReadAll(b);
  // Two unreadable packs would both read as empty and compare equal, so this check has to come
  // first.
  ASSERT_FALSE(bytesA.empty());
  // Compared inside EXPECT_TRUE so that a mismatch does not print the bytes of both packs.
  EXPECT_TRUE(bytesA == bytesB);
}

TEST_F(ResourcePackTest, ResourcesReadBackThroughTheModuleCalls) {
  fs::create_directories(dir_ + "/res/skin/sub");
  fs::create_directories(dir_ + "/res/rcdata");
  std::ofstream(dir_ + "/res/skin/sub/Layout.XML") << "<Window><Control name=\"c\"/></Window>";
  // The file's stem becomes the entry name: rcdata/2001.bin is found below as id 2001 of type
  // RT_RCDATA.
  std::ofstream(dir_ + "/res/rcdata/2001.bin") << "raw-bytes";
  std::string pak = Pack(dir_ + "/res", "QRVLRes.pak");
  platform::respack::SetPackPath(L"QRVLRes.dll", pak);
  // The path was set under another spelling, so this load works only because both calls upper-case
  // the module name.
  HMODULE h = platform::respack::LoadLibraryW(L"qrvlres.dll");
  ASSERT_NE(h, nullptr);
  // A repeated load gives the same handle and raises the reference count to 2.
  EXPECT_EQ(platform::respack::LoadLibraryW(L"QRVLRes.dll"), h);

  HRSRC r = platform::respack::FindResourceW(h, MAKEINTRESOURCEW(2001), RT_RCDATA);
  ASSERT_NE(r, nullptr);
  std::string raw(static_cast<const char*>(platform::respack::LockResource(platform::respack::LoadResource(h, r))),
                  platform::respack::SizeofResource(h, r));
  EXPECT_EQ(raw, "raw-bytes");
  EXPECT_EQ(platform::respack::FindResourceW(h, L"404", RT_RCDATA), nullptr);

  // The skin entry is a zip the toolkit reads with case-insensitive names and either slash.
  HRSRC skin = platform::respack::FindResourceW(h, L"IDR_ZIPRES1", L"ZIPRES");
  ASSERT_NE(skin, nullptr);
  // The toolkit is given bytes that live inside the pack, so the module is freed only after the
  // layout has been read.
  DuiLib::CPaintManagerUI::SetResourceZip(
      platform::respack::LockResource(platform::respack::LoadResource(h, skin)),
      platform::respack::SizeofResource(h, skin));
  std::string layout;
  EXPECT_TRUE(DuiLib::CPaintManagerUI::LoadSkinFile(L"SUB\\layout.xml", &layout));
  EXPECT_NE(layout.find("name=\"c\""), std::string::npos);

  // Two loads need two frees: the count goes from 2 to 1 to 0, and the pack is gone after the
  // second.
  EXPECT_TRUE(platform::respack::FreeLibrary(h));
  EXPECT_TRUE(platform::respack::FreeLibrary(h));
  EXPECT_FALSE(platform::respack::FreeLibrary(h));  // stale handle
  platform::respack::SetPackPath(L"QRVLRes.dll", "");
}

// A window whose skin is the zip inside the resource library.
class PackedSkinWindow : public DuiLib::WindowImplBase {
 public:
  const wchar_t* GetWindowClassName() const override { return L"QrvlPackedSkinWnd"; }
  DuiLib::CDuiString GetSkinFile() override { return L"sub/layout.xml"; }
  DuiLib::UILIB_RESOURCETYPE GetResourceType() const override { return DuiLib::UILIB_ZIPRESOURCE; }
  // The same entry that the test above finds under the type ZIPRES.
  const wchar_t* GetResourceID() const override { return L"IDR_ZIPRES1"; }
};

TEST_F(ResourcePackTest, WindowLoadsItsSkinFromThePack) {
  fs::create_directories(dir_ + "/res/skin/sub");
  std::ofstream(dir_ + "/res/skin/sub/layout.xml") << "<Window size=\"200,100\"><Control name=\"c\"/></Window>";
  platform::respack::SetPackPath(L"QRVLRes.dll", Pack(dir_ + "/res", "QRVLRes.pak"));
  PackedSkinWindow w;
  // Created at 10 by 10, so the client width of 200 checked below has to come from the layout's
  // size attribute.
  HWND hwnd = w.Create(nullptr, L"packed", WS_POPUP, 0, 0, 0, 10, 10);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_NE(w.GetPaintManager().FindControl(L"c"), nullptr);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  EXPECT_EQ(rc.right, 200);
  DestroyWindow(hwnd);
  platform::respack::SetPackPath(L"QRVLRes.dll", "");
}

TEST_F(ResourcePackTest, DamagedOrMissingPackFailsToLoad) {
  // The file starts like a zip but has no directory at its end, so opening it fails.
  std::ofstream(dir_ + "/bad.pak") << "PK\x03\x04 not really a zip";
  platform::respack::SetPackPath(L"Bad.dll", dir_ + "/bad.pak");
  EXPECT_EQ(platform::respack::LoadLibraryW(L"Bad.dll"), nullptr);
  // This file is never created; a missing pack and a damaged one must give the caller the same
  // null handle.
  platform::respack::SetPackPath(L"Gone.dll", dir_ + "/gone.pak");
  EXPECT_EQ(platform::respack::LoadLibraryW(L"Gone.dll"), nullptr);
  // A damaged zip handed to the toolkit reads as "not found".
  DuiLib::CPaintManagerUI::SetResourceZip("PK\x05\x06garbage", 11);
  std::string out;
  EXPECT_FALSE(DuiLib::CPaintManagerUI::LoadSkinFile(L"index.xml", &out));
}

TEST_F(ResourcePackTest, KernelModuleCallsReachThePackFromQrvlHome) {
  fs::create_directories(dir_ + "/res/rcdata");
  fs::create_directories(dir_ + "/res/skin");
  fs::create_directories(dir_ + "/home");
  std::ofstream(dir_ + "/res/rcdata/161.bin") << "update-skin";
  // The name includes a subfolder, which is why home is created before the tool runs.
  Pack(dir_ + "/res", "home/QRVLRes.pak");
  const char* old_home = getenv("QRVL_HOME");
  // Copied because setenv may invalidate the pointer from getenv. After that old_home only tells
  // whether the variable was set, so an unset one can be unset again.
  const std::string saved = old_home ? old_home : "";
  setenv("QRVL_HOME", (dir_ + "/home").c_str(), 1);

  // The leading :: selects the kernel's functions, so this checks the registered loader and not a
  // direct call. No path is set for the module, so the pack is found through QRVL_HOME.
  HMODULE h = ::LoadLibraryW(L"QRVLRes.dll");
  ASSERT_NE(h, nullptr);
  HRSRC r = ::FindResourceW(h, MAKEINTRESOURCEW(161), RT_RCDATA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(::LockResource(::LoadResource(h, r))), ::SizeofResource(h, r)),
            "update-skin");
  EXPECT_EQ(::FindResourceW(h, MAKEINTRESOURCEW(162), RT_RCDATA), nullptr);
  EXPECT_TRUE(::FreeLibrary(h));
  EXPECT_FALSE(::FreeLibrary(h));

  // A module given a pack path is a resource module until the path is taken away again.
  platform::respack::SetPackPath(L"Extra.dll", dir_ + "/home/QRVLRes.pak");
  // Registration and pack lookup must both ignore case for this spelling to load.
  HMODULE extra = ::LoadLibraryW(L"extra.DLL");
  ASSERT_NE(extra, nullptr);
  // The text "161" gives the same key, RCDATA/161, as the integer id used above.
  EXPECT_NE(::FindResourceW(extra, L"161", RT_RCDATA), nullptr);
  EXPECT_TRUE(::FreeLibrary(extra));
  platform::respack::SetPackPath(L"Extra.dll", "");
  EXPECT_EQ(::LoadLibraryW(L"Extra.dll"), nullptr);
  // QRVLRes.dll stays a resource module with its default path: a missing pack is not dlopened.
  platform::respack::SetPackPath(L"QRVLRes.dll", "");
  // QRVL_HOME still names the temporary home, so this removes the very file the default path leads
  // to.
  fs::remove(dir_ + "/home/QRVLRes.pak");
  EXPECT_TRUE(platform::modules::IsResourceModule(L"QRVLRes.dll"));
  EXPECT_EQ(::LoadLibraryW(L"QRVLRes.dll"), nullptr);

  // Later tests run in the same process and would otherwise inherit a home folder that has been
  // deleted.
  if (old_home) setenv("QRVL_HOME", saved.c_str(), 1);
  else unsetenv("QRVL_HOME");
}

TEST_F(ResourcePackTest, EntryKeys) {
  EXPECT_EQ(platform::respack::EntryKey(MAKEINTRESOURCEW(161), RT_RCDATA), "RCDATA/161");
  EXPECT_EQ(platform::respack::EntryKey(L"#128", RT_ICON), "ICON/128");
  // Names given as text are upper-cased, as entry names are when a pack is read, so lookups ignore
  // case.
  EXPECT_EQ(platform::respack::EntryKey(L"idr_zipres1", L"ZipRes"), "ZIPRES/IDR_ZIPRES1");
}

TEST_F(ResourcePackTest, TextBundlesLookupAndExpandTokens) {
  auto& rm = DuiLib::CResourceManager::GetInstance();
  std::map<std::wstring, std::wstring> vars;
  // The "web" line under [other] must be ignored, and the spaces around '=' must not end up in the
  // key or the value.
  std::ofstream(dir_ + "/endpoints.ini") << "[other]\nweb=http://wrong\n[endpoints]\n; comment\n"
                                            "web = http://127.0.0.1:5000\ncdn=http://127.0.0.1:5001\n";
  ASSERT_TRUE(platform::respack::LoadEndpoints(dir_ + "/endpoints.ini", &vars));
  EXPECT_EQ(vars[L"web"], L"http://127.0.0.1:5000");
  // The load fails before it touches the map, so the variables read above are still there for the
  // next step.
  EXPECT_FALSE(platform::respack::LoadEndpoints(dir_ + "/missing.ini", &vars));
  // Must come before LoadText: tokens are filled as the texts are stored, not when they are looked
  // up.
  rm.SetTextVariables(vars);
  ASSERT_TRUE(rm.LoadText(
      L"<Texts><Text id=\"IDR_TEXT_A\" value=\"first\"/><Text id=\"IDR_TEXT_A\" value=\"second\"/>"
      L"<Text id=\"IDR_URL_X\" value=\"%{web}/x?c=$CODE$&amp;u=%{nope}\"/></Texts>"));
  EXPECT_EQ(rm.GetText(L"IDR_TEXT_A"), L"second");  // a later entry wins
  EXPECT_EQ(rm.GetText(L"IDR_TEXT_MISSING"), L"IDR_TEXT_MISSING");
  EXPECT_EQ(rm.GetText(L"idr_text_a"), L"idr_text_a");  // exact lookup
  // %{web} is replaced, the unknown %{nope} and the $CODE$ placeholder stay, and the XML parser
  // has turned &amp; into &.
  EXPECT_EQ(rm.GetText(L"IDR_URL_X"), L"http://127.0.0.1:5000/x?c=$CODE$&u=%{nope}");
  EXPECT_FALSE(rm.LoadText(L"<Texts><Text"));
}

TEST_F(ResourcePackTest, EveryUrlInTheBundleNamesItsHostThroughAToken) {
  std::ifstream in(std::string(QRVL_SOURCE_DIR) + "/res/skin/i18n/url_bundle.xml");
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto root = DuiLib::ParseXml(ss.str(), &error);
  ASSERT_NE(root, nullptr) << error;
  std::map<std::wstring, std::wstring> endpoints;
  ASSERT_TRUE(platform::respack::LoadEndpoints(std::string(QRVL_SOURCE_DIR) + "/config/endpoints.ini", &endpoints));
  size_t urls = 0;
  // "%{name}" first, then nothing or a path; returns the token name, or empty.
  auto hostToken = [](const std::wstring& v) -> std::wstring {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (v.rfind(L"%{", 0) != 0) return L"";
    size_t end = v.find(L'}');
    // The brace at index 2 means an empty name, "%{}". For "%{web}/x" it is at 5, so the name is
    // the 3 characters from index 2.
    if (end == std::wstring::npos || end == 2) return L"";
    std::wstring name = v.substr(2, end - 2);
    for (wchar_t c : name)
      if (c < L'a' || c > L'z') return L"";
    // Refuses "%{web}:80" or "%{web}.net": the whole host, port included, has to come from the
    // endpoint.
    if (end + 1 < v.size() && v[end + 1] != L'/') return L"";
    return name;
  };
  for (const auto& node : root->children) {
    const wchar_t* id = node->Attr(L"id");
    const wchar_t* value = node->Attr(L"value");
    ASSERT_TRUE(id && value);
    std::wstring v = value;
    // The blank page names no host: the web pop-ups load it to stop their page when hidden.
    if (std::wstring(id) == L"IDR_URL_ABOUT_BLANK") {
      EXPECT_EQ(v, L"about:blank");
      continue;
    }
    std::wstring token = hostToken(v);
    EXPECT_FALSE(token.empty()) << DuiLib::WideToUtf8(id) << " does not name its host through a token";
    EXPECT_EQ(endpoints.count(token), 1u) << DuiLib::WideToUtf8(id);
    // Also catches a full address further along in the value, such as one inside a query.
    EXPECT_EQ(v.find(L"://"), std::wstring::npos) << DuiLib::WideToUtf8(id);
    ++urls;
  }
  // Without this, a bundle with no entries would pass, as the loop would check nothing.
  EXPECT_GT(urls, 0u);
  // The shipped endpoints point at local simulators only.
  for (const auto& ep : endpoints) EXPECT_EQ(ep.second.rfind(L"http://127.0.0.1:", 0), 0u) << DuiLib::WideToUtf8(ep.first);
}

}  // namespace

namespace {

// Icons of a resource module decode from the pack's .ico bytes.
TEST_F(ResourcePackTest, IconResourcesLoadFromThePack) {
  fs::create_directories(dir_ + "/res/icons");
  fs::create_directories(dir_ + "/res/skin");
  std::ofstream(dir_ + "/res/skin/index.xml") << "<Index/>";
  // A real icon file, since this one has to decode; the other two hold plain text.
  fs::copy_file(std::string(QRVL_SOURCE_DIR) + "/res/icons/102.ico", dir_ + "/res/icons/102.ico");
  fs::create_directories(dir_ + "/res/rcdata");
  std::ofstream(dir_ + "/res/rcdata/104.bin") << "not an icon";
  std::ofstream(dir_ + "/res/icons/103.ico") << "not an icon either";
  platform::respack::SetPackPath(L"QRVLRes.dll", Pack(dir_ + "/res", "QRVLRes.pak"));
  HMODULE h = platform::respack::LoadLibraryW(L"QRVLRes.dll");
  ASSERT_NE(h, nullptr);

  HICON icon = LoadIconW(h, MAKEINTRESOURCEW(102));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bm{};
  GetObjectW(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), bm.bmWidth);
  // GetIconInfo creates both bitmaps for the caller, so they are deleted here, apart from the icon
  // itself.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_TRUE(DestroyIcon(icon));

  struct Case {
    HMODULE module;
    const wchar_t* name;
  };
  const Case failures[] = {
      {h, MAKEINTRESOURCEW(104)},  // only an RCDATA entry of that id
      {h, MAKEINTRESOURCEW(103)},  // damaged bytes
      {h, MAKEINTRESOURCEW(999)},  // absent
      {nullptr, MAKEINTRESOURCEW(102)},
  };
  // The names are integer ids in pointers, so they are printed as numbers; printing them as
  // strings would read from those addresses.
  for (const Case& c : failures) EXPECT_EQ(LoadIconW(c.module, c.name), nullptr) << reinterpret_cast<uintptr_t>(c.name);
  platform::respack::FreeLibrary(h);
  platform::respack::SetPackPath(L"QRVLRes.dll", "");
}

}  // namespace

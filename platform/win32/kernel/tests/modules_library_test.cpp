/*
 * Checks how LoadLibraryW divides names between two loaders. A name registered as a resource
 * module goes to the installed ResourceModuleLoader, here a fake that records its calls; another
 * DLL name is opened as a shared library. Later calls such as FindResourceW, GetProcAddress and
 * FreeLibrary depend on which side the handle came from. Names and loader are registered for the
 * whole process, so the fixture sets both before each test and removes both after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "win32/errors.h"
#include "win32/modules.h"

namespace {

// A resource loader with one module ("Fake.dll") holding one resource, counting its calls.
struct FakeResources {
  // Static state, because the loader is a table of plain function pointers without a context
  // argument. SetUp clears it for each test.
  static std::vector<std::wstring> loads;
  static int frees;
  // Only the addresses of module and resource matter: they serve as the handles that the fake
  // hands out and recognises.
  static char module, resource;
  static char bytes[4];
  static HMODULE Load(const wchar_t* name) {
    // Recorded before the check, so refused names show up in loads too. The comparison below is
    // case-sensitive: FAKE.DLL is recorded but gets a null handle.
    loads.push_back(name);
    if (std::wstring(name) != L"Fake.dll") {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    return reinterpret_cast<HMODULE>(&module);
  }
  static BOOL Free(HMODULE m) {
    if (m != reinterpret_cast<HMODULE>(&module)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    ++frees;
    return TRUE;
  }
  static HRSRC Find(HMODULE m, const wchar_t* name, const wchar_t* type) {
    // type is compared as a pointer, because RT_RCDATA is a small integer in pointer form and not
    // a text to read.
    if (m != reinterpret_cast<HMODULE>(&module) || type != RT_RCDATA || std::wstring(name) != L"X") return nullptr;
    return reinterpret_cast<HRSRC>(&resource);
  }
  static HGLOBAL LoadRes(HMODULE, HRSRC r) { return r ? bytes : nullptr; }
  // 3 counts a, b and c, not the terminating zero in the four-byte array.
  static DWORD Size(HMODULE, HRSRC r) { return r ? 3 : 0; }
  static LPVOID Lock(HGLOBAL g) { return g; }
};
std::vector<std::wstring> FakeResources::loads;
int FakeResources::frees = 0;
char FakeResources::module = 0, FakeResources::resource = 0;
char FakeResources::bytes[4] = "abc";

// The entries are positional and must follow the field order of ResourceModuleLoader.
const platform::modules::ResourceModuleLoader kFake = {&FakeResources::Load,    &FakeResources::Free,
                                                       &FakeResources::Find,    &FakeResources::LoadRes,
                                                       &FakeResources::Size,    &FakeResources::Lock};

class ModulesLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeResources::loads.clear();
    FakeResources::frees = 0;
    platform::modules::RegisterResourceModuleLoader(&kFake);
    platform::modules::RegisterResourceModule(L"Fake.dll");
  }
  void TearDown() override {
    platform::modules::RegisterResourceModule(L"Fake.dll", false);
    platform::modules::RegisterResourceModuleLoader(nullptr);
  }
};

TEST_F(ModulesLibraryTest, RegisteredNamesReachTheLoaderWithTheirFileName) {
  // Any case, any folder: the loader gets the bare file name.
  for (const wchar_t* name : {L"FAKE.DLL", L"C:\\Program Files\\App\\fake.dll", L"/opt/app/Fake.dll"})
    LoadLibraryW(name);
  // The folder is gone but the case stays as the caller wrote it. The first two loads return null
  // from the fake; only the received names count here.
  EXPECT_EQ(FakeResources::loads, (std::vector<std::wstring>{L"FAKE.DLL", L"fake.dll", L"Fake.dll"}));
  // The whole file name must match, not just its beginning.
  EXPECT_FALSE(platform::modules::IsResourceModule(L"Fake.dll.bak"));

  HMODULE h = LoadLibraryW(L"Fake.dll");
  ASSERT_NE(h, nullptr);
  HRSRC r = FindResourceW(h, L"X", RT_RCDATA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(h, r), 3u);
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(h, r))), 3), "abc");
  EXPECT_EQ(FindResourceW(h, L"Y", RT_RCDATA), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(FakeResources::frees, 1);
}

TEST_F(ModulesLibraryTest, UnregisteredOrLoaderlessModulesDoNotReachTheLoader) {
  platform::modules::RegisterResourceModule(L"Fake.dll", false);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(L"Fake.dll"), nullptr);  // tried as libFake.so, which does not exist
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_TRUE(FakeResources::loads.empty());

  // The opposite half: the name is registered again but no loader is installed, and the load ends
  // with the same error.
  platform::modules::RegisterResourceModule(L"Fake.dll");
  platform::modules::RegisterResourceModuleLoader(nullptr);
  EXPECT_EQ(LoadLibraryW(L"Fake.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_TRUE(FakeResources::loads.empty());
  // The address is the fake's real module handle, yet without a loader nothing recognises it.
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&FakeResources::module)));

  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  EXPECT_EQ(LoadLibraryW(L""), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

// zlib's development link is on every build machine (minizip needs it).
TEST_F(ModulesLibraryTest, OtherDllNamesOpenTheSharedLibrary) {
  const std::string libz = "/usr/lib/x86_64-linux-gnu/libz.so";
  if (!std::filesystem::exists(libz)) GTEST_SKIP() << "no " << libz;
  // Follows the same naming rule as libFake.so above: z.dll is looked up as libz.so.
  HMODULE z = LoadLibraryW(L"z.dll");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(LoadLibraryW(L"/usr/lib/x86_64-linux-gnu/Z.DLL"), nullptr);  // file names are case-sensitive here
  HMODULE again = LoadLibraryW(L"/usr/lib/x86_64-linux-gnu/z.dll");
  // Bare name and full path lead to the same library, so both loads share one handle. Each load
  // still counts as a reference and needs its own FreeLibrary.
  EXPECT_EQ(again, z);
  using Version = const char* (*)();
  // The step through void (*)() avoids the compiler warning that a direct cast between unlike
  // function types can draw.
  auto version = reinterpret_cast<Version>(reinterpret_cast<void (*)()>(GetProcAddress(z, "zlibVersion")));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version()[0], '1');
  EXPECT_EQ(GetProcAddress(z, "noSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // A shared library has no resources and never reaches the resource loader.
  EXPECT_EQ(FindResourceW(z, L"X", RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(z));
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_FALSE(FreeLibrary(z));  // both references gone: the loader does not know it either
  EXPECT_EQ(FakeResources::frees, 0);
  // The fake's address did not come from opening a shared library, so no symbol lookup may be
  // tried on it.
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&FakeResources::module), "zlibVersion"), nullptr);
}

}  // namespace

// Listing the layouts of a folder: names come back from the file stems, sub-folders named like
// layout files are searched, and a stem that is not a name ends its folder's listing.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/windows/layouts/layout_folder_listing.h"
#include "app/windows/layouts/layout_from_xml.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"

namespace multi_screen {
namespace {

class LayoutFolderTest : public ::testing::Test {
 protected:
  LayoutFolderTest() {
    char tmpl[] = "/tmp/qrvl_layout_list_XXXXXX";
    root_ = ::mkdtemp(tmpl);
    root_ += "/";
  }
  ~LayoutFolderTest() override { DeleteDirRecursive(Utf8ToWide(root_)); }

  void Touch(const std::string& relative) { std::ofstream(root_ + relative) << "<wndlayout/>"; }
  void Folder(const std::string& relative) { ::mkdir((root_ + relative).c_str(), 0755); }
  // Saves an empty layout called |name| under |sub|; returns the file's name.
  std::string SaveLayout(const std::wstring& name, const std::string& sub = "") {
    LayoutFromXml store;
    const std::wstring path = LayoutFilePath(Utf8ToWide(root_ + sub), name);
    EXPECT_TRUE(store.Save(name, path));
    return WideToUtf8(path.substr(path.rfind(L'/') + 1));
  }
  std::wstring Root() const { return Utf8ToWide(root_); }

  std::string root_;
};

TEST_F(LayoutFolderTest, NamesComeBackFromStemsAndLayoutNamedSubFolders) {
  // "???" is "Pz8/" in Base64: its stem carries the marker in place of the "/".
  EXPECT_EQ(SaveLayout(L"???"), "Pz8slash331021585.xml");
  SaveLayout(L"看盘");
  Folder("more.xml");
  SaveLayout(L"inner", "more.xml/");
  Folder("plain");
  SaveLayout(L"skipped", "plain/");
  Touch(".hidden.xml");
  Touch("notes.txt");

  LayoutFromXml store;
  store.user_layouts.names = {L"stale"};
  store.LoadUserLayouts(Root());
  std::vector<std::wstring> names = store.user_layouts.names;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"???", L"inner", L"看盘"}));
}

TEST_F(LayoutFolderTest, AStemThatDoesNotDecodeEndsItsFolderKeepingEarlierNames) {
  // Listed in name order: "QQ==" (A), "Qg==" (B), the bad stem, then "Zm9v" (foo).
  SaveLayout(L"A");
  SaveLayout(L"B");
  Touch("Qh!!.xml");
  SaveLayout(L"foo");
  std::vector<std::wstring> names;
  ListLayoutFolder(Root(), &names);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B"}));

  // Only that folder's listing ends: a parent goes on after a sub-folder's bad stem.
  ::unlink((root_ + "Qh!!.xml").c_str());
  Folder("QR.xml");
  Touch("QR.xml/Qh!!.xml");
  names.clear();
  ListLayoutFolder(Root(), &names);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B", L"foo"}));
}

TEST_F(LayoutFolderTest, SystemLayoutsAreListedOnTheFirstCallOnly) {
  SaveLayout(L"多屏看盘");
  LayoutFromXml store(Root());
  store.LoadSystemLayouts();
  SaveLayout(L"later");
  store.LoadSystemLayouts();
  EXPECT_TRUE(store.system_layouts_listed);
  EXPECT_EQ(store.system_layouts.type, kSystemLayouts);
  EXPECT_EQ(store.system_layouts.names, std::vector<std::wstring>{L"多屏看盘"});
}

TEST(LayoutFilePathTest, ABlankNameHasNoFile) {
  EXPECT_EQ(LayoutFilePath(L"/f/", L""), L"");
  EXPECT_EQ(LayoutFilePath(L"/f/", L"A"), L"/f/QQ==.xml");
}

}  // namespace
}  // namespace multi_screen

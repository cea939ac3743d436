#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data_center/pinyin/py_name_mgr_impl.h"
#include "platform/respack/resource_pack.h"

namespace {

namespace fs = std::filesystem;

// A table resource as the program ships it: UTF-16LE, byte-order mark, one LF-ended line each.
std::string Resource(const std::vector<std::u16string>& lines) {
  std::string out("\xFF\xFE", 2);
  auto put = [&out](char16_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  for (const std::u16string& line : lines) {
    for (char16_t u : line) put(u);
    put(u'\n');
  }
  return out;
}

// Small hand-written tables. 长 and 重 have the initials Z and C; 和 one initial, three readings;
// 丨 (U+4E28) a reading but no initials; U+9FA5 is listed but outside the characters looked up.
const std::vector<std::u16string> kInitials = {
    u"平P", u"安A", u"银Y", u"国G", u"长ZC", u"重ZC", u"和H", u"\u9FA5Y",
};
const std::vector<std::u16string> kReadings = {
    u"平ping", u"安an",           u"银yin",         u"国guo",          u"长zhang chang",
    u"重zhong chong", u"和he hu huo", u"\u4E28gun", u"\u9FA5yu",
};

PyNameMgrImpl::ResourceReader Reader(std::string initials, std::string readings) {
  return [initials, readings](int id, std::string* bytes) {
    if (id == PyNameMgrImpl::kInitialsResourceId) *bytes = initials;
    else if (id == PyNameMgrImpl::kReadingsResourceId) *bytes = readings;
    else return false;
    return true;
  };
}

std::unique_ptr<PyNameMgrImpl> SmallTables(PyNameMgrImpl::Settings settings = {}) {
  return std::make_unique<PyNameMgrImpl>(settings, Reader(Resource(kInitials), Resource(kReadings)));
}

std::vector<std::wstring> Split(const std::wstring& text) {
  std::vector<std::wstring> out;
  std::wistringstream in(text);
  for (std::wstring w; in >> w;) out.push_back(w);
  return out;
}

TEST(PyNameMgrTest, InitialsAndFullPinyinOverSmallTables) {
  struct Case {
    const wchar_t* name;
    const wchar_t* initials;
    const wchar_t* full;
  } cases[] = {
      {L"平安银国", L"PAYG", L"pinganyinguo"},                    // one combination, no spaces
      {L"长安", L"ZA CA", L"zhangan changan"},                    // the Z one first
      {L"重长", L"ZZ ZC CZ CC", L"zhongzhang zhongchang chongzhang chongchang"},
      {L"和平", L"HP", L"heping huping huoping"},                 // one initial, three readings
      {L"st平安a1", L"STPAA1", L"STpinganA1"},                    // Latin upper-cased in place
      {L"平-安.", L"P-A.", L"ping-an."},                          // other ASCII stays
      {L"平 安\u3000国", L"PAG", L"pinganguo"},                    // both spaces dropped
      {L"平\u9FA5安", L"PA", L"pingan"},                          // U+9FA5 dropped though listed
      {L"平\u4E28安", L"P", L"pinggunan"},                        // no initials: the initials end
      {L"平\u4E2A安", L"P", L"pingan"},                           // in neither table
      {L"长\u4E28安", L"Z C", L"zhanggunan changgunan"},          // ends after the expansion
      {L"\uFF34\uFF23\uFF2C平", L"TCLP", L"TCLping"},              // full-width capitals
      {L"\u3000 \u00E9", L"", L""},                              // nothing left
  };
  for (const Case& c : cases) {
    auto mgr = SmallTables();
    EXPECT_EQ(mgr->GetInitials(c.name), c.initials) << c.name;
    EXPECT_EQ(mgr->GetFullPinyin(c.name), c.full) << c.name;
    // The cached answer is the same.
    EXPECT_EQ(mgr->GetInitials(c.name), c.initials) << c.name;
    EXPECT_EQ(mgr->GetFullPinyin(c.name), c.full) << c.name;
  }
}

// Where each class of character begins and ends: a character just inside a kept class must be
// kept (full-width capitals as their ASCII form), one just outside must be dropped, both on its
// own and between Chinese characters.
TEST(PyNameMgrTest, CharacterClassBoundaries) {
  struct Case {
    wchar_t c;
    const wchar_t* kept;  // what the character adds to both answers; empty when dropped
  } cases[] = {
      {0x0020, L""},   // space
      {0x0021, L"!"},  // first kept ASCII
      {0x007E, L"~"},
      {0x007F, L"\x7F"},  // last kept ASCII
      {0x0080, L""},
      {0xFF20, L""},  // full-width "@", just below the capitals
      {0xFF21, L"A"},  // first full-width capital
      {0xFF3B, L"["},  // last of the range: the bracket after "Z"
      {0xFF3C, L""},
      {0xFF41, L""},  // full-width small "a"
      {0xFF10, L""},  // full-width "0"
  };
  for (const Case& c : cases) {
    const std::wstring alone(1, c.c);
    const std::wstring inside = L"平" + alone + L"安";
    const std::wstring kept = c.kept;
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << std::uppercase << static_cast<int>(c.c));
    auto mgr = SmallTables();
    EXPECT_EQ(mgr->GetInitials(alone.c_str()), kept);
    EXPECT_EQ(mgr->GetFullPinyin(alone.c_str()), kept);
    EXPECT_EQ(mgr->GetInitials(inside.c_str()), L"P" + kept + L"A");
    EXPECT_EQ(mgr->GetFullPinyin(inside.c_str()), L"ping" + kept + L"an");
  }
}

TEST(PyNameMgrTest, CompactName) {
  auto mgr = SmallTables();
  EXPECT_EQ(mgr->GetCompactName(L"A\u3000B", false), L"");  // never computed
  EXPECT_EQ(mgr->GetCompactName(L"A\u3000B", true), L"A B");
  EXPECT_EQ(mgr->GetCompactName(L"A\u3000B", false), L"A B");  // now cached
  EXPECT_EQ(mgr->GetCompactName(L"\uFF21 \uFF22 平安", true), L"AB平安");
  // Already compact: the name itself, and nothing cached.
  EXPECT_EQ(mgr->GetCompactName(L"平安银行", true), L"平安银行");
  EXPECT_EQ(mgr->GetCompactName(L"平安银行", false), L"");
}

TEST(PyNameMgrTest, NullAndEmptyNamesGiveEmptyText) {
  auto mgr = SmallTables();
  for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L""}) {
    EXPECT_EQ(mgr->GetInitials(name), L"");
    EXPECT_EQ(mgr->GetFullPinyin(name), L"");
    EXPECT_EQ(mgr->GetCompactName(name, true), L"");
    EXPECT_EQ(mgr->GetCompactName(name, false), L"");
  }
}

TEST(PyNameMgrTest, CombinationsAreCappedAndLongNamesNotExpanded) {
  PyNameMgrImpl::Settings settings;
  settings.max_combinations = 5;
  settings.max_expanded_length = 12;
  auto mgr = SmallTables(settings);

  // Twelve two-initial characters would make 4096 combinations: the first five are kept.
  std::wstring twelve(12, L'重');
  std::vector<std::wstring> initials = Split(mgr->GetInitials(twelve.c_str()));
  ASSERT_EQ(initials.size(), 5u);
  EXPECT_EQ(initials[0], L"ZZZZZZZZZZZZ");
  EXPECT_EQ(initials[1], L"ZZZZZZZZZZZC");
  EXPECT_EQ(initials[4], L"ZZZZZZZZZCZZ");
  // Three readings each (531441 combinations): the same cut.
  std::wstring three(12, L'和');
  std::vector<std::wstring> full = Split(mgr->GetFullPinyin(three.c_str()));
  ASSERT_EQ(full.size(), 5u);
  EXPECT_EQ(full[0], std::wstring(L"hehehehehehehehehehehehe"));
  EXPECT_EQ(full[1], std::wstring(L"hehehehehehehehehehehehu"));

  // One character more than the expanded length: each character gives its first choice only.
  std::wstring thirteen(13, L'重');
  EXPECT_EQ(mgr->GetInitials(thirteen.c_str()), std::wstring(13, L'Z'));
  std::wstring expected;
  for (int i = 0; i < 13; ++i) expected += L"zhong";
  EXPECT_EQ(mgr->GetFullPinyin(thirteen.c_str()), expected);
}

TEST(PyNameMgrTest, DefaultSettingsCapATwelveCharacterName) {
  auto mgr = SmallTables();
  const PyNameMgrImpl::Settings defaults;
  std::wstring twelve(12, L'和');
  std::wstring twelve_zc(12, L'长');
  EXPECT_LE(Split(mgr->GetFullPinyin(twelve.c_str())).size(), defaults.max_combinations);
  EXPECT_LE(Split(mgr->GetInitials(twelve_zc.c_str())).size(), defaults.max_combinations);
  EXPECT_GT(Split(mgr->GetInitials(twelve_zc.c_str())).size(), 1u);
}

TEST(PyNameMgrTest, MalformedOrMissingTablesLeaveThemEmpty) {
  std::string good_initials = Resource(kInitials), good_readings = Resource(kReadings);
  struct Case {
    const char* what;
    std::string initials;
    std::string readings;
    bool present;
  } cases[] = {
      {"odd byte count", good_initials + "P", good_readings + "p", true},
      {"no byte-order mark", good_initials.substr(2), good_readings.substr(2), true},
      {"big-endian mark", "\xFE\xFF" + good_initials.substr(2), "\xFE\xFF" + good_readings.substr(2), true},
      {"cut short", good_initials.substr(0, good_initials.size() - 4),
       good_readings.substr(0, good_readings.size() - 6), true},
      {"one byte", "\xFF", "\xFF", true},
      {"empty", "", "", true},
      {"missing", "", "", false},
  };
  for (const Case& c : cases) {
    PyNameMgrImpl mgr(PyNameMgrImpl::Settings(),
                      c.present ? Reader(c.initials, c.readings)
                                : PyNameMgrImpl::ResourceReader([](int, std::string*) { return false; }));
    // The initials stop at the first Chinese character; the full pinyin leaves them out.
    EXPECT_EQ(mgr.GetInitials(L"ST平安"), L"ST") << c.what;
    EXPECT_EQ(mgr.GetFullPinyin(L"ST平安B"), L"STB") << c.what;
    EXPECT_EQ(mgr.CharsWithInitials(), 0u) << c.what;
    EXPECT_EQ(mgr.CharsWithReadings(), 0u) << c.what;
  }
}

TEST(PyNameMgrTest, OddLinesInAWellFormedTableAreSkipped) {
  std::string initials = Resource({u"平P", u"", u"A\u5B89", u"安a?!A", u"银YIXZ", u"国GGG\r", u"\u3400Q"});
  std::string readings = Resource({u"平ping  pin", u"安an AN", u"银y\u00FCn yin", u"国" + std::u16string(20, u'g'), u"和he\r"});
  PyNameMgrImpl mgr(PyNameMgrImpl::Settings(), Reader(initials, readings));
  EXPECT_EQ(mgr.GetInitials(L"平安"), L"PA");                // lower-case and repeated letters
  EXPECT_EQ(mgr.GetInitials(L"银"), L"Y I X Z");              // at most four
  EXPECT_EQ(mgr.GetInitials(L"国"), L"G");
  EXPECT_EQ(mgr.GetFullPinyin(L"平安"), L"pingan pinan");      // empty pieces and repeats skipped
  EXPECT_EQ(mgr.GetFullPinyin(L"银国"), L"yin");              // non-letters and junk length dropped
  EXPECT_EQ(mgr.GetFullPinyin(L"和"), L"he");                 // CR of a CRLF line dropped
  EXPECT_EQ(mgr.CharsWithInitials(), 4u);                     // U+3400 and "A..." ignored
}

TEST(PyNameMgrTest, SameAnswersFromManyThreads) {
  auto mgr = SmallTables();
  std::vector<std::wstring> names = {L"平安银国", L"长安", L"重长和", L"st平安", L"A\u3000B", L"和平"};
  auto reference = SmallTables();
  std::vector<std::wstring> expected;
  for (const std::wstring& n : names) {
    expected.push_back(reference->GetInitials(n.c_str()) + L"|" + reference->GetFullPinyin(n.c_str()) + L"|" +
                       reference->GetCompactName(n.c_str(), true));
  }
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        for (size_t i = 0; i < names.size(); ++i) {
          const std::wstring& n = names[(i + t) % names.size()];
          std::wstring got = mgr->GetInitials(n.c_str()) + L"|" + mgr->GetFullPinyin(n.c_str()) + L"|" +
                             mgr->GetCompactName(n.c_str(), true);
          if (got != expected[(i + t) % names.size()]) ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(PyNameMgrTest, NameCachesSurviveASaveAndLoad) {
  char tmpl[] = "/tmp/qrvl_pinyin_XXXXXX";
  std::string dir = mkdtemp(tmpl);
  PyNameMgrImpl::Settings settings;
  settings.cache_dir = std::wstring(dir.begin(), dir.end()) + L"/data";
  {
    auto mgr = SmallTables(settings);
    mgr->GetInitials(L"长安");
    mgr->GetCompactName(L"A\u3000B", true);
    EXPECT_TRUE(mgr->SaveNameCache());
  }
  // Without tables the loaded answers are the only way to know them.
  PyNameMgrImpl loaded(settings, [](int, std::string*) { return false; });
  EXPECT_TRUE(loaded.LoadNameCache());
  EXPECT_EQ(loaded.GetInitials(L"长安"), L"ZA CA");
  EXPECT_EQ(loaded.GetCompactName(L"A\u3000B", false), L"A B");

  // A pair cut short at the end is dropped; the pairs before it are kept.
  std::ofstream(dir + "/data/py.map", std::ios::trunc) << "AB\nAB\nCD\n";
  PyNameMgrImpl cut(settings, [](int, std::string*) { return false; });
  EXPECT_TRUE(cut.LoadNameCache());
  EXPECT_EQ(cut.GetInitials(L"AB"), L"AB");
  EXPECT_EQ(cut.GetInitials(L"CD"), L"CD");  // computed: plain letters, not the cut pair

  // A missing file is reported; the other one still loads.
  fs::remove(dir + "/data/py.map");
  PyNameMgrImpl half(settings, [](int, std::string*) { return false; });
  EXPECT_FALSE(half.LoadNameCache());
  EXPECT_EQ(half.GetCompactName(L"A\u3000B", false), L"A B");
  fs::remove_all(dir);
}

// The tables generated at build time, read from the built resource library.
class GeneratedTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::respack::SetPackPath(L"QRVLRes.dll", std::string(QRVL_BINARY_DIR) + "/QRVLRes.pak");
  }
  void TearDown() override { platform::respack::SetPackPath(L"QRVLRes.dll", ""); }
};

bool HasToken(const std::wstring& text, const std::wstring& token) {
  for (const std::wstring& t : Split(text))
    if (t == token) return true;
  return false;
}

TEST_F(GeneratedTablesTest, CommonNamesAsAPersonTypesThem) {
  PyNameMgrImpl mgr;
  struct Case {
    const wchar_t* name;
    const wchar_t* initials;
    const wchar_t* full;
  } cases[] = {
      {L"平安银行", L"PAYH", L"pinganyinhang"},  {L"贵州茅台", L"GZMT", L"guizhoumaotai"},
      {L"中国平安", L"ZGPA", L"zhongguopingan"}, {L"招商银行", L"ZSYH", L"zhaoshangyinhang"},
      {L"万科Ａ", L"WKA", L"wankeA"},           {L"长江电力", L"CJDL", L"changjiangdianli"},
      {L"五粮液", L"WLY", L"wuliangye"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(HasToken(mgr.GetInitials(c.name), c.initials)) << c.name << " " << mgr.GetInitials(c.name);
    EXPECT_TRUE(HasToken(mgr.GetFullPinyin(c.name), c.full)) << c.name << " " << mgr.GetFullPinyin(c.name);
  }
  // 长 reads zhang or chang: both, the customary one first.
  EXPECT_EQ(mgr.GetInitials(L"长"), L"Z C");
  EXPECT_EQ(mgr.GetFullPinyin(L"长"), L"zhang chang");
}

TEST_F(GeneratedTablesTest, TableSizes) {
  PyNameMgrImpl mgr;
  size_t initials = mgr.CharsWithInitials(), readings = mgr.CharsWithReadings();
  std::printf("characters with initials: %zu (shipped tables: 18330), with readings: %zu (shipped: 20902)\n",
              initials, readings);
  // U+4E00..U+9FA5 is 20902 characters; nearly all have a Mandarin reading.
  EXPECT_GT(initials, 18000u);
  EXPECT_GT(readings, 20000u);
  EXPECT_LE(initials, 20902u);
  EXPECT_LE(readings, 20902u);
}

TEST_F(GeneratedTablesTest, MissingPackLeavesTablesEmpty) {
  platform::respack::SetPackPath(L"QRVLRes.dll", std::string(QRVL_BINARY_DIR) + "/no-such.pak");
  PyNameMgrImpl mgr;
  EXPECT_EQ(mgr.GetInitials(L"A平安"), L"A");
  EXPECT_EQ(mgr.CharsWithReadings(), 0u);
}

}  // namespace

/*
 * Writes small group files into temporary folders, loads them through a root and checks the
 * resulting records, indexes and load report. Most tests follow one path: write the file, open a
 * ScopedRoot on the folder, call LoadGroup, then look formulas up by name or index. A group's file
 * has to be written before its first load, because loading the same group again does not read new
 * content. Expected report lines carry file line numbers, so changing a test file's text can shift
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formulacore_test_support.h"
#include "platform/formulacore/formula_root.h"

namespace {

using fc_test::ScopedRoot;
using fc_test::TempFolder;

// The good records use ids 1 and 3, which leaves id 2 free for the broken record between them.
const char kBefore[] = "formula ALPHA\nid 1\nbody\nA:C;\nend\n";  // lines 1-5
const char kAfter[] = "formula GAMMA\nid 3\nbody\nG:C;\nend\n";

std::string Params(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "param P" + std::to_string(i) + " 1 10 5\n";
  return text;
}

// One way to damage a record, with the text that the load report must contain for it.
struct BrokenCase {
  const char* what;
  std::string record;  // placed from line 6, between two good records
  std::string report;  // expected report line
};

TEST(FormulaStoreTest, EachBrokenRecordIsDroppedWithItsLineWhileNeighboursLoad) {
  const std::vector<BrokenCase> cases = {
      {"bad id", "formula BETA\nid 12x\n", "group0.fml:7: bad id \"12x\""},
      {"zero id", "formula BETA\nid 0\n", "group0.fml:7: bad id \"0\""},
      {"duplicate id", "formula BETA\nid 1\n", "group0.fml:7: duplicate id 1"},
      {"missing id", "formula BETA\nbody\nend\n", "group0.fml:6: missing id"},
      {"duplicate name", "formula ALPHA\nid 2\n", "group0.fml:6: duplicate name"},
      {"bad name", "formula BE-TA\nid 2\n", "group0.fml:6: bad name \"BE-TA\""},
      {"unknown directive", "formula BETA\nid 2\ncolour red\n",
       "group0.fml:8: unknown directive \"colour\""},
      {"min above max", "formula BETA\nid 2\nparam N 10 5 7\n",
       "group0.fml:8: param N: min above max"},
      {"default outside", "formula BETA\nid 2\nparam N 1 5 7\n",
       "group0.fml:8: param N: default outside [min, max]"},
      {"bad number", "formula BETA\nid 2\nparam N 1 5 nan\n",
       "group0.fml:8: bad number in param N"},
      {"no GBK form", "formula BETA\xF0\x9F\x98\x80\nid 2\n",
       "group0.fml:6: name \"BETA\xF0\x9F\x98\x80\" has no GBK form"},
      {"invalid UTF-8", "formula BETA\xC3\nid 2\n", "has no GBK form"},
      {"missing end", "formula BETA\nid 2\nbody\nB:C;\n", "group0.fml:8: body has no \"end\""},
      {"17 parameters", "formula BETA\nid 2\n" + Params(17),
       "group0.fml:24: more than 16 parameters"},
      {"oversized body", "formula BETA\nid 2\nbody\n" + std::string(70000, 'x') + "\nend\n",
       "group0.fml:8: body larger than 65536 bytes"},
      {"name too long", "formula " + std::string(64, 'N') + "\nid 2\n",
       "group0.fml:6: name longer than 63 bytes"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.WriteGroup(0, kBefore + c.record + kAfter);
    // The root is scoped to one pass. A root kept across passes would still hold the first case's
    // group 0, since a second LoadGroup changes nothing.
    ScopedRoot root(folder.path(), "-");
    ASSERT_NE(root.get(), nullptr);
    EXPECT_EQ(root->LoadGroup(0, 0), 2);
    EXPECT_EQ(root->FindFormula(0, "ALPHA"), 0);
    // GAMMA gets index 1, not 2: a dropped record leaves no gap in the indexes.
    EXPECT_EQ(root->FindFormula(0, "GAMMA"), 1);
    EXPECT_EQ(root->FindFormula(0, "BETA"), -1);
    const std::string report = root->GetLoadReport();
    EXPECT_NE(report.find(c.report), std::string::npos) << report;
    // One newline means one report line, so a fault must not set off further messages about the
    // rest of its record.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
  }
}

// The file stops inside BETA's body without even a final newline. ALPHA is kept, and the report
// points to the "body" line, 8, rather than to the end of the file.
TEST(FormulaStoreTest, AMissingEndAtTheEndOfTheFileDropsOnlyTheLastRecord) {
  TempFolder folder;
  folder.WriteGroup(0, std::string(kBefore) + "formula BETA\nid 2\nbody\nB:C;");
  ScopedRoot root(folder.path(), "-");
  EXPECT_EQ(root->LoadGroup(0, 0), 1);
  EXPECT_NE(std::string(root->GetLoadReport()).find("group0.fml:8: body has no \"end\""),
            std::string::npos);
}

TEST(FormulaStoreTest, FileCapsRefuseTheOversizedFileAndTheFormulasPastTheLimit) {
  TempFolder folder;
  std::string many;
  for (int i = 1; i <= 4097; ++i)
    many += "formula F" + std::to_string(i) + "\nid " + std::to_string(i) + "\n";
  folder.WriteGroup(0, many);
  // The 4194304 filler characters alone equal the cap, and the text around them takes the file
  // over it.
  folder.WriteGroup(1, "formula BIG\nid 90001\n# " + std::string(4u << 20, 'x') + "\n");
  folder.WriteGroup(2, "formula NEXT\nid 90002\n");
  ScopedRoot root(folder.path(), "-");
  EXPECT_EQ(root->LoadGroup(0, 0), 4096);
  EXPECT_EQ(root->FindFormula(0, "F4096"), 4095);
  EXPECT_EQ(root->FindFormula(0, "F4097"), -1);
  // The whole file is refused: BIG is not loaded although its lines come before the long one.
  EXPECT_EQ(root->LoadGroup(1, 0), 0);
  EXPECT_EQ(root->LoadGroup(2, 0), 1);  // the next file still loads
  const std::string report = root->GetLoadReport();
  EXPECT_NE(report.find("group0.fml:8193: more than 4096 formulas"), std::string::npos) << report;
  EXPECT_NE(report.find("group1.fml:1: file larger than 4194304 bytes"), std::string::npos)
      << report;
}

// The group loaded first keeps id 7. B is dropped from group 1, and C moves up to index 0 there.
TEST(FormulaStoreTest, IdsAreUniqueAcrossGroups) {
  TempFolder folder;
  folder.WriteGroup(0, "formula A\nid 7\n");
  folder.WriteGroup(1, "formula B\nid 7\nformula C\nid 8\n");
  ScopedRoot root(folder.path(), "-");
  root->LoadGroup(0, 0);
  EXPECT_EQ(root->LoadGroup(1, 0), 1);
  EXPECT_EQ(root->FindFormula(1, "C"), 0);
  EXPECT_NE(std::string(root->GetLoadReport()).find("group1.fml:2: duplicate id 7"),
            std::string::npos);
}

// Names must match in case and full length: "macd" and "MAC" find nothing beside MACD.
TEST(FormulaStoreTest, LookupsAreByteExactAndIndexed) {
  TempFolder folder;
  folder.WriteGroup(0, "formula MA\nid 1001\nformula MACD\nid 1003\nformula KDJ\nid 1004\n");
  ScopedRoot root(folder.path(), "-");
  ASSERT_EQ(root->LoadGroup(0, 0), 3);
  EXPECT_EQ(root->FindFormula(0, "MACD"), 1);
  EXPECT_EQ(root->FindFormula(0, "macd"), -1);
  EXPECT_EQ(root->FindFormula(0, "MAC"), -1);
  EXPECT_EQ(root->FindFormula(0, nullptr), -1);
  EXPECT_EQ(root->GetFormula(0, "macd"), nullptr);
  // A null name means the first record to GetFormula, while FindFormula answers it with -1.
  EXPECT_EQ(root->GetFormula(0, nullptr), root->GetFormulaAt(0, 0));
  for (int32_t i = 0; i < 3; ++i) {
    const fc::FormulaRecord* r = root->GetFormulaAt(0, i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->index, i);
    EXPECT_EQ(r->group, 0);
    EXPECT_EQ(root->GetFormula(0, r->name), r);
    // The indicator manager's lookup: the first record plus the found index.
    EXPECT_EQ(root->GetFormula(0, nullptr) + root->FindFormula(0, r->name), r);
  }
  // Indexes just outside the range, on either side, give null.
  EXPECT_EQ(root->GetFormulaAt(0, 3), nullptr);
  EXPECT_EQ(root->GetFormulaAt(0, -1), nullptr);
  // A missing file is an empty group; groups past 7 do not exist.
  EXPECT_EQ(root->LoadGroup(5, 0), 0);
  // An empty group has no first record, so the null-name lookup gives null here.
  EXPECT_EQ(root->GetFormula(5, nullptr), nullptr);
  EXPECT_EQ(root->LoadGroup(8, 0), -1);
  // Neither the missing file nor the refused group number adds a line to the report.
  EXPECT_EQ(std::string(root->GetLoadReport()), "");
}

// Callers may hold record pointers for as long as the root lives, so later loads must neither move
// nor rewrite records.
TEST(FormulaStoreTest, RecordsNeverMoveAndAReloadChangesNothing) {
  TempFolder folder;
  folder.WriteGroup(0, "formula MA\nid 1001\nformula MACD\nid 1003\n");
  folder.WriteGroup(3, "formula X\nid 30001\n");
  ScopedRoot root(folder.path(), "-");
  ASSERT_EQ(root->LoadGroup(0, 0), 2);
  const fc::FormulaRecord* first = root->GetFormulaAt(0, 0);
  const fc::FormulaRecord* second = root->GetFormulaAt(0, 1);
  // Loads the other groups, one of which has a record, so that storage growing with them would
  // show up as moved pointers.
  for (uint8_t g = 1; g < 8; ++g) root->LoadGroup(g, 0);
  // The file now holds different content, but the second load still answers 2 and the old names
  // stay.
  folder.WriteGroup(0, "formula OTHER\nid 1\n");
  EXPECT_EQ(root->LoadGroup(0, 0), 2);
  EXPECT_EQ(root->GetFormulaAt(0, 0), first);
  EXPECT_EQ(root->GetFormulaAt(0, 1), second);
  EXPECT_STREQ(second->name, "MACD");
  EXPECT_EQ(root->FindFormula(0, "OTHER"), -1);
}

// Covers a byte order mark, CRLF line ends, trailing comments and UTF-8 names in one file. The
// expected escapes are the GBK bytes of the Chinese texts.
TEST(FormulaStoreTest, TextsAreKeptAsGbkAndBodiesWithTheirLines) {
  TempFolder folder;
  folder.WriteGroup(0,
                    "\xEF\xBB\xBF# shipped set\r\n"
                    "formula 航标   # a comment\r\n"
                    "id 1017\n"
                    "desc 平滑异同平均线\n"
                    "region main\n"
                    "range output0\n"
                    "param SHORT 2 200 12\n"
                    "explain DIF为快\n"
                    "explain second line\n"
                    "body\n"
                    "DIF:EMA(CLOSE,SHORT); # kept\n"
                    "\n"
                    "MACD:DIF*2;\n"
                    "end\n"
                    "fragment OPT1\n"
                    "X:C;\n"
                    "end\n"
                    "formula PLAIN\n"
                    "id 1018\n");
  ScopedRoot root(folder.path(), "-");
  ASSERT_EQ(root->LoadGroup(0, 0), 2) << root->GetLoadReport();
  const fc::FormulaRecord* r = root->GetFormulaAt(0, 0);
  EXPECT_STREQ(r->name, "\xBA\xBD\xB1\xEA");
  EXPECT_EQ(root->FindFormula(0, "\xBA\xBD\xB1\xEA"), 0);
  EXPECT_STREQ(r->description, "\xC6\xBD\xBB\xAC\xD2\xEC\xCD\xAC\xC6\xBD\xBE\xF9\xCF\xDF");
  EXPECT_EQ(r->flags, static_cast<uint32_t>(fc::kMainRegion | fc::kRangeFromOutput0));
  EXPECT_EQ(r->id, 1017);
  // Several explain lines are joined with a newline between them.
  EXPECT_STREQ(r->explanation, "DIF\xCE\xAA\xBF\xEC\nsecond line");
  const fc::FormulaRecord* plain = root->GetFormulaAt(0, 1);
  ASSERT_NE(plain->explanation, nullptr);
  // Without an explain line the explanation is an empty string, not null, so callers can read it
  // unchecked.
  EXPECT_STREQ(plain->explanation, "");
  EXPECT_EQ(plain->flags, 0u);

  // The body, parameters and fragments are read from the concrete root's store, hence the cast.
  auto* impl = static_cast<fc::FormulaRoot*>(root.get());
  const fc::StoredFormula* stored = impl->store().FindById(1017);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->record, r);
  // Inside a body "#" does not start a comment, and blank lines stay, which keeps later statements
  // on their file lines. Only the newline before "end" is dropped.
  EXPECT_EQ(stored->body, "DIF:EMA(CLOSE,SHORT); # kept\n\nMACD:DIF*2;");
  EXPECT_EQ(stored->body_line, 11);
  ASSERT_EQ(stored->params.size(), 1u);
  EXPECT_STREQ(stored->params[0].name, "SHORT");
  EXPECT_EQ(stored->params[0].min_value, 2.0f);
  EXPECT_EQ(stored->params[0].max_value, 200.0f);
  EXPECT_EQ(stored->params[0].default_value, 12.0f);
  const auto* fragments = impl->store().Fragments(0);
  ASSERT_EQ(fragments->size(), 1u);
  EXPECT_EQ((*fragments)[0].name, "OPT1");
  EXPECT_EQ((*fragments)[0].text, "X:C;");
  EXPECT_EQ((*fragments)[0].first_line, 16);
}

// The two refused calls must also leave nothing behind, since a root on a good folder has to open
// after them.
TEST(FormulaStoreTest, ARootNeedsAnExistingFolder) {
  TempFolder folder;
  EXPECT_EQ(fc::NewSelfFace((folder.path() + "/absent").c_str()), nullptr);
  EXPECT_EQ(fc::NewSelfFace(nullptr), nullptr);
  ScopedRoot root(folder.path(), "-");
  EXPECT_NE(root.get(), nullptr);
  // One root per process: asking again gives the same one.
  EXPECT_EQ(fc::NewSelfFace(folder.path().c_str()), root.get());
}

}  // namespace

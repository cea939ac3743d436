// Plate edits against the local web service: each request, and the rows, statuses and upload
// marks after an accepting or a refusing reply; the plate order after a move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/userdata/user_data_mgr.h"
#include "watchlist/tests/zxg_service_fixture.h"

namespace {

using zxg_testing::ZxgServiceTest;

// Runs the watch-list manager through adding, renaming, deleting and moving plates, against
// scripted replies or a local copy set by hand. The service tests load three groups first, where
// plate 0 is the default, plate 1 is group 7 and plate 2 is group 9, which leaves 3 as the next
// free id. An edit then goes out, its recorded body is checked, and the row is read once the reply
// has been handled. The move test skips the load and compares order keys on rows it builds itself.
enum class Edit { kAdd, kRename, kDelete };

TEST_F(ZxgServiceTest, EditsChangeTheRowOnlyWhenTheServiceAccepts) {
  const struct {
    const char* name;
    Edit edit;
    const char* route;
    const char* status;  // the service's reply; empty: the canned acceptance
    // The local id, not the service's: editing plate 1 must send groupId=7 and editing plate 2
    // groupId=9, while 3 is the free id an add takes.
    int plate;
    std::string body;  // a piece of the recorded body
    // The row after the reply: absent, or its name, status and mark.
    bool present;
    // Not compared when the row is absent, as after a refused add.
    const wchar_t* row_name;
    int32_t status_after;
    bool upload;
    int plate_signal;  // 0: none
    // Shows whether the id was taken or freed: an accepted add under 3 moves it to 4, an accepted
    // delete of plate 1 lowers it to 1, and a refusal leaves it at 3.
    int available;     // GetAvailablePlateid afterwards
  } cases[] = {
      {"add", Edit::kAdd, "IDR_URL_EDIT_ZXG_GROUP", "", 3, "&groupName=%E6%96%B0&defaultGroup=1&productId=", true,
       L"新", kZxgPlateAdded, true, 5, 4},
      {"add, name taken", Edit::kAdd, "IDR_URL_EDIT_ZXG_GROUP", "400002", 3, "&groupName=%E6%96%B0", false, L"",
       0, false, 0, 3},
      {"add, refused", Edit::kAdd, "IDR_URL_EDIT_ZXG_GROUP", "400001", 3, "&groupName=", false, L"", 0, false, 0, 3},
      {"rename", Edit::kRename, "IDR_URL_EDIT_ZXG_GROUP", "", 1, "&groupName=%E6%96%B0&defaultGroup=1&groupId=7&",
       true, L"新", kZxgPlateChanged, true, 4, 3},
      {"rename, name taken", Edit::kRename, "IDR_URL_EDIT_ZXG_GROUP", "400002", 1, "&groupId=7&", true, L"B",
       kZxgPlateLoaded, false, 0, 3},
      {"rename, refused", Edit::kRename, "IDR_URL_EDIT_ZXG_GROUP", "400009", 1, "&groupId=7&", true, L"B",
       kZxgPlateLoaded, false, 0, 3},
      {"delete", Edit::kDelete, "IDR_URL_DELETE_ZXG_GROUP", "", 1, "&groupId=7&defaultGroup=1", true, L"B",
       kZxgPlateDeleted, true, 6, 1},
      {"delete, already gone", Edit::kDelete, "IDR_URL_DELETE_ZXG_GROUP", "400005", 2, "&groupId=9&", true, L"C",
       kZxgPlateDeleted, true, 6, 2},
      {"delete, refused", Edit::kDelete, "IDR_URL_DELETE_ZXG_GROUP", "400009", 1, "&groupId=7&", true, L"B",
       kZxgPlateLoaded, false, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal scripted by the case before would otherwise answer this one too; the load scripts
    // its own replies again.
    web_service().ClearScripts();
    center_.Clear();
    ASSERT_TRUE(Loaded());
    if (*c.status) ScriptStatus(c.route, c.status);
    // Requests recorded by earlier cases on the same route still count, so the wait below looks
    // for one more than this number.
    const size_t sent = Bodies(c.route).size();
    bool went = false;
    switch (c.edit) {
      case Edit::kAdd:
        went = center_.AddPlate(c.plate, L"新");
        break;
      case Edit::kRename:
        went = center_.ModifyPlateName(c.plate, L"新");
        break;
      case Edit::kDelete:
        went = center_.DeletePlate(c.plate);
        break;
    }
    ASSERT_TRUE(went);
    // The recorded request proves only that the edit was sent; its reply may still be on the way,
    // hence the second wait below.
    ASSERT_TRUE(RunUntil([&] { return Bodies(c.route).size() == sent + 1; }));
    EXPECT_NE(std::string::npos, Bodies(c.route).back().find(c.body)) << Bodies(c.route).back();
    // Wait for the reply itself: the rows change, or a refusal leaves nothing pending.
    if (c.plate_signal) {
      ASSERT_TRUE(RunUntil([&] { return !plate_signals.empty(); }));
      // Comparing the whole list also catches a second notice or one that names another plate.
      EXPECT_EQ((std::vector<std::pair<int, int>>{{c.plate_signal, c.plate}}), plate_signals);
    } else {
      // A refused edit raises no plate signal to wait for, so the pending count falling to zero is
      // what shows that the reply was handled.
      ASSERT_TRUE(RunUntil([&] { return center_.PendingChanges() == 0; }));
      EXPECT_TRUE(plate_signals.empty());
    }
    const ZxgPlateRecord* row = Row(c.plate);
    // Row also finds soft-deleted plates, so a deleted plate still counts as present here.
    ASSERT_EQ(c.present, row != nullptr);
    if (row) {
      EXPECT_EQ(c.row_name, row->name);
      EXPECT_EQ(c.status_after, row->status);
      EXPECT_EQ(c.upload, row->upload);
      EXPECT_EQ(c.status_after == kZxgPlateDeleted, row->delete_time > 0);
    }
    EXPECT_EQ(c.available, center_.GetAvailablePlateid());
    // A soft-deleted row keeps its name, B for plate 1, yet the lookup by id returns an empty one.
    EXPECT_EQ(!c.present || c.status_after == kZxgPlateDeleted, center_.GetPlateName(c.plate).empty());
  }
}

// A rename or delete the service made already (asked by the board) changes the row here and
// asks the service nothing again.
TEST_F(ZxgServiceTest, EditsTheServiceMadeAlreadyChangeOnlyTheRowHere) {
  center_.Clear();
  ASSERT_TRUE(Loaded());
  plate_signals.clear();
  // A name of blanks only is refused, and so is deleting plate 0, the default; neither may add to
  // the signals compared below.
  EXPECT_FALSE(center_.RenamePlateHere(1, L"  "));
  EXPECT_FALSE(center_.DeletePlateHere(0));
  ASSERT_TRUE(center_.RenamePlateHere(1, L"新"));
  ASSERT_TRUE(center_.DeletePlateHere(2));
  // Checked right after the calls, without running the loop, so a request just queued would still
  // be counted.
  EXPECT_EQ(0u, center_.PendingChanges());
  EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 1}, {6, 2}}), plate_signals);
  // Row hands out a pointer into a vector that its next call refills, so this row is checked in
  // full before plate 2 is fetched.
  const ZxgPlateRecord* renamed = Row(1);
  ASSERT_NE(nullptr, renamed);
  EXPECT_EQ(L"新", renamed->name);
  EXPECT_EQ(kZxgPlateChanged, renamed->status);
  EXPECT_TRUE(renamed->upload);
  const ZxgPlateRecord* deleted = Row(2);
  ASSERT_NE(nullptr, deleted);
  EXPECT_EQ(kZxgPlateDeleted, deleted->status);
  EXPECT_TRUE(center_.GetPlateName(2).empty());
  EXPECT_FALSE(center_.DeletePlateHere(2));
}

// A deleted plate's id is given out again; adding under it rewrites the soft-deleted row.
TEST_F(ZxgServiceTest, ADeletedPlatesIdIsReusedByTheNextAdd) {
  ASSERT_TRUE(Loaded());
  ASSERT_TRUE(center_.DeletePlate(1));
  // The plate leaves the list only when the accepting reply has been handled; until then its id is
  // not free.
  ASSERT_TRUE(RunUntil([&] { return center_.GetPlateList().size() == 2; }));
  EXPECT_TRUE(Codes(1).empty());
  // Plate 1 alone held 000001, so the code goes with its plate.
  EXPECT_FALSE(center_.IsInZxg(0, L"000001", -1));
  EXPECT_FALSE(center_.DeletePlate(0));  // the default plate stays
  const int id = center_.GetAvailablePlateid();
  EXPECT_EQ(1, id);
  ASSERT_TRUE(center_.AddPlate(id, L"新", "321"));  // the dialog's group: no request
  const ZxgPlateRecord* row = Row(1);
  ASSERT_TRUE(row);
  // Changed rather than added, because a row for id 1 existed already; its delete time must go
  // back to 0 too.
  EXPECT_EQ(kZxgPlateChanged, row->status);
  EXPECT_TRUE(row->upload);
  EXPECT_EQ(0, row->delete_time);
  EXPECT_EQ("321", center_.GetServerGroupId(1));
  EXPECT_EQ(L"3", row->position_key);  // after "2", the last
  const std::vector<ZxgPlateInfo> plates = center_.GetPlateList();
  ASSERT_EQ(3u, plates.size());
  // The place follows the key, not the id: plate 1 comes after plate 2.
  EXPECT_EQ(1, plates.back().plate_id);
  EXPECT_TRUE(web_service().RequestsFor("IDR_URL_EDIT_ZXG_GROUP").empty());
}

// The new key lies halfway between the target and its neighbour on the far side of the move: 3
// dropped on 2 goes between 9 and 10 as 9.5, while 1 dropped on 2 goes between 10 and 11 as 10.5.
// Past the last plate it is the next whole number, 12 after 11. Two keys of 5 leave no room, so
// the plates are numbered 0, 1, 2, 3 first and the moved one gets 1.5.
TEST_F(ZxgServiceTest, AMovedPlateTakesTheTargetsPlaceWithANewKey) {
  const struct {
    const char* name;
    std::vector<const wchar_t*> keys;  // of plates 0, 1, 2, 3
    int dst;
    int src;
    bool moved;
    std::vector<int> order;
    const wchar_t* key;  // the moved plate's new key
  } cases[] = {
      {"up between 9 and 10", {L"0", L"9", L"10", L"11"}, 2, 3, true, {0, 1, 3, 2}, L"9.5"},
      {"down between 10 and 11", {L"0", L"9", L"10", L"11"}, 2, 1, true, {0, 2, 1, 3}, L"10.5"},
      {"down to the end", {L"0", L"9", L"10", L"11"}, 3, 1, true, {0, 2, 3, 1}, L"12"},
      {"up to the first after the default", {L"0", L"9", L"10", L"11"}, 1, 3, true, {0, 3, 1, 2}, L"4.5"},
      {"never before the default", {L"0", L"9", L"10", L"11"}, 0, 2, false, {0, 1, 2, 3}, L"10"},
      {"equal keys numbered afresh", {L"0", L"5", L"5", L"6"}, 2, 3, true, {0, 1, 3, 2}, L"1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ZxgPlateRecord> rows;
    for (int id = 0; id < 4; ++id) {
      ZxgPlateRecord row;
      row.plate_id = id;
      row.name = L"P" + std::to_wstring(id);
      row.position_key = c.keys[static_cast<size_t>(id)];
      row.type = id == 0 ? 0 : 1;
      rows.push_back(row);
    }
    // The rows go in directly with no stocks, so each case starts from exactly its own keys.
    center_.SetLocalCopy(rows, {});
    plate_signals.clear();
    EXPECT_EQ(c.moved, center_.InsertPlatePosition(c.dst, c.src));
    std::vector<int> order;
    for (const ZxgPlateInfo& plate : center_.GetPlateList()) order.push_back(plate.plate_id);
    EXPECT_EQ(c.order, order);
    const ZxgPlateRecord* moved = Row(c.src);
    ASSERT_TRUE(moved);
    EXPECT_EQ(c.key, moved->position_key);
    EXPECT_EQ(c.moved ? kZxgPlateChanged : kZxgPlateLoaded, moved->status);
    EXPECT_EQ(c.moved, moved->upload);
    EXPECT_EQ(c.moved, !plate_signals.empty());
    // The others keep their rows unless their keys had to be numbered afresh.
    const ZxgPlateRecord* target = Row(c.dst);
    // Only the case with two keys of 5 expects the target marked for upload, since its own key
    // changed as well.
    EXPECT_EQ(c.moved && std::wstring(c.keys[1]) == c.keys[2], target->upload);
  }
  EXPECT_TRUE(web_service().RequestsFor("IDR_URL_EDIT_ZXG_GROUP").empty());
}

}  // namespace

// The index list's feed across connections: a list shown while the link is down registers when
// it comes, once per index, on the new connection; its columns and fixed rows.
#include <gtest/gtest.h>

#include <string>

#include "base/text/encoding.h"
#include "testing/quote_server/quote_server.h"
#include "ui/grid_models/grid_model_zhishu.h"
#include "ui/grid_models/tests/link_loss_fixture.h"

namespace {

constexpr int32_t kSubscribeFrame = 10010;

// How often the security |id| is asked for in the subscribe frames |server| received (each
// names its securities' ids before "=+").
size_t Asked(const qrvl_testing::quote::QuoteServer& server, const std::string& id) {
  size_t n = 0;
  for (const auto& frame : server.Frames()) {
    const size_t end = frame.text.find("=+");
    if (frame.type != kSubscribeFrame || end == std::string::npos) continue;
    const std::string ids = "," + frame.text.substr(0, end) + ",";
    for (size_t at = ids.find("," + id + ","); at != std::string::npos; at = ids.find("," + id + ",", at + 1)) ++n;
  }
  return n;
}

using ZhishuModelTest = grid_model_tests::LinkLossFixture;

TEST_F(ZhishuModelTest, TheListHasItsColumnsAndTheIndexesInOrderWithTheirOwnNames) {
  GridModelZhishu model;
  model.SetType(5);  // any category is 0
  std::string ids;
  for (const GridColumnDef& column : model.columns()) {
    if (!ids.empty()) ids += ",";
    ids += std::to_string(column.id);
    if (column.width != CopyGridColumn(column.id, L"").width) ids += ":" + std::to_string(column.width);
  }
  EXPECT_EQ("0,1,2,3:110,4,18,29:110,30:110,31:110,28:110,43,44,45,5,6", ids);
  ASSERT_EQ(22, model.GetRowCount());
  const struct {
    int row;
    const wchar_t* name;
  } rows[] = {{0, L"上证指数"}, {8, L"中证500"}, {11, L"科创50"}, {12, L"深证成指"}, {16, L"创业板指"}, {21, L"央视50"}};
  for (const auto& r : rows) {
    std::wstring text;
    COLORREF colour = 0, background = 0;
    UINT format = 0;
    bool rich = false;
    model.GetCellData(r.row, 1, false, text, colour, background, format, rich);
    EXPECT_EQ(r.name, text) << r.row;
  }
}

TEST_F(ZhishuModelTest, AListShownBeforeTheLinkIsUpRegistersEachIndexOnceWhenItComes) {
  qrvl_testing::quote::QuoteServer second;
  TakeTheLinkDown(&second);
  if (HasFatalFailure()) return;
  GridModelZhishu model;
  model.SetType(0);
  model.SetVisible(true);
  EXPECT_FALSE(model.feed().registered());

  second.SetLogin(qrvl_testing::quote::QuoteServer::Login::kAcceptAll);
  ASSERT_TRUE(RunUntil([&] { return model.feed().registered(); }, 30000));
  ASSERT_TRUE(RunUntil([&] { return Asked(second, "200399550") >= 1; }, 10000));
  for (const char* id : {"100000001", "100000009", "100000905", "100000688", "200399006", "200399550"})
    EXPECT_EQ(1u, Asked(second, id)) << id;

  // Hidden and shown again: released, then registered once more.
  model.SetVisible(false);
  EXPECT_FALSE(model.feed().registered());
  model.SetVisible(true);
  EXPECT_TRUE(model.feed().registered());
  ASSERT_TRUE(RunUntil([&] { return Asked(second, "200399550") >= 2; }, 10000));
  EXPECT_EQ(2u, Asked(second, "100000905"));
}

}  // namespace

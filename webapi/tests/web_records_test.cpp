/*
 * Checks that newly built reply records start from known defaults and that copying one keeps both
 * its request head and its lists.
 */
#include "webapi/web_records.h"

#include <gtest/gtest.h>

namespace {

using namespace data_web_signal;

TEST(WebRecordsTest, DefaultsAndCopiesKeepTheHead) {
  GetExecListRsp paged;
  EXPECT_EQ(0, paged.id);
  EXPECT_EQ(0, paged.total);
  EXPECT_FALSE(paged.hasNextPage);

  SmChangeDetailItem item;
  EXPECT_EQ(kMissingValue, item.holdVolume);
  EXPECT_EQ(kMissingValue, item.extraValue1);
  EXPECT_EQ(-1, BlockHisMFlowItem().market);

  GetSmChangeDetailRsp rsp;
  rsp.id = 77;
  rsp.url = L"http://127.0.0.1/sm";
  rsp.headers["A"] = "b";
  rsp.status3.push_back(item);
  const GetSmChangeDetailRsp copy = rsp;
  EXPECT_EQ(77, copy.id);
  EXPECT_EQ(rsp.url, copy.url);
  EXPECT_EQ(rsp.headers, copy.headers);
  EXPECT_EQ(1u, copy.status3.size());
  EXPECT_TRUE(copy.status2.empty());

  // An unset price reads as 0.0, so the flag has to be false too to tell it from a real zero.
  const SetMineMonitorWarningRsp alerts;
  EXPECT_FALSE(alerts.hasAlertPriceHigh);
  EXPECT_EQ(0.0, alerts.alertPriceHigh);
}

}  // namespace

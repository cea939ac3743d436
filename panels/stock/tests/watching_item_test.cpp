// The value text of a stock-watching event: which kinds show both values, which one, and which
// none, at the edges of each range; and the row's security identifier.
#include <gtest/gtest.h>

#include "base/text/encoding.h"
#include "panels/stock/single/watching_item.h"

namespace {

namespace structs = data_center::structs;

TEST(WatchingItemTest, TheKindChoosesHowManyValuesTheEventsFormatTakes) {
  struct Case {
    int16_t kind;
    const char* text;
  };
  // Value 1 is 12.5, value 2 x 100 is 150000; the format takes what the kind gives it.
  const Case cases[] = {
      {10300, "12.50/1500"}, {10301, "12.50/1500"}, {11100, "12.50/1500"}, {11102, "12.50/1500"},
      {11600, "12.50/1500"}, {11800, "12.50/1500"}, {11900, "12.50/1500"}, {11901, "12.50/1500"},
      {12000, "12.50/1500"}, {12007, "12.50/1500"},
      {10400, "12.50/"},     {10900, "12.50/"},     {11000, "12.50/"},     {11001, "12.50/"},
      {12200, "12.50/"},     {12201, "12.50/"},
      {10100, "---"},        {10299, "---"},        {10302, "---"},        {11002, "---"},
      {11103, "---"},        {11801, "---"},        {11902, "---"},        {12008, "---"},
      {12202, "---"},        {-1, "---"},
  };
  for (const Case& c : cases) {
    structs::TickItem e;
    e.shtFlag = c.kind;
    e.dPrice = 12.5;
    e.lVolume = 150000;
    e.sFormat = "%.2f/%.0f";
    EXPECT_EQ(c.text, WideToUtf8(WatchingValueText(e))) << c.kind;
  }
}

TEST(WatchingItemTest, AFormatThatAsksForMoreThanTheEventGivesCannotReadPastIt) {
  structs::TickItem e;
  e.shtFlag = 10400;
  e.dPrice = 1.5;
  e.sFormat = "%s %d %n %.1f%%";
  // A string conversion prints the number; arguments that are not there print nothing.
  EXPECT_EQ("1.5   %", WideToUtf8(WatchingValueText(e)));
}

TEST(WatchingItemTest, TheRowsUserDataIsTheSecurityIdentifier) {
  structs::TickItem e;
  e.shtMarket = 1;
  e.sCode = "600000";
  EXPECT_EQ(L"100600000", WatchingRowUserData(e));
  e.shtMarket = 0;
  e.sCode = "000001";
  EXPECT_EQ(L"0000001", WatchingRowUserData(e));
}

}  // namespace

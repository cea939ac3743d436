// Registration and the function table's rows: order, fields, GBK text, shared functions.
#include <gtest/gtest.h>
#include <iconv.h>
#include <strings.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/formulacore/function_table.h"
#include "plugins/calcplug/data_slot.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

// Converts UTF-8 text to GBK so that the expected Chinese strings can be compared byte for byte
// with the table's. The buffer always suffices, because a UTF-8 character takes at least one byte
// and a GBK character at most two. For "行情函数", 12 input bytes give a 28-byte buffer; 8 bytes are
// written, out_left ends at 20 and the result is cut to 8.
std::string Gbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  std::string out(utf8.size() * 2 + 4, '\0');
  // iconv wants a non-const input pointer but only reads through it, so the cast does not let the
  // caller's string change.
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size(), out_left = out.size();
  char* dst = &out[0];
  // iconv advances both pointers and counts both byte counts down. The resize below depends on
  // out_left holding the unused space after this call.
  const size_t rc = iconv(cd, &in, &in_left, &dst, &out_left);
  iconv_close(cd);
  // This has to be a non-fatal check, since gtest's ASSERT macros need a function returning void.
  // On failure the text is printed and whatever was converted so far is still returned.
  EXPECT_NE(rc, static_cast<size_t>(-1)) << utf8;
  out.resize(out.size() - out_left);
  return out;
}

// Serves as a recognisable address: the registration test passes it in and looks for the same
// pointer in the data slot.
int32_t DataIOStub(const fc::DataRequest*) { return 0; }

// The slot is cleared first, so finding the stub there afterwards proves that this registration
// call put it there. A null register callback must still count as success, with 0 as the return
// value.
TEST(Registration, NullCallbackOnlyStoresTheDataFunction) {
  calcplug::SetDataIO(nullptr);
  EXPECT_EQ(fc::RegisterExternCalc(nullptr, &DataIOStub), 0);
  EXPECT_EQ(calcplug::GetDataIO(), &DataIOStub);
  EXPECT_EQ(fc::CalcPlugAbiVersion(), fc::kAbiVersion);
}

// Compares the registered rows with a full copy of the table, position by position. A row added,
// moved or changed in the plugin needs the same edit here, and the totals in
// EveryCategoryAndFlagIsWhole have to follow.
TEST(Registration, RowsInTableOrderWithOneZeroedScratch) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  const auto& rows = host.rows();
  // category, name, signature, record flag, writes_args, in table order.
  struct Expected { const char* category; const char* name; const char* signature; int flag;
                    int writes; };
  // The first signature character stands for the result and the rest for one argument each, so
  // "220" is a function of two arguments. Names are compared exactly, with their case, and may
  // recur in several categories, as CROSS and BACKSET do. Only the category needs converting to
  // GBK, because names and signatures are plain ASCII.
  const Expected expected[] = {
      {"行情函数", "MESSAGEBOX", "11", 1, 0},
      {"行情函数", "OPEN", "2", 2, 0},
      {"行情函数", "O", "2", 2, 0},
      {"行情函数", "VOL", "2", 2, 0},
      {"行情函数", "V", "2", 2, 0},
      {"行情函数", "Amount", "2", 2, 0},
      {"行情函数", "VOLINSTK", "2", 2, 0},
      {"行情函数", "HIGH", "2", 2, 0},
      {"行情函数", "H", "2", 2, 0},
      {"行情函数", "CLOSE", "2", 2, 0},
      {"行情函数", "C", "2", 2, 0},
      {"行情函数", "LOW", "2", 2, 0},
      {"行情函数", "L", "2", 2, 0},
      {"行情函数", "PHOPEN", "2", 2, 0},
      {"行情函数", "PHHIGH", "2", 2, 0},
      {"行情函数", "PHCLOSE", "2", 2, 0},
      {"行情函数", "PHLOW", "2", 2, 0},
      {"行情函数", "ASKPRICE", "20", 2, 0},
      {"行情函数", "ASKVOL", "20", 2, 0},
      {"行情函数", "BARSTATUS", "2", 2, 0},
      {"行情函数", "BIDPRICE", "20", 2, 0},
      {"行情函数", "BIDVOL", "20", 2, 0},
      {"行情函数", "BUYVOL", "2", 2, 0},
      {"行情函数", "ISBUYORDER", "2", 0, 0},
      {"行情函数", "ISDOWN", "2", 2, 0},
      {"行情函数", "ISEQUAL", "2", 2, 0},
      {"行情函数", "ISUP", "2", 2, 0},
      {"行情函数", "VOLUNIT", "2", 2, 0},
      {"行情函数", "ADVANCE", "2", 2, 0},
      {"行情函数", "DECLINE", "2", 2, 0},
      {"行情函数", "GPJYVALUE", "2000", 2, 0},
      {"行情函数", "YUN_VIVATRI", "2", 2, 0},
      {"行情函数", "YUN_STAFF", "20", 2, 0},
      {"行情函数", "YUN_CI", "20", 2, 0},
      {"行情函数", "YUN_EMOTION", "20", 2, 0},
      {"行情函数", "YUN_DATA", "20", 2, 0},
      {"行情函数", "L2_SUPERIN", "20", 2, 0},
      {"行情函数", "L2_SUPEROUT", "20", 2, 0},
      {"行情函数", "L2_BIGIN", "20", 2, 0},
      {"行情函数", "L2_BIGOUT", "20", 2, 0},
      {"行情函数", "L2_MIDIN", "20", 2, 0},
      {"行情函数", "L2_MIDOUT", "20", 2, 0},
      {"行情函数", "L2_SMALLIN", "20", 2, 0},
      {"行情函数", "L2_SMALLOUT", "20", 2, 0},
      {"行情函数", "SYS_SUPERIN", "2", 2, 0},
      {"行情函数", "SYS_SUPEROUT", "2", 2, 0},
      {"行情函数", "SYS_BIGIN", "2", 2, 0},
      {"行情函数", "SYS_BIGOUT", "2", 2, 0},
      {"行情函数", "SYS_MIDIN", "2", 2, 0},
      {"行情函数", "SYS_MIDOUT", "2", 2, 0},
      {"行情函数", "SYS_SMALLIN", "2", 2, 0},
      {"行情函数", "SYS_SMALLOUT", "2", 2, 0},
      {"行情函数", "ISYESTERDAY", "2", 2, 0},
      {"行情函数", "TRADEDATE", "2", 2, 0},
      {"行情函数", "TradeTime", "2", 2, 0},
      {"行情函数", "SYS_CLEARP", "2", 0, 0},
      {"行情函数", "ZST_PRICE", "2", 0, 0},
      {"行情函数", "ZST_VOLUME", "2", 0, 0},
      {"几何函数", "SMA", "2200", 0, 0},
      {"几何函数", "MA", "220", 0, 1},
      {"几何函数", "XMA", "220", 0, 0},
      {"几何函数", "WMA", "220", 0, 1},
      {"几何函数", "EXPMA", "220", 0, 0},
      {"几何函数", "EMA", "220", 0, 0},
      {"几何函数", "MEMA", "220", 0, 1},
      {"几何函数", "EXPMEMA", "220", 0, 1},
      {"几何函数", "DMA", "220", 0, 0},
      {"几何函数", "BACKSET", "220", 0, 0},
      {"几何函数", "TOTALBARSCOUNT", "0", 0, 0},
      {"几何函数", "BARSCOUNT", "22", 0, 0},
      {"几何函数", "CURRBARSCOUNT", "2", 0, 0},
      {"几何函数", "BARSLAST", "22", 0, 0},
      {"几何函数", "BARSSINCE", "22", 0, 0},
      {"几何函数", "Count", "220", 0, 0},
      {"几何函数", "Hhv", "220", 0, 0},
      {"几何函数", "HHVBARS", "220", 0, 0},
      {"几何函数", "LLV", "220", 0, 0},
      {"几何函数", "LLVBARS", "220", 0, 0},
      {"几何函数", "REF", "220", 0, 0},
      {"几何函数", "SUM", "220", 0, 0},
      {"几何函数", "SUMBARS", "222", 0, 0},
      {"几何函数", "CROSS", "222", 0, 0},
      {"几何函数", "DJRJ", "22220", 0, 0},
      {"内嵌函数", "SQRT", "22", 0, 0},
      {"内嵌函数", "EXP", "22", 0, 0},
      {"内嵌函数", "LOG", "22", 0, 0},
      {"内嵌函数", "LN", "22", 0, 0},
      {"内嵌函数", "LOG10", "22", 0, 0},
      {"内嵌函数", "ABS", "22", 0, 0},
      {"内嵌函数", "ACOS", "22", 0, 0},
      {"内嵌函数", "ASIN", "22", 0, 0},
      {"内嵌函数", "ATAN", "22", 0, 0},
      {"内嵌函数", "COS", "22", 0, 0},
      {"内嵌函数", "COSH", "22", 0, 0},
      {"内嵌函数", "SIN", "22", 0, 0},
      {"内嵌函数", "SINH", "22", 0, 0},
      {"内嵌函数", "TAN", "22", 0, 0},
      {"内嵌函数", "TANH", "22", 0, 0},
      {"内嵌函数", "POW", "222", 0, 0},
      {"内嵌函数", "FMOD", "222", 0, 0},
      {"内嵌函数", "MOD", "222", 0, 0},
      {"内嵌函数", "MAX", "222", 0, 0},
      {"内嵌函数", "MIN", "222", 0, 0},
      {"引用函数", "DRAWNULL", "2", 0, 0},
      {"引用函数", "NODRAW", "2", 0, 0},
      {"引用函数", "BACKSET", "220", 0, 0},
      {"引用函数", "BARSCOUNT", "22", 0, 0},
      {"引用函数", "DATACOUNT", "0", 2, 0},
      {"引用函数", "ISLASTBAR", "2", 0, 0},
      {"引用函数", "BARPOS", "2", 0, 0},
      {"引用函数", "BARSLAST", "22", 0, 0},
      {"引用函数", "BARSSINCE", "22", 0, 0},
      {"引用函数", "COUNT", "220", 0, 0},
      {"引用函数", "DMA", "220", 0, 0},
      {"引用函数", "HHV", "220", 0, 0},
      {"引用函数", "HHVBARS", "220", 0, 0},
      {"引用函数", "LLV", "220", 0, 0},
      {"引用函数", "LLVBARS", "220", 0, 0},
      {"引用函数", "REF", "220", 0, 0},
      {"引用函数", "REFDATE", "220", 0, 0},
      {"引用函数", "SUM", "220", 0, 0},
      {"引用函数", "FILTER", "220", 0, 0},
      {"引用函数", "FILTERX", "220", 0, 0},
      {"引用函数", "TFILTER", "2220", 0, 0},
      {"引用函数", "SUMBARS", "222", 0, 0},
      {"引用函数", "MEMA", "220", 0, 1},
      {"引用函数", "EXPMA", "220", 0, 0},
      {"引用函数", "EXPMEMA", "220", 0, 1},
      {"引用函数", "RANGE", "2222", 0, 0},
      {"引用函数", "VOLUNIT", "2", 2, 0},
      {"引用函数", "STKINDI", "211X", 0, 0},
      {"引用函数", "DATE", "2", 0, 0},
      {"引用函数", "PERIOD", "2", 2, 0},
      {"引用函数", "CURRENTDATE", "2", 2, 0},
      {"引用函数", "CURTDDATE", "2", 2, 0},
      {"引用函数", "TIME", "2", 2, 0},
      {"引用函数", "CURRENTTIME", "2", 2, 0},
      {"引用函数", "YEAR", "2", 2, 0},
      {"引用函数", "MONTH", "2", 2, 0},
      {"引用函数", "WEEKDAY", "2", 2, 0},
      {"引用函数", "DAY", "2", 2, 0},
      {"引用函数", "HOUR", "2", 2, 0},
      {"引用函数", "MINUTE", "2", 2, 0},
      {"引用函数", "FROMOPEN", "2", 2, 0},
      {"引用函数", "DATATYPE", "2", 2, 0},
      {"引用函数", "STKTYPE", "2", 2, 0},
      {"引用函数", "REVERSE", "22", 2, 0},
      {"引用函数", "NUMTOSTR", "120", 0, 0},
      {"引用函数", "TOCONST", "02", 0, 0},
      {"引用函数", "VAR2STR", "B20", 0, 0},
      {"引用函数", "VARCAT", "BBB", 0, 0},
      {"逻辑函数", "CROSS", "222", 0, 0},
      {"逻辑函数", "LONGCROSS", "2220", 0, 0},
      {"逻辑函数", "UPNDAY", "220", 0, 0},
      {"逻辑函数", "DOWNNDAY", "220", 0, 0},
      {"逻辑函数", "NDAY", "2220", 0, 0},
      {"逻辑函数", "EXIST", "222", 0, 0},
      {"逻辑函数", "EVERY", "220", 0, 0},
      {"逻辑函数", "LAST", "2200", 0, 0},
      {"算术函数", "IFF", "2222", 0, 0},
      {"算术函数", "IFN", "2222", 0, 0},
      {"数学函数", "CEILING", "22", 0, 0},
      {"数学函数", "FLOOR", "22", 0, 0},
      {"数学函数", "INTPART", "22", 0, 0},
      {"数学函数", "BETWEEN", "2222", 0, 0},
      {"数学函数", "SGN", "22", 0, 0},
      {"统计函数", "Avedev", "220", 0, 0},
      {"统计函数", "Std", "220", 0, 0},
      {"统计函数", "AVEDEV", "220", 0, 0},
      {"统计函数", "DEVSQ", "220", 0, 0},
      {"统计函数", "FORCAST", "220", 0, 0},
      {"统计函数", "SLOPE", "220", 0, 0},
      {"统计函数", "STD", "220", 0, 0},
      {"统计函数", "STDP", "220", 0, 0},
      {"统计函数", "VAR", "220", 0, 0},
      {"统计函数", "VARP", "220", 0, 0},
      {"统计函数", "SYSPARAM", "00", 2, 0},
      {"指数函数", "COST", "20", 2, 0},
      {"指数函数", "PEAK", "2200", 0, 0},
      {"指数函数", "PEAKBARS", "2200", 0, 0},
      {"指数函数", "SAR", "2000", 0, 0},
      {"指数函数", "SARTURN", "2000", 0, 0},
      {"指数函数", "TROUGH", "2200", 0, 0},
      {"指数函数", "TROUGHBARS", "2200", 0, 0},
      {"指数函数", "WINNER", "E2", 2, 0},
      {"指数函数", "LWINNER", "220", 2, 0},
      {"指数函数", "PWINNER", "220", 2, 0},
      {"指数函数", "COSTEX", "222", 2, 0},
      {"指数函数", "PPART", "20", 2, 0},
      {"指数函数", "ZIG", "220", 0, 0},
      {"指数函数", "BHTRADEUNIT", "2", 0, 0},
      {"指数函数", "BHTRADEAVE", "2", 0, 0},
      {"指数函数", "INDEXA", "2", 2, 0},
      {"指数函数", "INDEXADV", "2", 2, 0},
      {"指数函数", "INDEXDEC", "2", 2, 0},
      {"指数函数", "INDEXC", "2", 2, 0},
      {"指数函数", "INDEXH", "2", 2, 0},
      {"指数函数", "INDEXL", "2", 2, 0},
      {"指数函数", "INDEXO", "2", 2, 0},
      {"指数函数", "INDEXV", "2", 2, 0},
      {"指数函数", "INDEXDPD", "2", 2, 0},
      {"指数函数", "DPTZ1", "2", 2, 0},
      {"指数函数", "DPTZ2", "2", 2, 0},
      {"指数函数", "DPTZ3", "2", 2, 0},
      {"指数函数", "DPTZ4", "2", 2, 0},
      {"财务函数", "FINANCE(1)", "20", 2, 0},
      {"财务函数", "FINANCE(2)", "20", 2, 0},
      {"财务函数", "FINANCE(3)", "20", 2, 0},
      {"财务函数", "FINANCE(4)", "20", 2, 0},
      {"财务函数", "FINANCE(5)", "20", 2, 0},
      {"财务函数", "FINANCE(6)", "20", 2, 0},
      {"财务函数", "FINANCE(7)", "20", 2, 0},
      {"财务函数", "CAPITAL", "2", 2, 0},
      {"财务函数", "FINANCE(8)", "20", 2, 0},
      {"财务函数", "FINANCE(10)", "20", 2, 0},
      {"财务函数", "FINANCE(11)", "20", 2, 0},
      {"财务函数", "FINANCE(12)", "20", 2, 0},
      {"财务函数", "FINANCE(13)", "20", 2, 0},
      {"财务函数", "FINANCE(14)", "20", 2, 0},
      {"财务函数", "FINANCE(15)", "20", 2, 0},
      {"财务函数", "FINANCE(16)", "20", 2, 0},
      {"财务函数", "FINANCE(17)", "20", 2, 0},
      {"财务函数", "FINANCE(18)", "20", 2, 0},
      {"财务函数", "FINANCE(19)", "20", 2, 0},
      {"财务函数", "FINANCE(20)", "20", 2, 0},
      {"财务函数", "FINANCE(21)", "20", 2, 0},
      {"财务函数", "FINANCE(22)", "20", 2, 0},
      {"财务函数", "FINANCE(23)", "20", 2, 0},
      {"财务函数", "FINANCE(24)", "20", 2, 0},
      {"财务函数", "FINANCE(25)", "20", 2, 0},
      {"财务函数", "FINANCE(26)", "20", 2, 0},
      {"财务函数", "FINANCE(27)", "20", 2, 0},
      {"财务函数", "FINANCE(28)", "20", 2, 0},
      {"财务函数", "FINANCE(29)", "20", 2, 0},
      {"财务函数", "FINANCE(30)", "20", 2, 0},
      {"财务函数", "FINANCE(31)", "20", 2, 0},
      {"财务函数", "FINANCE(32)", "20", 2, 0},
      {"财务函数", "FINANCE(33)", "20", 2, 0},
      {"财务函数", "FINANCE(34)", "20", 2, 0},
      {"财务函数", "FINANCE(35)", "20", 2, 0},
      {"财务函数", "FINANCE(36)", "20", 2, 0},
      {"财务函数", "FINANCE(40)", "20", 2, 0},
      {"财务函数", "FINANCE(41)", "20", 2, 0},
      {"财务函数", "FINANCE(42)", "20", 2, 0},
      {"动态行情", "DYNAINFO(3)", "20", 2, 0},
      {"动态行情", "DYNAINFO(4)", "20", 2, 0},
      {"动态行情", "DYNAINFO(5)", "20", 2, 0},
      {"动态行情", "DYNAINFO(6)", "20", 2, 0},
      {"动态行情", "DYNAINFO(7)", "20", 2, 0},
      {"动态行情", "DYNAINFO(8)", "20", 2, 0},
      {"动态行情", "DYNAINFO(9)", "20", 2, 0},
      {"动态行情", "DYNAINFO(10)", "20", 2, 0},
      {"动态行情", "DYNAINFO(11)", "20", 2, 0},
      {"动态行情", "DYNAINFO(12)", "20", 2, 0},
      {"动态行情", "DYNAINFO(13)", "20", 2, 0},
      {"动态行情", "DYNAINFO(14)", "20", 2, 0},
      {"动态行情", "DYNAINFO(15)", "20", 2, 0},
      {"动态行情", "DYNAINFO(16)", "20", 2, 0},
      {"动态行情", "DYNAINFO(17)", "20", 2, 0},
      {"动态行情", "DYNAINFO(20)", "20", 2, 0},
      {"动态行情", "DYNAINFO(21)", "20", 2, 0},
      {"动态行情", "DYNAINFO(22)", "20", 2, 0},
      {"动态行情", "DYNAINFO(23)", "20", 2, 0},
      {"动态行情", "DYNAINFO(25)", "20", 2, 0},
      {"动态行情", "DYNAINFO(26)", "20", 2, 0},
      {"动态行情", "DYNAINFO(27)", "20", 2, 0},
      {"动态行情", "DYNAINFO(28)", "20", 2, 0},
      {"动态行情", "DYNAINFO(29)", "20", 2, 0},
      {"动态行情", "DYNAINFO(30)", "20", 2, 0},
      {"动态行情", "DYNAINFO(31)", "20", 2, 0},
      {"动态行情", "DYNAINFO(32)", "20", 2, 0},
      {"动态行情", "DYNAINFO(33)", "20", 2, 0},
      {"动态行情", "DYNAINFO(34)", "20", 2, 0},
      {"动态行情", "DYNAINFO(35)", "20", 2, 0},
      {"动态行情", "DYNAINFO(36)", "20", 2, 0},
      {"动态行情", "DYNAINFO(37)", "20", 2, 0},
      {"动态行情", "DYNAINFO(39)", "20", 2, 0},
      {"动态行情", "DYNAINFO(40)", "20", 2, 0},
      {"动态行情", "DYNAINFO(50)", "20", 2, 0},
      {"动态行情", "DYNAINFO(51)", "20", 2, 0},
      {"动态行情", "DYNAINFO(52)", "20", 2, 0},
      {"动态行情", "DYNAINFO(53)", "20", 2, 0},
      {"动态行情", "DYNAINFO(54)", "20", 2, 0},
      {"动态行情", "DYNAINFO(55)", "20", 2, 0},
      {"动态行情", "DYNAINFO(56)", "20", 2, 0},
      {"动态行情", "DYNAINFO(57)", "20", 2, 0},
      {"动态行情", "L2_BIDPRICE", "20", 2, 0},
      {"动态行情", "L2_BIDVOLUME", "20", 2, 0},
      {"动态行情", "L2_SELLPRICE", "20", 2, 0},
      {"动态行情", "L2_SELLVOLUME", "20", 2, 0},
      {"交易函数", "SELLSHORT", "01", 0, 0},
      {"画图函数", "PLOYLINE", "E22", 0, 0},
      {"画图函数", "POLYLINE", "E22", 0, 0},
      {"画图函数", "DRAWLINE", "E22222", 0, 0},
      {"画图函数", "DRAWKLINE", "E2222", 0, 0},
      {"画图函数", "DRAWNUMBER", "E2222", 0, 0},
      {"画图函数", "DRAWNUMBER_FIX", "E20002", 0, 0},
      {"画图函数", "DRAWTEXT", "E22B", 0, 0},
      {"画图函数", "DRAWTEXTEX", "E20001", 0, 0},
      {"画图函数", "DRAWBMP", "E221", 0, 0},
      {"画图函数", "DRAWGBK", "E200010", 0, 0},
      {"画图函数", "DRAWGBKLAST", "E20", 0, 0},
      {"画图函数", "DRAWICON", "E2220", 0, 0},
      {"画图函数", "DRAWTEXTABS", "E001", 0, 0},
      {"画图函数", "DRAWTEXTREL", "E001", 0, 0},
      {"画图函数", "FILLRGN", "E22202020202020202020202020202020", 0, 0},
      {"画图函数", "FILLBACK", "E22211", 0, 0},
      {"画图函数", "FILLALLBACK", "E211", 0, 0},
      {"画图函数", "PARTLINE", "E22", 0, 0},
      {"画图函数", "RGB", "2000", 0, 0},
      {"画图函数", "STICKLINE", "E22222", 0, 0},
      {"画图函数", "DRAWSL", "E20000", 0, 0},
      {"画图函数", "DRAWRECTREL", "200000", 0, 0},
      {"画图函数", "STICKLINE3D", "E22222", 0, 0},
      {"画图函数", "STICKLINE3DEX", "E222221", 0, 0},
      {"画图函数", "DRAWOX", "E2222", 0, 0},
      {"画图函数", "STRIP", "E000", 0, 0},
      {"画图函数", "TIPTEXT", "E221", 0, 0},
      {"画图函数", "VERTLINE", "E20", 0, 0},
  };
  // This must be fatal: the loop below indexes expected with the row number, so a longer table
  // would read past the end of the array.
  ASSERT_EQ(rows.size(), sizeof expected / sizeof expected[0]);
  // Fewest and most arguments for the rows that accept a range. The upper figure agrees with the
  // signature: DRAWICON has "E2220", one result and four arguments. All other rows must report 0
  // and 0, which means that the signature alone fixes the count.
  const std::map<std::string, std::pair<int, int>> variable_counts = {
      {"DRAWICON", {3, 4}}, {"FILLRGN", {2, 32}}, {"SELLSHORT", {0, 1}}};
  auto name_is_not = [](const char* name, const fc::CalcFunctionRecord& r) {
    return std::strcmp(r.name, name) != 0;
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const fc::CalcFunctionRecord& r = rows[i];
    // Adds the row number and name to each failure in this pass, since the checks below mostly
    // print only the differing values.
    SCOPED_TRACE(std::string("row ") + std::to_string(i) + " " + r.name);
    EXPECT_EQ(std::string(r.category), Gbk(expected[i].category));
    EXPECT_STREQ(r.name, expected[i].name);
    EXPECT_STREQ(r.signature, expected[i].signature);
    EXPECT_EQ(r.record_flag, expected[i].flag);
    EXPECT_EQ(r.writes_args, expected[i].writes);
    EXPECT_NE(r.fn, nullptr);
    // Drawing rows (RGB computes a colour) carry their argument kinds; three rows take a
    // variable count of arguments.
    const bool drawing = std::string(r.category) == Gbk("画图函数") && name_is_not("RGB", r);
    EXPECT_EQ(r.is_drawing, drawing ? 1 : 0);
    // A drawing row repeats its signature without the result character, so PLOYLINE with "E22"
    // carries "22" and DRAWRECTREL with "200000" carries "00000". Other rows, RGB among them, must
    // hold an empty string, not a leftover value.
    EXPECT_STREQ(r.draw_signature, drawing ? r.signature + 1 : "");
    const auto range = variable_counts.find(r.name);
    EXPECT_EQ(r.min_args, range == variable_counts.end() ? 0 : range->second.first);
    EXPECT_EQ(r.max_args, range == variable_counts.end() ? 0 : range->second.second);
    // Every text ends inside its field and the signature uses only the known characters.
    EXPECT_LT(strnlen(r.title, sizeof r.title), sizeof r.title);
    // strnlen stops at the field size, so a text without a terminator gives exactly that size and
    // fails the strict comparison, without reading into the next field.
    EXPECT_LT(strnlen(r.help, sizeof r.help), sizeof r.help);
    EXPECT_GT(std::strlen(r.title), 0u);
    // strspn measures the leading run of permitted characters. It equals the full length only when
    // no other character occurs anywhere in the signature.
    EXPECT_EQ(std::strspn(r.signature, "012BE6X"), std::strlen(r.signature));
    // The limit of 33 is one result character plus 32 arguments.
    EXPECT_LE(std::strlen(r.signature), 33u) << "the kernel takes at most 32 arguments";
    // Help: description, CR LF, "用法:", CR LF, usage naming the function.
    std::string help = r.help, name = r.name;
    // Both copies are put in upper case because the usage text may spell the name in another case
    // than the row does. The cast to unsigned char is required: GBK bytes above 0x7F may be
    // negative as char, and toupper is undefined for such values.
    for (char& ch : help) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    for (char& ch : name) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    // The marker is sought in the untouched help text, because upper-casing can alter the second
    // byte of a GBK character when it falls in the range of lowercase letters. The offset still
    // fits the upper-case copy, as toupper replaces byte for byte and keeps the length.
    const size_t usage = std::string(r.help).find("\r\n" + Gbk("用法:") + "\r\n");
    ASSERT_NE(usage, std::string::npos);
    // An offset of 0 would mean that the help starts with the usage marker and has no description.
    EXPECT_GT(usage, 0u);
    // Searching from the marker onwards means that a name mentioned only in the description does
    // not count.
    EXPECT_NE(help.find(name, usage), std::string::npos);
  }
  // The loop only requires titles to be non-empty. The first and last titles are compared in full,
  // as samples of the GBK text at both ends of the table.
  EXPECT_EQ(std::string(rows[0].title), Gbk("提示信息"));
  EXPECT_EQ(std::string(rows.back().title), Gbk("画垂直线"));
  // FILLRGN has the longest signature in the table and reaches the limit exactly: "E" plus 32
  // argument characters.
  EXPECT_EQ(std::strlen(host.Find("FILLRGN", 32)->signature), 33u);
  // One scratch pointer is recorded per row. Putting them into a set removes repeats, so a size of
  // 1 shows that every row was given the same buffer.
  ASSERT_EQ(host.scratch_pointers().size(), rows.size());
  EXPECT_EQ(std::set<const void*>(host.scratch_pointers().begin(), host.scratch_pointers().end())
                .size(),
            1u);
  EXPECT_TRUE(host.scratch_always_zero());
}

// Rows that differ only in the case of their names must point to one function, whatever category
// they are in. The loop covers those by itself; the pairs after it are aliases with different
// names, which the loop cannot connect and which therefore have to be listed.
TEST(Registration, NamesEqualIgnoringCaseShareOneFunction) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  std::map<std::string, fc::CalcFn> by_name;
  for (const auto& r : host.rows()) {
    // The rolling Std and the window statistic STD are two functions, told apart by case.
    if (std::string(r.name) == "Std") continue;
    std::string key = r.name;
    for (char& c : key) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // emplace leaves an existing entry alone, so the first row of a name sets the function and
    // later rows are compared with it. "Count" stores its function under COUNT, and the later
    // "COUNT" row must match. The first row of a name is compared with itself and passes.
    auto it = by_name.emplace(key, r.fn).first;
    EXPECT_EQ(it->second, r.fn) << r.name;
  }
  const auto* ema = host.Find("EMA", 2);
  const auto* expma = host.Find("EXPMA", 2);
  // Both lookups must succeed before either pointer is followed, so this check is fatal.
  ASSERT_TRUE(ema && expma);
  EXPECT_EQ(ema->fn, expma->fn);
  EXPECT_EQ(host.Find("DATACOUNT", 0)->fn, host.Find("TOTALBARSCOUNT", 0)->fn);
  // No row is spelled in lower case like this, so a hit also shows that the host's lookup can
  // ignore case.
  EXPECT_NE(host.Find("count", 2), nullptr);  // Count / COUNT: one function
  EXPECT_EQ(host.Find("HHV", 2)->fn, host.Find("Hhv", 2)->fn);
  EXPECT_EQ(host.Find("MOD", 2)->fn, host.Find("FMOD", 2)->fn);
  EXPECT_EQ(host.Find("LN", 1)->fn, host.Find("LOG", 1)->fn);
  EXPECT_EQ(host.Find("NODRAW", 0)->fn, host.Find("DRAWNULL", 0)->fn);
  EXPECT_EQ(host.Find("AVEDEV", 2)->fn, host.Find("Avedev", 2)->fn);
  EXPECT_EQ(host.Find("BHTRADEAVE", 0)->fn, host.Find("SYS_CLEARP", 0)->fn);
}

}  // namespace

namespace {

// Checks the table by its totals. The category counts add up to 319, and so do the flag counts,
// 143 + 1 + 175, so a row moved between groups shows up even when the overall size is unchanged.
TEST(Registration, EveryCategoryAndFlagIsWhole) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  std::map<std::string, int> per_category;
  std::map<int, int> per_flag;
  int drawing = 0;
  for (const auto& r : host.rows()) {
    // The keys are the category bytes as stored in the row, in GBK; a category seen for the first
    // time starts from zero.
    ++per_category[r.category];
    ++per_flag[r.record_flag];
    // Summing gives a count because is_drawing is 0 or 1, which the row-by-row test checks.
    drawing += r.is_drawing;
  }
  // The register callback saw every row once, the closing empty record not at all.
  EXPECT_EQ(host.rows().size(), 319u);
  EXPECT_EQ(host.scratch_pointers().size(), 319u);
  const std::pair<const char*, int> categories[] = {
      {"行情函数", 58}, {"几何函数", 25}, {"内嵌函数", 20}, {"引用函数", 48}, {"逻辑函数", 8},
      {"算术函数", 2},  {"数学函数", 5},  {"统计函数", 11}, {"指数函数", 28}, {"财务函数", 39},
      {"动态行情", 46}, {"交易函数", 1},  {"画图函数", 28}};
  std::map<std::string, int> expected_categories;
  // The literals are converted because the counted keys are GBK; comparing the maps directly would
  // otherwise fail on every category.
  for (const auto& [category, count] : categories) expected_categories[Gbk(category)] = count;
  // Comparing whole maps also catches a category that is not listed, for example one with a
  // misspelt name, and not just a wrong count.
  EXPECT_EQ(per_category, expected_categories);
  // The single row with flag 1 is MESSAGEBOX.
  EXPECT_EQ(per_flag, (std::map<int, int>{{0, 143}, {1, 1}, {2, 175}}));
  // The drawing category has 28 rows, and RGB is the one that does not draw, which leaves 27.
  EXPECT_EQ(drawing, 27);
  // The variable-count rows are reached with their fewest and their most arguments.
  for (const auto& [name, count] : std::vector<std::pair<const char*, int>>{
           {"DRAWICON", 3}, {"DRAWICON", 4}, {"FILLRGN", 2}, {"FILLRGN", 32},
           {"SELLSHORT", 0}, {"SELLSHORT", 1}}) {
    EXPECT_NE(host.Find(name, count), nullptr) << name << " " << count;
  }
  // One argument more than the maximum must find nothing, so the upper bound is enforced and not
  // merely recorded.
  EXPECT_EQ(host.Find("FILLRGN", 33), nullptr);
}

// The kernel's own table takes every row and reaches each one by its formula name and its
// argument count: no row is refused, and none hides behind another of the same name.
TEST(Registration, KernelAcceptsAndReachesEveryRow) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  fc::FunctionTable kernel_table;
  for (const auto& r : host.rows()) {
    std::string why;
    // Add explains a refusal through why. The check is non-fatal so that one run reports every
    // refused row.
    EXPECT_TRUE(kernel_table.Add(r, &why)) << r.name << ": " << why;
  }
  for (const auto& r : host.rows()) {
    const std::string name(r.name);
    // Formulas use the name without the bracketed number, so "FINANCE(10)" is looked up as
    // "FINANCE". Without a bracket find returns npos, and substr then keeps the whole name.
    const std::string base = name.substr(0, name.find('('));
    // Rows with a range use their maximum; for the rest the count is the signature length less the
    // result character. "2200" for SMA gives 3, and FILLRGN gives 32 from max_args.
    const int32_t nargs = r.max_args > 0 ? r.max_args
                                         : static_cast<int32_t>(std::strlen(r.signature)) - 1;
    const fc::FunctionLookup found = kernel_table.Lookup(base, nargs);
    // Fatal, because the next line follows found.row.
    ASSERT_EQ(found.status, fc::LookupStatus::kFound) << name;
    // Functions are compared, not rows, since several rows can answer to one name and count. All
    // FINANCE rows are looked up as FINANCE with one argument, so they pass only if they share a
    // function. Std and STD both take two arguments, so the lookup has to respect their case.
    EXPECT_EQ(found.row->fn, r.fn) << name;
    // Fixed rows hold 0 in both fields and are skipped. SELLSHORT was found above with one
    // argument and is tried here with none.
    if (r.min_args != r.max_args) {
      const fc::FunctionLookup fewest = kernel_table.Lookup(base, r.min_args);
      ASSERT_EQ(fewest.status, fc::LookupStatus::kFound) << name;
      EXPECT_EQ(fewest.row->fn, r.fn) << name;
    }
  }
}

}  // namespace

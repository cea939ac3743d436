/*
 * Builds repeatable test data for the record codecs. One random generator, seeded in the
 * constructor, feeds all the helpers, so adding, removing or reordering a draw changes the data
 * generated after it. Generate calls one builder per record type for each security code, and the
 * builders take their text, integers and doubles from the shared Text, Int64 and Double helpers.
 * The precision passed in steers Double and is stored beside the doubles, so that the values and
 * the stored precision agree. A second Generate call on the same object continues the random
 * sequence instead of restarting it.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tlv/cache_file_bodies.h"

namespace tlvtest {

// A seeded, made-up market: every cache-file record type with every field filled in a way that
// exercises the integer widths, long and empty strings, and plain or compressed doubles. The same
// seed gives the same market.
struct GeneratedMarket {
  netfw::RegCodesData table;
  std::vector<netfw::CWData> finance;
  std::vector<netfw::BaseInfoData> base_info;
  std::vector<netfw::QXData> ex_rights;
  std::vector<netfw::VerData> versions;
  std::vector<netfw::MFlowData> money_flow;
  std::vector<netfw::HisMFlowData> his_money_flow;
};

class MarketGenerator {
 public:
  // `precision` 255 writes the doubles plainly (exact round trip); 0..15 compresses them, and
  // the doubles are then made exact at that precision so they also round-trip unchanged.
  MarketGenerator(uint32_t seed, uint8_t precision) : rng_(seed), precision_(precision) {}

  GeneratedMarket Generate(int securities) {
    GeneratedMarket m;
    m.table.shtMarket = 1;
    m.table.shtFlag = 1;
    m.table.sCheckCode = Text(32);
    // Every security adds one entry to the table and one to each record list, so index i stands
    // for the same code in all of them.
    for (int i = 0; i < securities; ++i) {
      const std::string code = Code(i);
      m.table.vCodes.push_back(StockCode(code));
      m.finance.push_back(Finance(code));
      m.base_info.push_back(BaseInfo(code));
      m.ex_rights.push_back(ExRights(code));
      m.versions.push_back(Version(code));
      m.money_flow.push_back(MoneyFlow(code));
      m.his_money_flow.push_back(HisMoneyFlow(code));
    }
    // Integer division: 250 securities give 2 entries in each of these lists, and fewer than 100
    // give none.
    for (int i = 0; i < securities / 100; ++i) {
      netfw::CodeLongData entry;
      // StockCode draws fresh names and numbers here, so this entry shares the code and the fixed
      // fields with its counterpart in vCodes, but the drawn fields are independent.
      entry.stCode = StockCode(Code(i));
      entry.lValue = Int64();
      m.table.vCodeLong.push_back(entry);
      netfw::CodeLongDoubleData entry2;
      entry2.precision = precision_;
      entry2.stCode = StockCode(Code(i));
      entry2.lValue = Int64();
      entry2.dValue = Double();
      // A zero would leave the reader no compressed double to take the precision from, and the
      // entry would not compare equal after a round trip.
      if (entry2.dValue == 0.0) entry2.dValue = 1.0;
      m.table.vCodeLongDouble.push_back(entry2);
    }
    return m;
  }

 private:
  std::string Code(int i) {
    // For example, i = 7 gives "600007". The text keeps six digits up to i = 399999, and the
    // buffer has room for the longest int.
    char text[16];
    std::snprintf(text, sizeof(text), "%06d", 600000 + i);
    return text;
  }
  // Byte strings, GBK-like high bytes included; 1 in 8 long enough for the 4-byte length.
  std::string Text(int max_len) {
    // The + 1 makes max_len itself possible: 12 gives lengths 0 to 12.
    int len = static_cast<int>(rng_() % (max_len + 1));
    // Replaces the short length with 256 to 319, whatever max_len says, because one length byte
    // can count only to 255.
    if (rng_() % 64 == 0) len = 256 + static_cast<int>(rng_() % 64);
    std::string s;
    for (int i = 0; i < len; ++i) s.push_back(static_cast<char>(rng_() % 256));
    return s;
  }
  // Integers spread across every wire width, zero included.
  int64_t Int64() {
    // The narrowing casts keep the low bits and then extend the sign, so negative values occur at
    // every width: a low byte of 0xFF gives -1 in case 1.
    switch (rng_() % 5) {
      case 0: return 0;
      case 1: return static_cast<int8_t>(rng_());
      case 2: return static_cast<int16_t>(rng_());
      case 3: return static_cast<int32_t>(rng_());
      // One draw carries 32 random bits, so two are joined. The first is widened before the shift,
      // which would otherwise lose it.
      default: return static_cast<int64_t>((uint64_t{rng_()} << 32) | rng_());
    }
  }
  // Small draws pass through unchanged, and a 64-bit draw is cut to its low 32 bits, so the spread
  // of widths from Int64 is kept.
  int32_t Int32() { return static_cast<int32_t>(Int64()); }
  int16_t Short() { return static_cast<int16_t>(Int64()); }
  double Double() {
    // Zeros are drawn on purpose, because the writers can leave a zero field out and the reader
    // must then restore it.
    if (rng_() % 6 == 0) return 0.0;
    if (precision_ <= 15) {
      // Exact at the precision, so the compressed round trip gives the same double.
      int64_t scaled = static_cast<int32_t>(rng_()) / 16;
      return static_cast<double>(scaled) / std::pow(10.0, precision_);
    }
    // An integer of at most 32 bits times a power of two from 2^-20 to 2^19 fits a double exactly,
    // so no rounding happens here.
    return std::ldexp(static_cast<double>(static_cast<int32_t>(rng_())), static_cast<int>(rng_() % 40) - 20);
  }

  netfw::StockCodeData StockCode(const std::string& code) {
    netfw::StockCodeData s;
    s.sCode = code;
    s.shtTradeUnit = 100;
    s.sName = Text(12);
    s.iVolBase = Int32();
    s.cDecimal = 2;
    s.shtType = Short();
    s.iAttribute = Int32();
    // Gives 0 to 2 former names. The count is drawn once, before the loop, so the draws in the
    // body do not affect it.
    for (uint32_t k = rng_() % 3; k > 0; --k) {
      netfw::FormerNameData former;
      // Has the form of a date but need not be one: an offset of 99 gives 20000200, and the
      // largest offset gives 20250100.
      former.lDate = 20000101 + rng_() % 250000;
      former.sName = Text(12);
      former.eValue3 = static_cast<int32_t>(rng_() % 3);
      s.vFormerName.push_back(former);
    }
    return s;
  }
  netfw::CWData Finance(const std::string& code) {
    netfw::CWData r;
    r.precision = precision_;
    r.shtMarket = 1;
    r.sCode = code;
    r.iUpdateDate = 20240101 + rng_() % 10000;
    r.iListDate = 19900101 + rng_() % 300000;
    // The pointers refer to the local record and are used up before it is returned. The list order
    // is also the draw order.
    double* doubles[] = {&r.dTotalShares, &r.dFloatShares, &r.dBShares, &r.dHShares, &r.dSharesPerHolder, &r.dEps,
                         &r.dNavPerShare, &r.dValue12, &r.dReservePerShare, &r.dUndistPerShare, &r.dRevenueYoY,
                         &r.dNetProfitYoY, &r.dRoe, &r.dNetMargin, &r.dOperMargin, &r.dGrossMargin,
                         &r.dCurrentRatio, &r.dDebtRatio, &r.dEquityRatio, &r.dRevenue, &r.dOperCost,
                         &r.dInvestIncome, &r.dOperProfit, &r.dNonOperBalance, &r.dTotalProfit, &r.dNetProfit,
                         &r.dTotalAssets, &r.dCurrentAssets, &r.dFixedAssets, &r.dIntangibleAssets,
                         &r.dLongTermInvest, &r.dTotalLiabilities, &r.dCurrentLiabilities,
                         &r.dLongTermLiabilities, &r.dNetAssets, &r.dCapitalReserve, &r.dUndistProfit,
                         &r.dIssuePrice, &r.dDynamicEps};
    for (double* d : doubles) *d = Double();
    r.dEps = 1.0;  // at least one double, so a compressed record comes back with its precision
    r.lReportPeriod = Int64();
    r.sIndustry = Text(16);
    r.lVersion = Int64();
    return r;
  }
  netfw::BaseInfoData BaseInfo(const std::string& code) {
    netfw::BaseInfoData r;
    r.precision = precision_;
    r.shtMarket = 1;
    r.sCode = code;
    r.sName = Text(12);
    r.dPe = 1.0;
    r.cValue5 = static_cast<int8_t>(rng_());
    r.dValue6 = Double();
    r.dTotalValue = Double();
    r.dFloatValue = Double();
    r.cValue9 = static_cast<int8_t>(rng_());
    r.cValue10 = static_cast<int8_t>(rng_());
    r.dPb = Double();
    r.iValue12 = Int32();
    r.dValue13 = Double();
    r.dValue14 = Double();
    r.dValue15 = Double();
    r.dPrice16 = Double();
    r.dPrice17 = Double();
    return r;
  }
  netfw::QXData ExRights(const std::string& code) {
    netfw::QXData r;
    r.shtMarket = 1;
    r.sCode = code;
    r.lValue4 = Int64();
    // Gives 0 to 3 items, so records with an empty list occur too. The doubles sit in the items,
    // which is why the precision is set on each item and not on the outer record.
    for (uint32_t k = rng_() % 4; k > 0; --k) {
      netfw::QXItemData item;
      item.precision = precision_;
      item.lDate = 20000101 + rng_() % 250000;
      item.dCashPer10 = 1.0;
      item.dBonusPer10 = Double();
      item.dTransferPer10 = Double();
      item.dRightsPer10 = Double();
      item.dRightsPrice = Double();
      item.dPlacementPrice = Double();
      item.dIssueQuantity = Double();
      item.dValue9 = Double();
      item.dValue10 = Double();
      item.eChangeType = static_cast<netfw::QXChangeType>(rng_() % 8);
      r.vItems.push_back(item);
    }
    return r;
  }
  netfw::VerData Version(const std::string& code) {
    netfw::VerData r;
    r.shtMarket = 1;
    r.sCode = code;
    r.lCWVersion = Int64();
    r.lQXVersion = Int64();
    r.lLTGVersion = Int64();
    return r;
  }
  netfw::MFlowData MoneyFlow(const std::string& code) {
    static const int32_t kPeriods[] = {32, 64, 128, 256, 288};
    netfw::MFlowData r;
    r.precision = precision_;
    r.iPeriod = kPeriods[rng_() % 5];
    r.shtMarket = 1;
    r.sCode = code;
    r.dIn1 = 1.0;
    // dIn1 stays out of this list, so the loop cannot replace its 1.0 with a zero.
    double* doubles[] = {&r.dOut1, &r.dIn2, &r.dOut2, &r.dIn3, &r.dOut3, &r.dIn4, &r.dOut4, &r.dValue12, &r.dNet12};
    for (double* d : doubles) *d = Double();
    return r;
  }
  netfw::HisMFlowData HisMoneyFlow(const std::string& code) {
    static const int32_t kColumns[] = {8192, 12288, 20480};
    netfw::HisMFlowData r;
    r.precision = precision_;
    r.iColumn = kColumns[rng_() % 3];
    r.shtMarket = 1;
    r.sCode = code;
    r.iDate = 20240101 + rng_() % 10000;
    r.dValue = 1.0 + Double() * Double();
    // A product can need twice the decimals: at precision 3, 1.001 * 1.001 is 1.002001, which
    // compression would round. The draws above still take place, so the random sequence moves on
    // in the same way.
    if (precision_ <= 15) r.dValue = 1.0;
    return r;
  }

  std::mt19937 rng_;
  uint8_t precision_;
};

}  // namespace tlvtest

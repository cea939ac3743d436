#include "tlv/finance_records.h"

#include <iterator>

#include "tlv/tlv_record_scope.h"

namespace netfw {

namespace {

// The run of doubles at tags 5..41, in tag order.
const TlvDoubleField<CWData> kCWDoubles[] = {
    {5, &CWData::dTotalShares},        {6, &CWData::dFloatShares},        {7, &CWData::dBShares},
    {8, &CWData::dHShares},            {9, &CWData::dSharesPerHolder},    {10, &CWData::dEps},
    {11, &CWData::dNavPerShare},       {12, &CWData::dValue12},           {13, &CWData::dReservePerShare},
    {14, &CWData::dUndistPerShare},    {15, &CWData::dRevenueYoY},        {16, &CWData::dNetProfitYoY},
    {17, &CWData::dRoe},               {18, &CWData::dNetMargin},         {19, &CWData::dOperMargin},
    {20, &CWData::dGrossMargin},       {21, &CWData::dCurrentRatio},      {22, &CWData::dDebtRatio},
    {23, &CWData::dEquityRatio},       {24, &CWData::dRevenue},           {25, &CWData::dOperCost},
    {26, &CWData::dInvestIncome},      {27, &CWData::dOperProfit},        {28, &CWData::dNonOperBalance},
    {29, &CWData::dTotalProfit},       {30, &CWData::dNetProfit},         {31, &CWData::dTotalAssets},
    {32, &CWData::dCurrentAssets},     {33, &CWData::dFixedAssets},       {34, &CWData::dIntangibleAssets},
    {35, &CWData::dLongTermInvest},    {36, &CWData::dTotalLiabilities},  {37, &CWData::dCurrentLiabilities},
    {38, &CWData::dLongTermLiabilities}, {39, &CWData::dNetAssets},       {40, &CWData::dCapitalReserve},
    {41, &CWData::dUndistProfit},
};
// The two doubles after the run, each on its own: the run readers and writers keep the position
// in a register and decide the common cases inline, which the single-field calls do not.
const TlvDoubleField<CWData> kCWIssuePrice[] = {{44, &CWData::dIssuePrice}};
const TlvDoubleField<CWData> kCWDynamicEps[] = {{46, &CWData::dDynamicEps}};

void WriteDoubleIfSet(TlvOutStream& out, double value, uint8_t tag) { out.WriteDoubleUnlessZero(value, tag); }

// Every field but the doubles, which the reader's runs set themselves.
void ResetAllButDoubles(CWData& record) {
  record.shtMarket = 0;
  record.sCode.clear();
  record.iUpdateDate = 0;
  record.iListDate = 0;
  record.lReportPeriod = 0;
  record.sIndustry.clear();
  record.lVersion = 0;
}

}  // namespace

// Field by field rather than assigning a fresh record: a fresh record costs a block fill of the
// whole struct and two temporary strings.
void CWData::resetDefault() {
  ResetAllButDoubles(*this);
  for (const TlvDoubleField<CWData>& field : kCWDoubles) this->*field.member = 0.0;
  dIssuePrice = 0.0;
  dDynamicEps = 0.0;
}

// Every record read starts from defaults; the double runs write each of their fields once (an
// absent one as 0.0), so zeroing them first would only store every double twice.
void CWData::readFrom(TlvInStream& in) {
  ResetAllButDoubles(*this);
  TlvRecordReadScope scope(in);
  in.ReadShort(shtMarket, 1, true);
  in.ReadString(sCode, 2, true);
  in.ReadInt32(iUpdateDate, 3, false);
  in.ReadInt32(iListDate, 4, false);
  in.ReadDoublesOrZero(*this, kCWDoubles);
  in.ReadInt64(lReportPeriod, 42, false);
  in.ReadString(sIndustry, 43, false);
  in.ReadDoublesOrZero(*this, kCWIssuePrice);
  in.ReadInt64(lVersion, 45, false);
  in.ReadDoublesOrZero(*this, kCWDynamicEps);
  scope.Finish(precision);
}

void CWData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  out.WriteShort(shtMarket, 1);
  out.WriteString(sCode, 2);
  if (iUpdateDate != 0) out.WriteInt32(iUpdateDate, 3);
  if (iListDate != 0) out.WriteInt32(iListDate, 4);
  out.WriteDoublesUnlessZero(*this, kCWDoubles);
  if (lReportPeriod != 0) out.WriteInt64(lReportPeriod, 42);
  if (!sIndustry.empty()) out.WriteString(sIndustry, 43);
  out.WriteDoublesUnlessZero(*this, kCWIssuePrice);
  if (lVersion != 0) out.WriteInt64(lVersion, 45);
  out.WriteDoublesUnlessZero(*this, kCWDynamicEps);
}

void BaseInfoData::resetDefault() {
  uint8_t keep = precision;
  *this = BaseInfoData();
  precision = keep;
}

void BaseInfoData::readFrom(TlvInStream& in) {
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadShort(shtMarket, 1, false);
  in.ReadString(sCode, 2, false);
  in.ReadString(sName, 3, false);
  in.ReadDouble(dPe, 4, false);
  in.ReadChar(cValue5, 5, false);
  in.ReadDouble(dValue6, 6, false);
  in.ReadDouble(dTotalValue, 7, false);
  in.ReadDouble(dFloatValue, 8, false);
  in.ReadChar(cValue9, 9, false);
  in.ReadChar(cValue10, 10, false);
  in.ReadDouble(dPb, 11, false);
  in.ReadInt32(iValue12, 12, false);
  in.ReadDouble(dValue13, 13, false);
  in.ReadDouble(dValue14, 14, false);
  in.ReadDouble(dValue15, 15, false);
  in.ReadDouble(dPrice16, 16, false);
  in.ReadDouble(dPrice17, 17, false);
  scope.Finish(precision);
}

void BaseInfoData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  if (shtMarket != 0) out.WriteShort(shtMarket, 1);
  if (!sCode.empty()) out.WriteString(sCode, 2);
  if (!sName.empty()) out.WriteString(sName, 3);
  WriteDoubleIfSet(out, dPe, 4);
  if (cValue5 != 0) out.WriteChar(cValue5, 5);
  WriteDoubleIfSet(out, dValue6, 6);
  WriteDoubleIfSet(out, dTotalValue, 7);
  WriteDoubleIfSet(out, dFloatValue, 8);
  if (cValue9 != 0) out.WriteChar(cValue9, 9);
  if (cValue10 != 0) out.WriteChar(cValue10, 10);
  WriteDoubleIfSet(out, dPb, 11);
  if (iValue12 != 0) out.WriteInt32(iValue12, 12);
  WriteDoubleIfSet(out, dValue13, 13);
  WriteDoubleIfSet(out, dValue14, 14);
  WriteDoubleIfSet(out, dValue15, 15);
  WriteDoubleIfSet(out, dPrice16, 16);
  WriteDoubleIfSet(out, dPrice17, 17);
}

}  // namespace netfw

/*
 * Resets, reads and writes the two money-flow records of the tagged stream. Both readers go back
 * to defaults before taking fields by tag, which lets the writers drop zeros and empty strings.
 * The ten doubles of the first record are driven by one table of member pointers, shared by its
 * reader and writer so that their tags cannot drift apart.
 */
#include "tlv/money_flow_records.h"

#include "tlv/tlv_record_scope.h"

namespace netfw {

namespace {

// The doubles of MFlowData at tags 4..13, in tag order.
double MFlowData::*const kMFlowDoubles[] = {&MFlowData::dIn1, &MFlowData::dOut1, &MFlowData::dIn2,
                                            &MFlowData::dOut2, &MFlowData::dIn3, &MFlowData::dOut3,
                                            &MFlowData::dIn4, &MFlowData::dOut4, &MFlowData::dValue12,
                                            &MFlowData::dNet12};
// Tag of the first table row; row i has tag 4 + i, so dIn1 is 4 and dNet12, the tenth row, is 13.
constexpr uint8_t kMFlowFirstDoubleTag = 4;

}  // namespace

void MFlowData::resetDefault() {
  // The assignment below would otherwise put precision back to kTlvNoPrecision.
  uint8_t keep = precision;
  *this = MFlowData();
  precision = keep;
}

void MFlowData::readFrom(TlvInStream& in) {
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadInt32(iPeriod, 1, false);
  in.ReadShort(shtMarket, 2, false);
  in.ReadString(sCode, 3, false);
  uint8_t tag = kMFlowFirstDoubleTag;
  for (double MFlowData::*member : kMFlowDoubles) in.ReadDouble(this->*member, tag++, false);
  scope.Finish(precision);
}

void MFlowData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  if (iPeriod != 0) out.WriteInt32(iPeriod, 1);
  if (shtMarket != 0) out.WriteShort(shtMarket, 2);
  if (!sCode.empty()) out.WriteString(sCode, 3);
  uint8_t tag = kMFlowFirstDoubleTag;
  for (double MFlowData::*member : kMFlowDoubles) {
    out.WriteDoubleUnlessZero(this->*member, tag);
    ++tag;
  }
}

void HisMFlowData::resetDefault() {
  iColumn = 0;
  shtMarket = 0;
  sCode.clear();
  iDate = 0;
  dValue = 0.0;
}

void HisMFlowData::readFrom(TlvInStream& in) {
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadInt32(iColumn, 1, false);
  in.ReadShort(shtMarket, 2, false);
  in.ReadString(sCode, 3, false);
  in.ReadInt32(iDate, 4, false);
  in.ReadDouble(dValue, 5, false);
  scope.Finish(precision);
}

void HisMFlowData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  if (iColumn != 0) out.WriteInt32(iColumn, 1);
  if (shtMarket != 0) out.WriteShort(shtMarket, 2);
  if (!sCode.empty()) out.WriteString(sCode, 3);
  if (iDate != 0) out.WriteInt32(iDate, 4);
  // Negative zero equals 0.0 and is left out too, while a NaN differs from 0.0 and is written.
  if (dValue != 0.0) out.WriteDouble(dValue, 5);
}

}  // namespace netfw

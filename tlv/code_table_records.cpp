/*
 * Reads and writes the code table and its nested records as tagged fields. Writers leave out most
 * fields that hold their default, and readers reset those fields first and treat each tag as
 * optional, so an omitted field comes back as its default. The tag numbers and types in each
 * readFrom and writeTo pair must therefore stay in step. Every record opens a scope on the stream,
 * and nested records repeat the same pattern inside it.
 */
#include "tlv/code_table_records.h"

#include "tlv/tlv_record_scope.h"

namespace netfw {

// eValue3 is not reset here; writeTo emits it even when it is 0, so records written by this code
// carry tag 3.
void FormerNameData::resetDefault() {
  lDate = 0;
  sName.clear();
}

void FormerNameData::readFrom(TlvInStream& in) {
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadInt64(lDate, 1, false);
  in.ReadString(sName, 2, false);
  in.ReadEnum(eValue3, 3, false, 0);
  scope.Finish(precision);
}

void FormerNameData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  if (lDate != 0) out.WriteInt64(lDate, 1);
  if (!sName.empty()) out.WriteString(sName, 2);
  out.WriteInt32(eValue3, 3);
}

// vFormerName keeps its elements. Code that reads into a used object must empty the list itself,
// because a security without former names is written without tag 7.
void StockCodeData::resetDefault() {
  sCode.clear();
  shtTradeUnit = 0;
  sName.clear();
  iVolBase = 0;
  cDecimal = 0;
  shtType = 0;
  iAttribute = 0;
}

void StockCodeData::readFrom(TlvInStream& in) {
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadString(sCode, 1, false);
  in.ReadShort(shtTradeUnit, 2, false);
  in.ReadString(sName, 3, false);
  in.ReadInt32(iVolBase, 4, false);
  in.ReadChar(cDecimal, 5, false);
  in.ReadShort(shtType, 6, false);
  in.ReadStructList(vFormerName, 7, false);
  in.ReadInt32(iAttribute, 8, false);
  scope.Finish(precision);
}

// A security with only a code set produces tag 1 alone.
void StockCodeData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  if (!sCode.empty()) out.WriteString(sCode, 1);
  if (shtTradeUnit != 0) out.WriteShort(shtTradeUnit, 2);
  if (!sName.empty()) out.WriteString(sName, 3);
  if (iVolBase != 0) out.WriteInt32(iVolBase, 4);
  if (cDecimal != 0) out.WriteChar(cDecimal, 5);
  if (shtType != 0) out.WriteShort(shtType, 6);
  if (!vFormerName.empty()) out.WriteStructList(vFormerName, 7);
  if (iAttribute != 0) out.WriteInt32(iAttribute, 8);
}

void CodeLongData::resetDefault() { lValue = 0; }

void CodeLongData::readFrom(TlvInStream& in) {
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadStruct(stCode, 1, false);
  in.ReadInt64(lValue, 2, false);
  scope.Finish(precision);
}

void CodeLongData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  // Written without a default check, so even an empty security leaves a nested record at tag 1.
  out.WriteStruct(stCode, 1);
  if (lValue != 0) out.WriteInt64(lValue, 2);
}

void CodeLongDoubleData::resetDefault() {
  lValue = 0;
  dValue = 0.0;
}

void CodeLongDoubleData::readFrom(TlvInStream& in) {
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadStruct(stCode, 1, false);
  in.ReadInt64(lValue, 2, false);
  in.ReadDouble(dValue, 3, false);
  scope.Finish(precision);
}

void CodeLongDoubleData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  out.WriteStruct(stCode, 1);
  if (lValue != 0) out.WriteInt64(lValue, 2);
  // Negative zero compares equal to 0.0, so it is left out too and reads back as plain zero.
  if (dValue != 0.0) out.WriteDouble(dValue, 3);
}

// The three lists are left untouched; DecodeCodeTableBody reads into a newly built table, so there
// they start out empty.
void RegCodesData::resetDefault() {
  shtMarket = 0;
  shtFlag = 0;
  sCheckCode.clear();
}

void RegCodesData::readFrom(TlvInStream& in) {
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadShort(shtMarket, 1, false);
  in.ReadShort(shtFlag, 2, false);
  in.ReadString(sCheckCode, 3, false);
  in.ReadStructList(vCodes, 4, false);
  in.ReadStructList(vCodeLong, 5, false);
  in.ReadStructList(vCodeLongDouble, 6, false);
  scope.Finish(precision);
}

void RegCodesData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  if (shtMarket != 0) out.WriteShort(shtMarket, 1);
  if (shtFlag != 0) out.WriteShort(shtFlag, 2);
  if (!sCheckCode.empty()) out.WriteString(sCheckCode, 3);
  if (!vCodes.empty()) out.WriteStructList(vCodes, 4);
  if (!vCodeLong.empty()) out.WriteStructList(vCodeLong, 5);
  if (!vCodeLongDouble.empty()) out.WriteStructList(vCodeLongDouble, 6);
}

}  // namespace netfw

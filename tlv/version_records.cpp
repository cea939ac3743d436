/*
 * VerData is cleared, filled from and written to the tagged stream field by field, with a scope
 * object holding the record's precision on the stream meanwhile.
 */
#include "tlv/version_records.h"

#include "tlv/tlv_record_scope.h"

namespace netfw {

void VerData::resetDefault() {
  shtMarket = 0;
  sCode.clear();
  lCWVersion = lQXVersion = lLTGVersion = 0;
}

void VerData::readFrom(TlvInStream& in) {
  // Fields equal to their defaults are never written, so the reset supplies them and stops a
  // reused record from keeping old values.
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadShort(shtMarket, 0, false);
  in.ReadString(sCode, 1, false);
  in.ReadInt64(lCWVersion, 2, false);
  in.ReadInt64(lQXVersion, 3, false);
  in.ReadInt64(lLTGVersion, 4, false);
  scope.Finish(precision);
}

void VerData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  if (shtMarket != 0) out.WriteShort(shtMarket, 0);
  if (!sCode.empty()) out.WriteString(sCode, 1);
  if (lCWVersion != 0) out.WriteInt64(lCWVersion, 2);
  if (lQXVersion != 0) out.WriteInt64(lQXVersion, 3);
  if (lLTGVersion != 0) out.WriteInt64(lLTGVersion, 4);
}

}  // namespace netfw

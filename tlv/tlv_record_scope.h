#pragma once

#include <cstdint>

#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"

namespace netfw {

// Precision bookkeeping around one record's writeTo: the record's own precision byte decides how
// its doubles go out, and the enclosing record's precision is back in force afterwards.
class TlvRecordWriteScope {
 public:
  TlvRecordWriteScope(TlvOutStream& out, uint8_t record_precision) : out_(out) {
    out_.PushPrecision(record_precision);
  }
  ~TlvRecordWriteScope() { out_.PopPrecision(); }
  TlvRecordWriteScope(const TlvRecordWriteScope&) = delete;
  TlvRecordWriteScope& operator=(const TlvRecordWriteScope&) = delete;

 private:
  TlvOutStream& out_;
};

// Precision bookkeeping around one record's readFrom: the record collects the highest precision
// of its own compressed doubles (Finish), nested records do not count for it.
class TlvRecordReadScope {
 public:
  explicit TlvRecordReadScope(TlvInStream& in) : in_(in) { in_.PushPrecision(-1); }
  ~TlvRecordReadScope() { in_.PopPrecision(); }
  TlvRecordReadScope(const TlvRecordReadScope&) = delete;
  TlvRecordReadScope& operator=(const TlvRecordReadScope&) = delete;

  // Called after the last field: only a record read to its end receives a precision.
  void Finish(uint8_t& record_precision) const {
    record_precision = static_cast<uint8_t>(in_.precision());
  }

 private:
  TlvInStream& in_;
};

}  // namespace netfw

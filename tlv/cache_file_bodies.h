#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tlv/code_table_records.h"
#include "tlv/ex_rights_records.h"
#include "tlv/finance_records.h"
#include "tlv/money_flow_records.h"
#include "tlv/tlv_result.h"
#include "tlv/version_records.h"

namespace netfw {

// The bodies of the per-market cache files: each is one top-level record whose only field, at
// tag 1, is the code table (nested record) or the list of per-security records. Encoders write
// a fresh stream; decoders read a fresh stream over the whole body and fill the output only when
// the whole body decoded, so a broken file leaves nothing half applied. Failures come back as a
// TlvResult carrying the decode message; the caller logs it with the file it read.

// `stkinfo2`: a body without field 1 decodes as a new table (market 0, no entries).
TlvResult EncodeCodeTableBody(const RegCodesData& table, std::vector<uint8_t>* body);
TlvResult DecodeCodeTableBody(const uint8_t* data, size_t size, RegCodesData* table);

// `caiwu`, `baseinfo`, `chuquanfactor`, `version`, `mflow`/`mflowex`, `hismflow`/`todaymflow`:
// an empty list is written as an empty body, and an empty body decodes as an empty list.
TlvResult EncodeCWDataBody(const std::vector<CWData>& records, std::vector<uint8_t>* body);
TlvResult DecodeCWDataBody(const uint8_t* data, size_t size, std::vector<CWData>* records);
TlvResult EncodeBaseInfoBody(const std::vector<BaseInfoData>& records, std::vector<uint8_t>* body);
TlvResult DecodeBaseInfoBody(const uint8_t* data, size_t size, std::vector<BaseInfoData>* records);
TlvResult EncodeQXDataBody(const std::vector<QXData>& records, std::vector<uint8_t>* body);
TlvResult DecodeQXDataBody(const uint8_t* data, size_t size, std::vector<QXData>* records);
TlvResult EncodeVerDataBody(const std::vector<VerData>& records, std::vector<uint8_t>* body);
TlvResult DecodeVerDataBody(const uint8_t* data, size_t size, std::vector<VerData>* records);
TlvResult EncodeMFlowBody(const std::vector<MFlowData>& records, std::vector<uint8_t>* body);
TlvResult DecodeMFlowBody(const uint8_t* data, size_t size, std::vector<MFlowData>* records);
TlvResult EncodeHisMFlowBody(const std::vector<HisMFlowData>& records, std::vector<uint8_t>* body);
TlvResult DecodeHisMFlowBody(const uint8_t* data, size_t size, std::vector<HisMFlowData>* records);

}  // namespace netfw

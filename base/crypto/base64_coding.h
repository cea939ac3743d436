#pragma once
// The Base64 coder class whose encoders always end in '=' (a complete last group gets one
// extra '=', empty input gives "="), and whose decoder reports success only when it meets a
// '='. The per-user folder and layout names are made with EncodeToCString, so its output is a
// stored format. Decoding skips tab, LF, CR and blank; any other character outside the
// alphabet fails the decode with an emptied output.
// Thread safety: none; one object per thread (it builds its decode table on first use).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBase64Coding {
 public:
  using ByteArray = std::vector<uint8_t>;

  CBase64Coding() = default;
  virtual ~CBase64Coding() = default;

  // Builds the decode table.
  virtual void Init();

  // Empty |in| returns true and leaves |out| as it was; otherwise |out| is replaced only on
  // success.
  virtual bool DecodeString(const std::string& in, std::string* out);
  virtual bool DecodeCString(const char* text, size_t count, ByteArray* out);
  virtual bool DecodeBytes(const ByteArray& in, ByteArray* out);
  virtual bool EncodeString(const std::string& in, std::string* out);
  // Like EncodeBytes, with CR LF after every 72 characters of Base64 text. Always true.
  virtual bool EncodeToCString(const ByteArray& in, std::wstring* out);
  // Always true.
  virtual bool EncodeBytes(const ByteArray& in, ByteArray* out);

 private:
  static constexpr uint8_t kInvalid = 255;
  static constexpr uint8_t kSkip = 254;

  bool Decode(const uint8_t* in, size_t count, ByteArray* out);
  template <typename Out>
  static void Encode(const uint8_t* in, size_t count, bool line_breaks, Out* out);

  bool table_built_ = false;
  uint8_t table_[256] = {};
};

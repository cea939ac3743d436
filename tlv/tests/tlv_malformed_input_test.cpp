/*
 * Feeds damaged input to the decoders and checks that they fail only in the expected way.
 * ValidBodies encodes well-formed bodies, the tests cut or mutate them, and DecodeEverything
 * passes the bytes to a series of readers, including readers of other record kinds. An empty
 * string from DecodeEverything means that nothing but a decode exception came out; any other text
 * names what escaped. The seeds are fixed, so a failing input comes back on the next run.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tlv/cache_file_bodies.h"
#include "tlv/request_packet.h"
#include "tlv/tests/generated_market.h"
#include "tlv/tests/tlv_test_util.h"

namespace {

using tlvtest::Bytes;

// Runs every top-level reader of the subsystem over `input` directly on the stream, so that any
// exception other than the decode family (or a sanitizer report) shows up.
std::string DecodeEverything(const Bytes& input) {
  // Each reader gets its own stream and so starts at the first byte, whatever the reader before it
  // did. A decode exception counts as a pass and falls through to the empty return.
  auto run = [&](auto read) -> std::string {
    try {
      netfw::TlvInStream in(input.data(), static_cast<uint32_t>(input.size()));
      read(in);
    } catch (const netfw::TlvDecodeException&) {
    } catch (const std::exception& e) {
      return std::string("escaped: ") + e.what();
    } catch (...) {
      return "escaped: non-standard exception";
    }
    return "";
  };
  std::string error;
  // Keeps the first error only, but the remaining readers still run.
  auto note = [&](std::string e) {
    if (error.empty()) error = std::move(e);
  };
  // Tag 1 is read as optional, so input without that field ends the read without an exception.
  note(run([](netfw::TlvInStream& in) { netfw::RegCodesData t; in.ReadStruct(t, 1, false); }));
  note(run([](netfw::TlvInStream& in) { std::vector<netfw::CWData> v; in.ReadStructList(v, 1, false); }));
  note(run([](netfw::TlvInStream& in) { std::vector<netfw::BaseInfoData> v; in.ReadStructList(v, 1, false); }));
  note(run([](netfw::TlvInStream& in) { std::vector<netfw::QXData> v; in.ReadStructList(v, 1, false); }));
  note(run([](netfw::TlvInStream& in) { std::vector<netfw::VerData> v; in.ReadStructList(v, 1, false); }));
  note(run([](netfw::TlvInStream& in) { std::vector<netfw::MFlowData> v; in.ReadStructList(v, 1, false); }));
  note(run([](netfw::TlvInStream& in) { std::vector<netfw::HisMFlowData> v; in.ReadStructList(v, 1, false); }));
  // The envelope has no outer struct field, so its members are read straight from the stream.
  note(run([](netfw::TlvInStream& in) { netfw::RequestPacket p; p.readFrom(in); }));
  note(run([](netfw::TlvInStream& in) { in.SkipToStructEnd(); }));
  return error;
}

// Valid bodies of every kind, from a small market with compressed and plain doubles.
std::vector<Bytes> ValidBodies() {
  std::vector<Bytes> bodies;
  // 255 gives plain doubles and 3 gives compressed ones, so mutations reach both decoding paths.
  for (uint8_t precision : {uint8_t{255}, uint8_t{3}}) {
    const tlvtest::GeneratedMarket m = tlvtest::MarketGenerator(7 + precision, precision).Generate(6);
    Bytes b;
    netfw::EncodeCodeTableBody(m.table, &b);
    bodies.push_back(b);
    netfw::EncodeCWDataBody(m.finance, &b);
    bodies.push_back(b);
    netfw::EncodeBaseInfoBody(m.base_info, &b);
    bodies.push_back(b);
    netfw::EncodeQXDataBody(m.ex_rights, &b);
    bodies.push_back(b);
    netfw::EncodeVerDataBody(m.versions, &b);
    bodies.push_back(b);
    netfw::EncodeMFlowBody(m.money_flow, &b);
    bodies.push_back(b);
    netfw::EncodeHisMFlowBody(m.his_money_flow, &b);
    bodies.push_back(b);
  }
  netfw::RequestPacket packet;
  packet.serverName = "hq";
  packet.funcName = "serverInfo";
  // Index 1 is the finance body with plain doubles, which puts one encoded body inside another.
  // Changing the order of the pushes above changes what is nested here.
  packet.body = bodies[1];
  packet.timeout = 600000;
  packet.mValue11 = {{"k", "v"}, {"k2", ""}};
  Bytes b;
  netfw::EncodeRequestPacket(packet, &b);
  bodies.push_back(b);
  return bodies;
}

TEST(TlvMalformedInputTest, EveryPrefixRaisesOnlyDecodeErrors) {
  for (const Bytes& body : ValidBodies()) {
    // Starts at the empty input and stops one byte short of the full body.
    for (size_t n = 0; n < body.size(); ++n) {
      const Bytes prefix(body.begin(), body.begin() + n);
      const std::string error = DecodeEverything(prefix);
      ASSERT_EQ(error, "") << "prefix of " << n << " bytes";
    }
  }
}

// The cut-short body of each kind fails as a result, and the caller's list is left alone.
TEST(TlvMalformedInputTest, TruncatedBodyFailsWithoutTouchingOutput) {
  const tlvtest::GeneratedMarket m = tlvtest::MarketGenerator(3, 255).Generate(4);
  Bytes body;
  ASSERT_TRUE(netfw::EncodeCWDataBody(m.finance, &body));
  // The expected message below uses the size after this cut, so the body must not change again
  // before the comparison.
  body.pop_back();
  // Two records are put in first, so a decoder that cleared or filled the list before failing
  // would show in the size check.
  std::vector<netfw::CWData> records(2);
  netfw::TlvResult result = netfw::DecodeCWDataBody(body.data(), body.size(), &records);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, "buffer overflow when peekBuf, over " + std::to_string(body.size()) + ".");
  EXPECT_EQ(records.size(), 2u);
}

Bytes Mutate(const Bytes& original, std::mt19937& rng) {
  Bytes b = original;
  const int edits = 1 + static_cast<int>(rng() % 4);
  // Deletions can empty the buffer, and the modulo below would then divide by zero, so the loop
  // stops. The position is drawn anew for each edit because the size may have changed.
  for (int e = 0; e < edits && !b.empty(); ++e) {
    const size_t at = rng() % b.size();
    switch (rng() % 6) {
      case 0: b[at] = static_cast<uint8_t>(rng()); break;                      // random byte
      case 1: b[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;         // bit flip
      case 2: b.erase(b.begin() + at); break;                                  // deletion
      case 3: b.insert(b.begin() + at, static_cast<uint8_t>(rng())); break;    // insertion
      // Changes only the low four bits, so if the byte is a head its tag stays and its value is
      // read as another type.
      case 4: b[at] = static_cast<uint8_t>((b[at] & 0xF0) | (rng() % 16)); break;  // other wire type
      default: {                                                               // extreme length/count
        static const uint8_t kExtremes[] = {0x00, 0x7F, 0x80, 0xFF};
        // Covers up to four bytes, enough for a whole 4-byte length, and stops at the end of the
        // buffer. A leading 0x80 or 0xFF sets the sign bit of a big-endian number, and 0x7F gives
        // a very large positive one.
        for (size_t k = at; k < b.size() && k < at + 4; ++k) b[k] = kExtremes[rng() % 4];
      }
    }
  }
  return b;
}

TEST(TlvMalformedInputTest, SeededMutationsRaiseOnlyDecodeErrors) {
  const std::vector<Bytes> bodies = ValidBodies();
  std::mt19937 rng(0x51A7E);
  for (int i = 0; i < 100000; ++i) {
    // Takes the bodies in turn, so each of the 15 gets over 6,600 mutations.
    const Bytes mutated = Mutate(bodies[i % bodies.size()], rng);
    const std::string error = DecodeEverything(mutated);
    ASSERT_EQ(error, "") << "mutation " << i << ": " << tlvtest::Hex(mutated);
  }
}

}  // namespace

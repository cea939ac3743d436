// Malformed answers of every decoder form: short bodies, counts that do not fit, items below
// their minimum, and seeded mutations of a valid body. Every body either decodes into an answer
// no larger than its bytes allow or is dropped; nothing reads past the received bytes (the
// suite also runs under AddressSanitizer).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "data_center/net/market_events.h"
#include "data_center/net/tick_answers.h"
#include "data_center/structs/chip_records.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/rank_records.h"
#include "data_center/structs/tick_records.h"
#include "data_center/tests/answer_fixture.h"
#include "src/netfw/socket/frame_format.h"
#include "testing/quote_server/quote_wire.h"

namespace data_center::net {
namespace {

namespace wire = qrvl_testing::quote;
using data_center_testing::AnswerRecorder;
using data_center_testing::BodyWriter;

using FlowRecorder = AnswerRecorder<structs::GetStockMFlow_ans, structs::GetStockMFlow_req>;
using DayRecorder = AnswerRecorder<structs::GetStockMFlowByDay_ans, structs::GetStockMFlowByDay_req>;
using ChipRecorder = AnswerRecorder<structs::GetChip_ans, structs::GetChip_req>;
using NmxRecorder = AnswerRecorder<structs::GetMarketNMX_ans, structs::GetMarketNMX_req>;
using RankRecorder = AnswerRecorder<structs::GetZhRank_ans, structs::GetZhRank_req>;
using TickRecorder = AnswerRecorder<structs::GetTickData_ans, structs::GetTickData_req>;

// The contents of a whole frame (between the 12-byte head and the 4-byte trailer).
std::string Contents(const std::string& frame) { return frame.substr(12, frame.size() - 16); }

// Directions 0, 1, 2; or, for the event security, one known event type.
std::vector<wire::Trade> SomeTrades(int32_t security, int n) {
  // Serial and time rise with the index, so the records differ. Five ordinary trades get the
  // directions 0, 1, 2, 0, 1.
  std::vector<wire::Trade> out;
  for (int i = 0; i < n; ++i) {
    wire::Trade t;
    t.security = security;
    t.time = 93000000 + i;
    t.serial = i;
    t.price = 100000;
    t.volume = 500;
    t.direction = security == kMarketEventSecurity ? 10300 : i % 3;
    t.event_security = 100600519;
    out.push_back(t);
  }
  return out;
}

// The count word and the number of levels written are separate arguments, so a test can claim more
// levels than follow. The head is nine words, 36 bytes, and a level is 4 + 8 = 12 bytes, so three
// levels make 72 bytes.
std::string ChipPlain(int32_t count, int levels) {
  BodyWriter w;
  w.I32(20261217).U32(1).U32(2).I32(3).U32(4).U32(5).I32(6).I32(7).I32(count);
  for (int i = 0; i < levels; ++i) w.U32(100000 + i).I64(i);
  return w.bytes();
}

// One kind of answer to be damaged. Without wrap, tests change contents directly and plain stays
// empty; with wrap, they change plain and wrap builds the body to send, so contents is empty. Code
// that picks the bytes to edit must look at wrap first.
struct Form {
  const char* name;
  int32_t type;          // message type of the frame
  std::string contents;  // a valid body
  // Called per dispatched body: how many answers arrived, and checks them against the body.
  std::function<size_t(const std::string& contents)> answers;
  // Rebuilds the contents after a mutation of `plain` (the chip's inflated data), if any.
  std::function<std::string(const std::string& plain)> wrap;
  std::string plain;
};

// Order matters in one place: CountsThatDoNotFitAreDropped takes the inflated chip form by its
// index, 5. New forms belong after it, or that index has to move. Names matter too, since the
// tests look forms up by them.
std::vector<Form> Forms() {
  std::vector<Form> forms;
  wire::MoneyFlow flow;
  flow.security = 100600519;
  flow.in[0] = 500;
  forms.push_back({"push 132", 132, Contents(wire::MoneyFlowPush(false, flow)),
                   [](const std::string&) { return FlowRecorder::Entries().size(); }, nullptr, ""});
  forms.push_back({"push 134", 134, Contents(wire::MoneyFlowPush(true, flow)),
                   [](const std::string&) { return FlowRecorder::Entries().size(); }, nullptr, ""});
  for (bool extended : {false, true}) {
    // Bytes per day record, after 24 bytes of head: an answer with three records needs a body of
    // at least 24 + 3 * 144 = 456 bytes, or 504 when extended. The lambda copies the value because
    // it outlives this loop pass.
    const size_t record = extended ? 160 : 144;
    forms.push_back({extended ? "reply 380" : "reply 99", HQ_MSG_COMMAND,
                     Contents(wire::MoneyFlowByDayReply(extended, 5, 93000, 100600519, {flow, flow, flow})),
                     [record](const std::string& c) {
                       for (const auto& e : DayRecorder::Entries())
                         EXPECT_LE(24 + e.ans.size() * record, c.size());
                       return DayRecorder::Entries().size();
                     },
                     nullptr, ""});
  }
  wire::Chip chip;
  chip.levels.resize(3);
  // The levels arrive compressed, so the body's length gives no simple bound on them. The check is
  // instead that the reported count agrees with the levels held.
  const auto chip_answers = [](const std::string&) {
    for (const auto& e : ChipRecorder::Entries())
      EXPECT_EQ(static_cast<size_t>(e.ans.iCount), e.ans.vecLevels.size());
    return ChipRecorder::Entries().size();
  };
  forms.push_back({"reply 501 stream", HQ_MSG_COMMAND, Contents(wire::ChipReply(1, 93000, chip)), chip_answers,
                   nullptr, ""});
  // Damage is done to the data before compression and the stream is then built anew. It therefore
  // inflates correctly, and the chip decoder sees the damage instead of the inflater rejecting it.
  forms.push_back({"reply 501 inflated data", HQ_MSG_COMMAND, "", chip_answers,
                   [](const std::string& plain) {
                     return data_center_testing::ReplyBody(1, 0, 501, wire::Deflate(plain));
                   },
                   ChipPlain(3, 3)});
  forms.push_back({"reply 98", HQ_MSG_COMMAND, Contents(wire::NxmReply(1, 93000, 100000300, 1, 123456)),
                   [](const std::string&) { return NmxRecorder::Entries().size(); }, nullptr, ""});
  std::vector<wire::RankItem> items(4);
  for (auto& it : items) it.security = 100600519;
  for (int32_t rank_class : {2007, 2016}) {
    forms.push_back({rank_class == 2007 ? "reply 71 class 2007" : "reply 71 class 2016", HQ_MSG_COMMAND,
                     Contents(wire::RankReply(1, 0, 93000, 132, rank_class, items)),
                     [rank_class](const std::string& c) {
                       // Smallest item accepted for the class, behind 44 bytes of head. Four items
                       // of class 2007 need at least 44 + 4 * 64 = 300 bytes, four of class 2016
                       // need 492.
                       const size_t min_item = rank_class == 2007 ? 64 : 112;
                       // An answer without items is left out of the bound, as it may come from a
                       // body shorter than the 44 bytes.
                       for (const auto& e : RankRecorder::Entries())
                         if (!e.ans.vItem.empty()) { EXPECT_LE(44 + e.ans.vItem.size() * min_item, c.size()); }
                       return RankRecorder::Entries().size();
                     },
                     nullptr, ""});
  }
  // Only the agreement of count and list is checked here; the two trade pushes below check the
  // size of the list against the body.
  const auto tick_answers = [](const std::string&) {
    for (const auto& e : TickRecorder::Entries())
      EXPECT_EQ(static_cast<size_t>(e.ans.iCount), e.ans.vTicks.size());
    return TickRecorder::Entries().size();
  };
  forms.push_back({"reply 61", HQ_MSG_COMMAND, Contents(wire::TickPageReply(0, 93000, 0, SomeTrades(100600519, 5))),
                   tick_answers, nullptr, ""});
  forms.push_back({"reply 61 events", HQ_MSG_COMMAND,
                   Contents(wire::TickPageReply(0, 93000, 0, SomeTrades(kMarketEventSecurity, 5))), tick_answers,
                   nullptr, ""});
  forms.push_back({"push 130", 130, Contents(wire::TradePush(100600519, SomeTrades(0, 5))),
                   [](const std::string& c) {
                     // Five trades need 4 + 5 * 48 = 244 bytes.
                     for (const auto& e : TickRecorder::Entries()) EXPECT_LE(4 + e.ans.vTicks.size() * 48, c.size());
                     return TickRecorder::Entries().size();
                   },
                   nullptr, ""});
  forms.push_back({"push 136", 136, Contents(wire::TradeMultiPush(100600519, SomeTrades(100600519, 5))),
                   [](const std::string& c) {
                     // Records are 52 bytes in this push, so five trades need 4 + 5 * 52 = 264
                     // bytes.
                     for (const auto& e : TickRecorder::Entries()) EXPECT_LE(4 + e.ans.vTicks.size() * 52, c.size());
                     return TickRecorder::Entries().size();
                   },
                   nullptr, ""});
  return forms;
}

// The plain and extended names share a recorder, so an answer is counted whichever of the two it
// is delivered under.
void RegisterAll() {
  FlowRecorder::Register("stockMFlow");
  FlowRecorder::Register("stockMFlowEx");
  DayRecorder::Register("stockMFlowByDay");
  DayRecorder::Register("stockMFlowByDayEx");
  ChipRecorder::Register("getChip");
  NmxRecorder::Register("nmx");
  RankRecorder::Register("zhRank");
  TickRecorder::Register("tickData");
}

// Has to cover each recorder that RegisterAll uses. One left out would carry answers from body to
// body and spoil the counts that Send returns.
void ClearAll() {
  FlowRecorder::Entries().clear();
  DayRecorder::Entries().clear();
  ChipRecorder::Entries().clear();
  NmxRecorder::Entries().clear();
  RankRecorder::Entries().clear();
  TickRecorder::Entries().clear();
}

class MalformedAnswersTest : public ::testing::Test {
 protected:
  // The stub accepts requests for tick pages without a connection. The page cache is shared by the
  // whole process, so pages from an earlier test are dropped first.
  void SetUp() override {
    TickPageCache::Get().ClearForTesting();
    SetTickPageRequester([](int32_t, int32_t, int32_t) { return true; });
    RegisterAll();
  }
  void TearDown() override {
    SetTickPageRequester(nullptr);
    TickPageCache::Get().ClearForTesting();
  }
  // Dispatches the contents as a frame of the form's type; the number of answers it gave.
  static size_t Send(const Form& form, const std::string& contents) {
    // Clearing comes first so that the count belongs to this body alone. The recorders are read
    // right after the dispatch, which relies on the answers being delivered before DispatchPush
    // returns.
    ClearAll();
    data_center_testing::DispatchPush(form.type, contents);
    return form.answers(contents);
  }
  static std::string Valid(const Form& form) { return form.wrap ? form.wrap(form.plain) : form.contents; }
};

// The other tests rest on this one: a body that gave no answer even when whole would make every
// "dropped" check pass without testing anything.
TEST_F(MalformedAnswersTest, EveryValidBodyAnswersOnce) {
  for (const Form& form : Forms()) {
    SCOPED_TRACE(form.name);
    EXPECT_EQ(1u, Send(form, Valid(form)));
  }
}

TEST_F(MalformedAnswersTest, EveryShortBodyIsDropped) {
  for (const Form& form : Forms()) {
    SCOPED_TRACE(form.name);
    // The chip's data is cut before it is compressed; a cut compressed stream may lose only
    // its checksum and still inflate whole.
    const std::string valid = form.wrap ? form.plain : form.contents;
    // A command reply keeps its first 16 bytes, since the command word at offsets 12 to 15 selects
    // the decoder. Pushes need no such word, and wrap adds a full reply head itself, so those
    // start from nothing.
    const size_t keep_from = form.type == HQ_MSG_COMMAND && !form.wrap ? 16 : 0;
    // Stops one byte before the full length, because the whole body is valid. The chip's 72 bytes
    // give 72 cuts.
    for (size_t n = keep_from; n < valid.size(); ++n) {
      const std::string cut = valid.substr(0, n);
      // The send also runs for the forms skipped below, so the checks inside answers still apply
      // to them; only the number of answers is left open.
      const size_t answers = Send(form, form.wrap ? form.wrap(cut) : cut);
      // A cut inside the last trade record of a push leaves fewer records, not an overread.
      if (form.type == 130 || form.type == 136 || std::string(form.name) == "reply 501 stream") continue;
      EXPECT_EQ(0u, answers) << "cut at " << n;
      // One failing cut is enough for a form; longer cuts would probably repeat the same report.
      if (answers) break;
    }
  }
}

TEST_F(MalformedAnswersTest, CountsThatDoNotFitAreDropped) {
  // Each row overwrites one word of a valid body. For the rank replies offset 36 holds the item
  // count, 5 being one more than the four sent, and offset 40 the item size, where 63 and 111 are
  // one below the minimums of 64 and 112.
  struct Case {
    const char* form;
    size_t offset;  // of the count word in the contents
    int32_t value;
  } cases[] = {
      {"reply 99", 20, 4},          {"reply 99", 20, 0x7FFFFFFF}, {"reply 380", 20, -1},
      {"reply 61", 24, 501},        {"reply 61", 24, -1},         {"reply 61", 24, 6},
      {"reply 71 class 2007", 36, 5}, {"reply 71 class 2007", 36, -1},
      {"reply 71 class 2007", 40, 63}, {"reply 71 class 2016", 40, 111},
      {"reply 71 class 2016", 40, -112}, {"reply 71 class 2016", 36, 0x7FFFFFFF},
      {"reply 98", 20, 2},
  };
  const std::vector<Form> forms = Forms();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.form << " @" << c.offset << " = " << c.value);
    const Form* form = nullptr;
    for (const Form& f : forms)
      if (std::string(f.name) == c.form) form = &f;
    // Forms are found by name, and a row naming none of them stops the test here before the
    // pointer is used.
    ASSERT_NE(nullptr, form);
    // Works on a copy, so the rows do not add up: several of them start from the same form.
    std::string contents = form->contents;
    netfw::frame::PutInt32Le(&contents[c.offset], c.value);
    EXPECT_EQ(0u, Send(*form, contents));
  }
  // A chip whose count claims more levels than it holds, or a negative count.
  const Form& chip = forms[5];
  // Guards the fixed index above against a change in the order of Forms.
  ASSERT_STREQ("reply 501 inflated data", chip.name);
  // Four levels would need 84 bytes where 72 are present. 0x7FFFFFFF levels of 12 bytes come to
  // -12 in 32-bit arithmetic, which a careless length check would accept. The last body stops one
  // byte short of the 36-byte head.
  for (auto plain : {ChipPlain(4, 3), ChipPlain(-1, 3), ChipPlain(0x7FFFFFFF, 3), ChipPlain(3, 3).substr(0, 35)}) {
    EXPECT_EQ(0u, Send(chip, chip.wrap(plain)));
  }
}

TEST_F(MalformedAnswersTest, SeededMutationsDecodeOrDropCleanly) {
  constexpr int kMutations = 10000;
  // Values at the edges of the integer range, small counts and numbers that some decoders treat
  // specially. The draw below uses a literal 10, so it has to change along with the length of this
  // list.
  const int32_t extremes[] = {0, 1, -1, 2, 500, 501, 0x7FFFFFFF, INT32_MIN, 900888001, 10300};
  for (const Form& form : Forms()) {
    SCOPED_TRACE(form.name);
    // Seeded again for each form, so adding or reordering forms leaves the mutations of the others
    // as they were.
    std::mt19937 rng(20261217);
    const std::string base = form.wrap ? form.plain : form.contents;
    size_t answered = 0;
    size_t dropped = 0;
    for (int i = 0; i < kMutations; ++i) {
      std::string m = base;
      const int kind = static_cast<int>(rng() % 3);
      if (kind == 0) {
        // The new length may be anything from 0 to the full size. At full size the body stays
        // valid.
        m.resize(rng() % (m.size() + 1));
      } else if (kind == 1) {
        // Replaces one to four bytes, possibly the same one twice or with the value it already
        // had.
        for (int k = 1 + static_cast<int>(rng() % 4); k > 0 && !m.empty(); --k)
          m[rng() % m.size()] = static_cast<char>(rng() & 0xFF);
      } else if (m.size() >= 4) {
        // Lands on a whole, 4-byte aligned word: 72 bytes give 18 choices, at offsets 0 to 68.
        // Bodies under 4 bytes are left alone.
        netfw::frame::PutInt32Le(&m[(rng() % (m.size() / 4)) * 4], extremes[rng() % 10]);
      }
      std::string contents = form.wrap ? form.wrap(m) : m;
      // Keep the command word, so that the reply reaches its decoder.
      if (form.type == HQ_MSG_COMMAND && contents.size() >= 16 && !form.wrap)
        std::memcpy(&contents[12], &form.contents[12], 4);
      if (Send(form, contents)) ++answered; else ++dropped;
    }
    // Both outcomes must occur. With no answers the mutations never got past the first checks, and
    // with no drops they did no damage worth testing.
    EXPECT_GT(answered, 0u);
    EXPECT_GT(dropped, 0u);
    // Pages stored by this form's replies would otherwise be there when the next form starts.
    TickPageCache::Get().ClearForTesting();
  }
}

}  // namespace
}  // namespace data_center::net

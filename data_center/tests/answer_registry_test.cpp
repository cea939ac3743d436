// The answer registry as the manager's door shows it: every kind in the registry's order,
// registered by its typed key or by its name, found both ways and reached through its key
// alone; names no kind has and callbacks of another kind refused with their lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/answers/answer_registry.h"
#include "data_center/datacenter_manager.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/structs/carried_answer_records.h"
#include "data_center/structs/chip_records.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/kline_records.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/rank_records.h"
#include "data_center/structs/registration_requests.h"
#include "data_center/structs/store_answer_records.h"
#include "data_center/structs/tick_records.h"
#include "data_center/tests/answer_kind_order.h"
#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

using data_center_testing::AnswerKindOrder;

std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// A callback of its own for each kind: it notes the kind's name.
template <class Kind, class Fn>
struct Recorder;
template <class Kind, class... Records>
struct Recorder<Kind, void(const Records&...)> {
  static void On(const Records&...) { Heard().push_back(Kind::kName); }
  static void Deliver() { net::DeliverAnswer<Kind>(Records()...); }
};
template <class Kind>
using RecorderOf = Recorder<Kind, typename Kind::Callback>;

// Registers the kind's recorder by key or by name and checks what each lookup then gives.
template <class Kind>
void RegisterAndFind(bool by_name, std::vector<std::string>* order) {
  SCOPED_TRACE(Kind::kName);
  DataCenterManager* m = DataCenterManager::GetInstance();
  typename Kind::Callback* on = &RecorderOf<Kind>::On;
  EXPECT_TRUE(by_name ? m->RegCallback(on, Kind::kName) : m->RegCallback(on, Kind()));
  EXPECT_EQ(on, m->GetCallback<Kind>());
  EXPECT_EQ(answers::AnswerCallback::Of<Kind>(on), m->GetCallback(Kind::kName));
  order->push_back(Kind::kName);
}

// Delivers a default answer through the kind's key: it must reach that kind's recorder alone.
template <class Kind>
void DeliverThroughKey() {
  Heard().clear();
  RecorderOf<Kind>::Deliver();
  EXPECT_EQ(std::vector<std::string>{Kind::kName}, Heard());
}

class AnswerRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { DataCenterManager::GetInstance()->ResetForTesting(); }
  // No recorder stays behind for a real decoder of a later test.
  void TearDown() override { DataCenterManager::GetInstance()->ResetForTesting(); }
};

TEST_F(AnswerRegistryTest, EveryKindInTheRegistryOrderByKeyAndByName) {
  std::vector<std::string> names(std::begin(answers::kKindNames), std::end(answers::kKindNames));
  EXPECT_EQ(AnswerKindOrder(), names);
  for (const bool by_name : {false, true}) {
    SCOPED_TRACE(by_name ? "by name" : "by key");
    DataCenterManager::GetInstance()->ResetForTesting();
    std::vector<std::string> order;
#define QRVL_REGISTER_KIND(name, Stem, ...) RegisterAndFind<answers::Stem>(by_name, &order);
    QRVL_ANSWER_KINDS(QRVL_REGISTER_KIND, QRVL_REGISTER_KIND, QRVL_ANSWER_SKIP)
#undef QRVL_REGISTER_KIND
    EXPECT_EQ(AnswerKindOrder(), order);
#define QRVL_DELIVER_KIND(name, Stem, ...) DeliverThroughKey<answers::Stem>();
    QRVL_ANSWER_KINDS(QRVL_DELIVER_KIND, QRVL_DELIVER_KIND, QRVL_ANSWER_SKIP)
#undef QRVL_DELIVER_KIND
  }
}

void OnStatus(const structs::NetStatus&) {}
void OnKLine(const structs::RegKLine_ans&, const structs::RegKLine_req&, const structs::ResultMsg&) {}

TEST_F(AnswerRegistryTest, NamesNoKindHasAndCallbacksOfAnotherKindAreRefused) {
  DataCenterManager* m = DataCenterManager::GetInstance();
  struct Case {
    const char* name;
    answers::AnswerCallback callback;
    const char* line;
  };
  const Case cases[] = {
      {"stockHQ", answers::AnswerCallback::Of<answers::RegKLine>(&OnKLine),
       "[DataCenterManager::RegCallback] unknown callback name:stockHQ"},
      {"regKLine ", answers::AnswerCallback::Of<answers::RegKLine>(&OnKLine),
       "[DataCenterManager::RegCallback] unknown callback name:regKLine "},
      // Same records as "regKLine", yet another kind: the twin keeps its own callback.
      {"regKLineOverlay", answers::AnswerCallback::Of<answers::RegKLine>(&OnKLine),
       "[DataCenterManager::RegCallback] callback of another kind,name:regKLineOverlay"},
      {"stockHq", answers::AnswerCallback::Of<answers::NetStatus>(&OnStatus),
       "[DataCenterManager::RegCallback] callback of another kind,name:stockHq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data_center_testing::LogLines log;
    EXPECT_FALSE(m->RegCallback(c.callback, c.name));
    EXPECT_EQ(1u, log.Count(c.line));
    EXPECT_EQ(nullptr, m->GetCallback(c.name));
  }
  // The name form checks a plain function against the named kind's type as it runs.
  data_center_testing::LogLines log;
  EXPECT_FALSE(m->RegCallback(&OnStatus, "stockHq"));
  EXPECT_EQ(1u, log.Count("[DataCenterManager::RegCallback] callback of another kind,name:stockHq"));
  EXPECT_EQ(nullptr, m->GetCallback<answers::StockHq>());
  EXPECT_TRUE(m->RegCallback(&OnKLine, "regKLineOverlay"));  // the twin's own type
  EXPECT_EQ(&OnKLine, m->GetCallback<answers::RegKLineOverlay>());
  EXPECT_EQ(nullptr, m->GetCallback<answers::RegKLine>());
}

}  // namespace
}  // namespace data_center

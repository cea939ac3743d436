// The stock-watching page's event store against a plain map of the same events: every event
// in key order, and those its filter accepts, as events come in order, come late (among the
// events already judged or after them), replace stored ones, the filter's answers change, and
// the store empties.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "panels/market/overview/watching/watching_events.h"

namespace market_overview {
namespace watching_events_test {
namespace {

using Event = WatchingEvents::Event;

Event MakeEvent(int64_t key, const std::string& code) {
  Event e;
  e.iSerial = static_cast<int32_t>(static_cast<uint32_t>(key));
  e.iSerial2 = static_cast<int32_t>(static_cast<uint64_t>(key) >> 32);
  e.shtMarket = 1;
  e.sCode = code;
  return e;
}

// The store under test and the model it must match.
class Checked {
 public:
  Checked() {
    events_.SetFilter([this](const Event& e) { return listed_.count(e.sCode) != 0; });
  }
  void Put(int64_t key, const std::string& code) {
    events_.Put(MakeEvent(key, code));
    model_[key] = code;
  }
  void List(std::set<std::string> codes) {
    listed_ = std::move(codes);
    events_.Refilter();
  }
  void Clear() {
    events_.Clear();
    model_.clear();
  }
  // "key:code" of each event, in the store's order.
  static std::vector<std::string> Texts(const std::vector<const Event*>& events) {
    std::vector<std::string> out;
    for (const Event* e : events) out.push_back(std::to_string(WatchingEvents::KeyOf(*e)) + ":" + e->sCode);
    return out;
  }
  std::vector<std::string> Model(bool kept_only) const {
    std::vector<std::string> out;
    for (const auto& entry : model_) {
      if (!kept_only || listed_.count(entry.second)) out.push_back(std::to_string(entry.first) + ":" + entry.second);
    }
    return out;
  }
  std::vector<std::string> All() const { return Texts(events_.All()); }
  std::vector<std::string> Kept() { return Texts(events_.Kept()); }
  int size() const { return events_.size(); }

 private:
  WatchingEvents events_;
  std::set<std::string> listed_{"A"};
  std::map<int64_t, std::string> model_;
};

TEST(WatchingEventsTest, EveryAndKeptEventsFollowTheirKeysAsEventsComeAndTheFilterChanges) {
  // p: put key and code; k: read the kept events (every stored one is judged); l: the listed
  // codes become |code|'s letters; c: clear.
  struct Op {
    char what;
    int64_t key;
    const char* code;
  };
  struct Case {
    const char* name;
    std::vector<Op> ops;
  };
  const Case cases[] = {
      {"in key order", {{'p', 1, "A"}, {'p', 2, "B"}, {'k', 0, ""}, {'p', 3, "A"}, {'p', 4, "A"}}},
      {"late among the judged", {{'p', 10, "A"}, {'p', 30, "B"}, {'k', 0, ""}, {'p', 20, "A"}, {'p', 5, "B"}}},
      {"late among the unjudged",
       {{'p', 10, "A"}, {'k', 0, ""}, {'p', 30, "A"}, {'p', 40, "B"}, {'p', 20, "A"}, {'p', 35, "A"}}},
      {"a replacement changes the verdict",
       {{'p', 1, "A"}, {'p', 2, "B"}, {'p', 3, "A"}, {'k', 0, ""}, {'p', 1, "B"}, {'p', 2, "A"}, {'k', 0, ""},
        {'p', 3, "A"}}},
      {"a replacement in the unjudged tail", {{'p', 1, "A"}, {'k', 0, ""}, {'p', 2, "A"}, {'p', 2, "B"}}},
      {"the second serial counts above the first",
       {{'p', 1LL << 32, "A"}, {'k', 0, ""}, {'p', 0xFFFFFFFFLL, "A"}, {'p', (1LL << 32) + 1, "A"}}},
      {"the filter changes",
       {{'p', 1, "A"}, {'p', 2, "B"}, {'k', 0, ""}, {'l', 0, "B"}, {'p', 3, "B"}, {'k', 0, ""}, {'l', 0, "AB"},
        {'p', 0, "A"}}},
      {"cleared", {{'p', 1, "A"}, {'k', 0, ""}, {'c', 0, ""}, {'p', 5, "B"}, {'p', 4, "A"}, {'k', 0, ""},
                   {'p', 3, "A"}}},
  };
  for (const Case& c : cases) {
    Checked store;
    for (size_t i = 0; i < c.ops.size(); ++i) {
      const Op& op = c.ops[i];
      if (op.what == 'p') store.Put(op.key, op.code);
      if (op.what == 'c') store.Clear();
      if (op.what == 'l') {
        std::set<std::string> codes;
        for (const char* p = op.code; *p; ++p) codes.insert(std::string(1, *p));
        store.List(codes);
      }
      if (op.what == 'k') {
        EXPECT_EQ(store.Model(true), store.Kept()) << c.name << ", step " << i;
      }
      EXPECT_EQ(store.Model(false), store.All()) << c.name << ", step " << i;
    }
    EXPECT_EQ(store.Model(true), store.Kept()) << c.name;
    EXPECT_EQ(static_cast<int>(store.Model(false).size()), store.size()) << c.name;
  }
}

TEST(WatchingEventsTest, ALongMixOfEventsMatchesThePlainMap) {
  // Mostly new events after the stored ones, as the feed sends them, with late ones,
  // replacements, filter changes and reads between them.
  std::mt19937 random(148);
  Checked store;
  int64_t next = 1000;
  for (int step = 0; step < 4000; ++step) {
    const int roll = static_cast<int>(random() % 100);
    const std::string code(1, static_cast<char>('A' + random() % 3));
    if (roll < 60) {
      store.Put(next += 1 + static_cast<int64_t>(random() % 3), code);
    } else if (roll < 80) {
      store.Put(static_cast<int64_t>(random() % static_cast<uint32_t>(next)), code);
    } else if (roll < 97) {
      ASSERT_EQ(store.Model(true), store.Kept()) << "step " << step;
    } else {
      store.List({std::string(1, static_cast<char>('A' + random() % 3))});
    }
  }
  EXPECT_EQ(store.Model(false), store.All());
  EXPECT_EQ(store.Model(true), store.Kept());
}

}  // namespace
}  // namespace watching_events_test
}  // namespace market_overview

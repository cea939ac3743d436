/*
 * Tests signals and holders through small listener classes that record what they receive: two
 * signals of one type, disconnection from either side, a slot that removes itself during emission,
 * and holders that die while another thread emits. Listeners keep received values as text in a
 * vector of their own, so a check compares exact strings such as "a1". The threaded test instead
 * counts through atomics that belong to the test and outlive its holders.
 */
#include "platform/sigslot/sigslot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Listener : sigslot::has_slots<> {
  // Disconnects while tag and seen still exist; the base destructor would do so only after both
  // were destroyed.
  ~Listener() override { disconnect_all(); }
  void OnInt(int v) { seen.push_back(tag + std::to_string(v)); }
  void OnText(const std::string& a, int b, const std::string& c) {
    seen.push_back(a + std::to_string(b) + c);
  }
  std::string tag;
  std::vector<std::string> seen;
};

TEST(SigslotTest, SlotsRunInConnectionOrderAndStopAfterTheHolderDies) {
  sigslot::signal1<int> signal;
  std::vector<std::string> log;
  Listener a;
  a.tag = "a";
  {
    Listener b;
    b.tag = "b";
    signal.connect(&a, &Listener::OnInt);
    signal.connect(&b, &Listener::OnInt);
    signal(1);
    EXPECT_EQ((std::vector<std::string>{"a1"}), a.seen);
    EXPECT_EQ((std::vector<std::string>{"b1"}), b.seen);
    EXPECT_EQ(2u, signal.size());
  }
  // Leaving the scope destroyed b, which took its connection with it, so only a receives 2 and the
  // size falls from 2 to 1.
  signal.emit(2);
  EXPECT_EQ((std::vector<std::string>{"a1", "a2"}), a.seen);
  EXPECT_EQ(1u, signal.size());
}

TEST(SigslotTest, TwoSignalsOfOneTypeStayApart) {
  sigslot::signal3<const std::string&, int, const std::string&> first, second;
  Listener x, y;
  first.connect(&x, &Listener::OnText);
  second.connect(&y, &Listener::OnText);
  first("k", 1, "z");
  EXPECT_EQ((std::vector<std::string>{"k1z"}), x.seen);
  EXPECT_TRUE(y.seen.empty());
}

TEST(SigslotTest, DisconnectAndSignalDeathReleaseTheHolder) {
  Listener a;
  sigslot::signal1<int> kept;
  {
    sigslot::signal1<int> gone;
    gone.connect(&a, &Listener::OnInt);
    kept.connect(&a, &Listener::OnInt);
    kept.disconnect(&a);
    kept(5);
    EXPECT_TRUE(a.seen.empty());
  }
  // The dead signal removed itself from the holder: disconnect_all touches nothing freed
  // (AddressSanitizer would catch it).
  a.disconnect_all();
  // A disconnected holder can connect again. The tag is empty here, so 6 is recorded as plain "6".
  kept.connect(&a, &Listener::OnInt);
  kept(6);
  EXPECT_EQ((std::vector<std::string>{"6"}), a.seen);
}

struct SelfRemover : sigslot::has_slots<> {
  explicit SelfRemover(sigslot::signal1<int>* s) : signal(s) {}
  void On(int) {
    ++calls;
    // Runs inside emit, which holds this connection's call lock on the same thread; the recursive
    // mutex lets it be taken again. The list copied by emit keeps the connection object alive
    // until the slot returns.
    signal->disconnect(this);
  }
  sigslot::signal1<int>* signal;
  int calls = 0;
};

TEST(SigslotTest, SlotMayDisconnectItselfWhileEmitting) {
  sigslot::signal1<int> signal;
  SelfRemover r(&signal);
  signal.connect(&r, &SelfRemover::On);
  signal(1);
  signal(2);
  EXPECT_EQ(1, r.calls);
  EXPECT_TRUE(signal.empty());
}

// A holder destroyed on one thread while another emits: its slot either finishes before the
// destructor returns or never starts; it never runs on a dead object.
struct Counting : sigslot::has_slots<> {
  ~Counting() override {
    // Must come before alive is cleared: in the other order a slot still running on the emitter
    // would read false and be counted as bad, though the holder still exists.
    disconnect_all();
    alive->store(false);
  }
  void On(int) {
    if (!alive->load()) bad->fetch_add(1);
    calls->fetch_add(1);
  }
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
  std::atomic<int>* bad = nullptr;
  std::atomic<int>* calls = nullptr;
};

TEST(SigslotTest, HoldersComeAndGoWhileAnotherThreadEmits) {
  sigslot::signal1<int> signal;
  std::atomic<int> bad{0}, calls{0};
  std::atomic<bool> stop{false};
  std::thread emitter([&] {
    while (!stop.load()) signal(1);
  });
  for (int i = 0; i < 2000; ++i) {
    auto c = std::make_unique<Counting>();
    c->bad = &bad;
    c->calls = &calls;
    signal.connect(c.get(), &Counting::On);
    // On odd rounds the emitter gets a chance to run between connecting and the destruction at the
    // end of the round.
    if (i % 2) std::this_thread::yield();
  }
  // Keep one connected until the emitter has used it at least once.
  Counting last;
  last.bad = &bad;
  last.calls = &calls;
  // Read before last connects, when every earlier holder is gone, so a rise in the count can only
  // come from last.
  const int before = calls.load();
  signal.connect(&last, &Counting::On);
  while (calls.load() == before) std::this_thread::yield();
  stop.store(true);
  emitter.join();
  EXPECT_EQ(0, bad.load());
  EXPECT_EQ(1u, signal.size());
}

}  // namespace

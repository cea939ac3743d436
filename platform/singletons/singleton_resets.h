// The one list of the process's singletons and of how a test puts each back to its state at
// process start. A singleton joins the list where it is defined, beside its GetInstance, with
// QRVL_SINGLETON_RESET; a test fixture calls SingletonResets::ResetAll() and so resets every
// singleton linked into the program, including ones added after the fixture was written. Use
// it for process-wide state that outlives a test (instances, caches, registrations); state
// owned by an object the test makes needs no entry.
//
// Order: the entries of a higher layer reset before those of a lower one (an application
// object lets go of the services before the services forget their state); within one layer by
// name. A reset must not rely on another entry of its own layer.
//
// A reset stops what the singleton started (threads, connections), drops what it registered or
// cached, and leaves it usable again: the next GetInstance works as at process start.
//
// Thread safety: joining happens during static initialisation. ResetAll and Names run on the
// test's thread while no other thread uses the singletons.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class ResetLayer : int {
  kApplication = 0,  // app/: adapters, managers, windows' services
  kService = 1,      // the quote service, the store, the web client
  kFramework = 2,    // base/, the network framework, the logs
  kPlatform = 3,     // platform/ stand-ins
};

class SingletonResets {
 public:
  using ResetFunction = void (*)();

  // Adds one entry; returns true so that it can initialise a static. Prefer the macro.
  static bool Join(const char* name, ResetLayer layer, ResetFunction reset);
  // Runs every reset in order (see above).
  static void ResetAll();
  // "layer:name" of every entry, in reset order.
  static std::vector<std::string> Names();
};

}  // namespace platform

#define QRVL_SINGLETON_RESET_CONCAT2(a, b) a##b
#define QRVL_SINGLETON_RESET_CONCAT(a, b) QRVL_SINGLETON_RESET_CONCAT2(a, b)
// At namespace scope in the .cpp that defines the singleton:
//   QRVL_SINGLETON_RESET("DataCenterManager", platform::ResetLayer::kService,
//                        [] { DataCenterManager::GetInstance()->ResetForTesting(); });
#define QRVL_SINGLETON_RESET(name, layer, reset)                                            \
  [[maybe_unused]] static const bool QRVL_SINGLETON_RESET_CONCAT(qrvl_singleton_reset_, __LINE__) = \
      ::platform::SingletonResets::Join(name, layer, reset)

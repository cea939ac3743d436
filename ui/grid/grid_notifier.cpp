/*
 * Wraps each row of a binding table in a heap handler that holds one name and replays the grid's
 * two event values into the sink.
 */
#include "ui/grid/grid_notifier.h"

namespace grid_notify {

namespace {

class Forwarder : public IHandler {
 public:
  // Keeps the name as a bare pointer, so the table's strings must outlive the handler.
  Forwarder(ISink& sink, const wchar_t* name) : sink_(sink), name_(name) {}
  void Invoke(INT_PTR first, INT_PTR second) override {
    sink_.SendGridNotify(name_, static_cast<WPARAM>(first), static_cast<LPARAM>(second));
  }
  void* BoundObject() const override { return &sink_; }
  bool HasFunction() const override { return true; }

 private:
  ISink& sink_;
  const wchar_t* name_;
};

}  // namespace

void Bind(GridCtrl& grid, ISink& sink, const Binding* bindings, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    auto* forwarder = new Forwarder(sink, bindings[i].name);
    // kPageScrolled equals kEventCount, one past the range tested below, so without this branch
    // its handler would be deleted.
    if (bindings[i].event == kPageScrolled) {
      grid.AddPageScrollHandler(forwarder);
    } else if (bindings[i].event >= 0 && bindings[i].event < GridCtrl::kEventCount) {
      grid.AddHandler(static_cast<GridCtrl::Event>(bindings[i].event), forwarder);
    } else {
      delete forwarder;
    }
  }
}

}  // namespace grid_notify

#include "webapi/web_signal_hubs.h"

namespace data_web_signal {

// Function-local statics: built once even under concurrent first calls, destroyed after main
// returns in the reverse order of their creation.
#define QRVL_DEFINE_HUB_GETTER(Hub) \
  Hub* Get##Hub() {                 \
    static Hub hub;                 \
    return &hub;                    \
  }

QRVL_DEFINE_HUB_GETTER(LoginSignalHub)
QRVL_DEFINE_HUB_GETTER(BannerSignalHub)
QRVL_DEFINE_HUB_GETTER(SimulatedTradeSignalHub)
QRVL_DEFINE_HUB_GETTER(FileResultSignalHub)
QRVL_DEFINE_HUB_GETTER(ZxgSignalHub)
QRVL_DEFINE_HUB_GETTER(LhbSignalHub)
QRVL_DEFINE_HUB_GETTER(StockSearchSignalHub)
QRVL_DEFINE_HUB_GETTER(DataSignalHub)

#undef QRVL_DEFINE_HUB_GETTER

}  // namespace data_web_signal

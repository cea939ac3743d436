#include "data_center/datacenter_signal.h"

namespace data_center {

DataCenterSignal* DataCenterSignal::GetInstance() {
  // Lives to the end of the process: slot holders destroyed during static destruction still
  // find their signals.
  static DataCenterSignal* hub = new DataCenterSignal();
  return hub;
}

}  // namespace data_center

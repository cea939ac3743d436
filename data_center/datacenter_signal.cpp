#include "data_center/datacenter_signal.h"

#include "data_center/market_store.h"

namespace data_center {

namespace {

void EmitBlockFilesReloaded(const ResultMsg& result) { DataCenterSignal::GetInstance()->BlockFilesReloaded(result); }

}  // namespace

DataCenterSignal::DataCenterSignal() { SetBlockFilesReloadedHook(&EmitBlockFilesReloaded); }

DataCenterSignal* DataCenterSignal::GetInstance() {
  // Lives to the end of the process: slot holders destroyed during static destruction still
  // find their signals.
  static DataCenterSignal* hub = new DataCenterSignal();
  return hub;
}

}  // namespace data_center

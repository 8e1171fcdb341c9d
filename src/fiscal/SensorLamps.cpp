/*
 * Maps status nibbles to the lamps of the sensors window, one per kSensorLamps entry, and tells
 * whether a model shows the cabinet lamp.
 */
#include "fiscal/SensorLamps.h"

#include "link/PrinterState.h"

namespace toolkr {

SensorLampStates sensorLamps(const StatusNibbles& status) {
    SensorLampStates lit{};
    for (std::size_t i = 0; i < kSensorLamps.size(); ++i) {
        const SensorLamp& lamp = kSensorLamps[i];
        // A lamp lights when its bit's state equals litWhenSet, so the check lamp lights with bit
        // 2 of nibble 5 clear.
        lit[i] = statusBitSet(status, lamp.nibble, lamp.bit) == lamp.litWhenSet;
    }
    return lit;
}

bool cabinetLampShown(int model) {
    return model != ModelKR11 && model != ModelKR2400;
}

}  // namespace toolkr

/*
 * Both ways of writing the port meet in Change, where watchers render under the old value.
 */
#include "pc/devices/system_control_port.h"

namespace pc {

void SystemControlPort::Out(uint16_t, uint8_t value) { Change(value); }

void SystemControlPort::SelectSoundSource(uint8_t source) {
  // Only bits 5 and 6 change: source 3 over 0x02 gives 0x62.
  Change(static_cast<uint8_t>((value_ & 0x9F) | (source & 3) << 5));
}

void SystemControlPort::Change(uint8_t value) {
  if (value == value_) return;
  for (SoundSource* watcher : watchers_) watcher->RenderUntil(clock_.Now());
  value_ = value;
}

}  // namespace pc

#include "sound/devices/sound_selection.h"

#include <string>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "services/hex_word.h"
#include "services/switches.h"
#include "sound/devices/adlib_driver.h"
#include "sound/devices/tandy_driver.h"
#include "sound/devices/voice_driver.h"
#include "sound/sound_backend.h"

namespace {

constexpr int DETECTION_DELAY_READS = 128;

void Choose(uint16_t device) { SelectSoundDevice(device, SOUND_DEVICES[device].defaultPort); }

// The port as a switch or the report writes it: three hexadecimal digits after `lead`.
std::string PortText(std::string_view lead, uint16_t port) { return std::string(lead) + HexWord(port).substr(1); }

}  // namespace

// The device and its port, the report on the console, the exit procedure.
void InitSound() {
  if (!ParseSoundSwitches()) {
    pc::WriteLn("Autodetecting Sound");
    if (DetectAdlib()) {
      Choose(SOUND_DEVICE_ADLIB);
    } else if (DetectTandySound()) {
      Choose(SOUND_DEVICE_TANDY);
    } else {
      Choose(SOUND_DEVICE_SPEAKER);
    }
  }
  ShowSoundCard();
  ReadySoundDevice();
}

SwitchedDevice SwitchedSoundDevice(const std::function<bool(std::string_view)>& given) {
  for (const uint16_t device : {SOUND_DEVICE_CMS, SOUND_DEVICE_TANDY, SOUND_DEVICE_SPEAKER}) {
    const SoundDeviceRecord& record = SOUND_DEVICES[device];
    const std::string word = "/" + std::string(record.switchWord);
    if (given(word)) return {device, record.defaultPort};
    for (uint16_t j = 0; j < record.portCount; ++j) {
      const auto port = static_cast<uint16_t>(record.firstPort + j * record.portStep);
      if (given(PortText(word + ":", port))) return {device, port};
    }
  }
  return {0, 0};
}

bool ParseSoundSwitches() {
  const SwitchedDevice switched = SwitchedSoundDevice(HasSwitch);
  if (switched.device == SOUND_DEVICE_NONE) return false;
  SelectSoundDevice(switched.device, switched.port);
  return true;
}

void ShowSoundCard() {
  pc::WriteLn("Sound Card: " + std::string(SOUND_DEVICES[SoundDevice()].displayName));
  pc::WriteLn(PortText("Base Port: 0x", soundPort));
}

bool DetectAdlib() {
  // The Adlib routines work on soundPort, so it has to be set before the probe; when the probe
  // fails, InitSound's next Choose replaces it.
  soundPort = SOUND_DEVICES[SOUND_DEVICE_ADLIB].defaultPort;
  AdlibWrite(0x04, 0x60);  // both timers masked and stopped
  AdlibWrite(0x04, 0x80);  // their flags reset
  if ((AdlibStatus() & 0xE0) != 0) {
    soundPort = 0;
    return false;
  }
  AdlibWrite(0x02, 0xFF);  // timer 1 one step from its end
  AdlibWrite(0x04, 0x21);  // timer 1 started, timer 2 masked
  for (int i = 0; i < DETECTION_DELAY_READS; ++i) AdlibStatus();
  // C0h is the chip's interrupt flag and timer 1's flag, with timer 2's clear. The same bits had
  // to be 0 before the timer ran, so a port that reads one constant value fails one of the two
  // tests.
  const bool found = (AdlibStatus() & 0xE0) == 0xC0;
  // The timer is stopped and its flags are reset before the result is returned, found or not.
  AdlibWrite(0x04, 0x60);
  AdlibWrite(0x04, 0x80);
  return found;
}

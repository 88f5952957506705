#include "sound/devices/voice_driver.h"

#include <array>

#include "pc/program_load.h"
#include "pc/runtime.h"
#include "sound/devices/adlib_driver.h"
#include "sound/devices/cms_driver.h"
#include "sound/devices/speaker_driver.h"
#include "sound/devices/tandy_driver.h"
#include "sound/sound_backend.h"

uint16_t soundPort = 0;

namespace {

// What the voices do on one device.
struct SoundDriver {
  // How many voices it sounds at once: a device of one sounds the voice set last with the highest priority.
  uint16_t voices;
  void (*start)();
  // A voice to `frequency` (Hz; 0 silent) at `volume` (0 to 15).
  void (*tone)(uint16_t voice, uint16_t frequency, uint16_t volume);
  void (*silence)();
  // What the device needs from the heap, taken when it has been chosen and given back at the exit.
  void (*take)();
  void (*giveBack)();
};

void Nothing() {}

// Indexed by device code; with none chosen the voices are only kept.
constexpr std::array<SoundDriver, 5> SOUND_DRIVERS{{
    {.voices = 3,
     .start = Nothing,
     .tone = [](uint16_t, uint16_t, uint16_t) {},
     .silence = Nothing,
     .take = Nothing,
     .giveBack = Nothing},
    {.voices = 1,
     .start = Nothing,
     .tone = [](uint16_t, uint16_t frequency, uint16_t) { SpeakerTone(frequency); },
     .silence = [] { SpeakerTone(0); },
     .take = Nothing,
     .giveBack = Nothing},
    {.voices = 3,
     .start = RouteTandySound,
     .tone = TandyTone,
     .silence = SilenceTandyTones,
     .take = Nothing,
     .giveBack = Nothing},
    {.voices = 3,
     .start = CmsReset,
     .tone = CmsTone,
     .silence = CmsReset,
     .take = AllocateCmsOctaveShadow,
     .giveBack = FreeCmsOctaveShadow},
    {.voices = 3,
     .start =
         [] {
           AdlibReset();
           LoadAdlibInstrument();
         },
     .tone = AdlibTone,
     .silence = SilenceAdlib,
     .take = Nothing,
     .giveBack = Nothing},
}};

uint16_t soundDevice = SOUND_DEVICE_NONE;
const SoundDriver* driver = &SOUND_DRIVERS[SOUND_DEVICE_NONE];
bool soundStarted = false;
pc::ExitProcedure savedExitLink = nullptr;

struct VoiceSlot {
  uint16_t frequency;
  uint16_t volume;
  uint16_t weight;  // the priority of the voice's last setting plus 1; 0 for a voice not yet set
};

std::array<VoiceSlot, 3> voiceSlots{};
const pc::ProgramVariables variables{soundDevice, driver, soundPort, soundStarted, savedExitLink, voiceSlots};

// The voice a device of one voice sounds: the slot set with the highest priority last, the lowest voice on a tie.
VoiceSlot Loudest() {
  VoiceSlot chosen{0, 0, 0};
  for (const VoiceSlot& slot : voiceSlots) {
    if (slot.weight > chosen.weight) chosen = slot;
  }
  return chosen;
}

void SoundExitHandler() {
  if (soundStarted) StopSound();
  driver->giveBack();
  pc::SetExitProc(savedExitLink);
}

}  // namespace

uint16_t SoundDevice() { return soundDevice; }

void SelectSoundDevice(uint16_t device, uint16_t port) {
  soundDevice = device;
  soundPort = port;
  driver = &SOUND_DRIVERS.at(device);
}

void ReadySoundDevice() {
  driver->take();
  savedExitLink = pc::ExitProc();
  pc::SetExitProc(SoundExitHandler);
}

void SetVoice(uint16_t voice, uint16_t frequency, uint16_t volume, uint16_t priority) {
  voiceSlots[voice % 3] = {frequency, volume, static_cast<uint16_t>(priority + 1)};
  if (driver->voices == 1) {
    const VoiceSlot loudest = Loudest();
    driver->tone(0, loudest.frequency, loudest.volume);
  } else {
    driver->tone(voice, frequency, volume);
  }
}

void SilenceAllVoices() {
  for (uint16_t voice = 0; voice < 3; ++voice) SetVoice(voice, 0, 0, 0);
}

uint16_t VoiceFrequency(uint16_t voice) { return voiceSlots[voice % 3].frequency; }

bool OnPcSpeaker() { return soundDevice == SOUND_DEVICE_SPEAKER; }

void StartSound() {
  for (VoiceSlot& slot : voiceSlots) slot.weight = 0;
  driver->start();
  soundStarted = true;
}

void StopSound() {
  driver->silence();
  soundStarted = false;
}

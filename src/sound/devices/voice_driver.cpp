#include "sound/devices/voice_driver.h"

#include <array>

#include "pc/program_load.h"
#include "pc/runtime.h"
#include "sound/devices/adlib_driver.h"
#include "sound/devices/cms_driver.h"
#include "sound/devices/speaker_driver.h"
#include "sound/devices/tandy_driver.h"
#include "sound/sound_backend.h"

uint16_t soundDevice = 0;
uint16_t soundPort = 0;

namespace {

bool soundStarted = false;
pc::ExitProcedure savedExitLink = nullptr;

struct VoiceSlot {
  uint16_t frequency;
  uint16_t weight;  // the priority of the voice's last setting plus 1; 0 for a voice not yet set
};

std::array<VoiceSlot, 3> voiceSlots{};
const pc::ProgramVariables variables{soundDevice, soundPort, soundStarted, savedExitLink, voiceSlots};

// The speaker has one voice: the slot set with the highest priority last has it, the lowest voice on a tie.
uint16_t SpeakerFrequency() {
  uint16_t chosen = 0;
  uint16_t weight = 0;
  for (const VoiceSlot& slot : voiceSlots) {
    if (slot.weight > weight) {
      weight = slot.weight;
      chosen = slot.frequency;
    }
  }
  return chosen;
}

void SoundExitHandler() {
  if (soundStarted) StopSound();
  if (soundDevice == SOUND_DEVICE_CMS) FreeCmsOctaveShadow();
  pc::SetExitProc(savedExitLink);
}

}  // namespace

void InstallSoundExitHandler() {
  savedExitLink = pc::ExitProc();
  pc::SetExitProc(SoundExitHandler);
}

void SetVoice(uint16_t voice, uint16_t frequency, uint16_t volume, uint16_t priority) {
  voiceSlots[voice % 3] = {frequency, static_cast<uint16_t>(priority + 1)};
  switch (soundDevice) {
    case SOUND_DEVICE_SPEAKER:
      SpeakerTone(SpeakerFrequency());
      break;
    case SOUND_DEVICE_TANDY:
      TandyTone(voice, frequency, volume);
      break;
    case SOUND_DEVICE_CMS:
      CmsTone(voice, frequency, volume);
      break;
    case SOUND_DEVICE_ADLIB:
      AdlibTone(voice, frequency, volume);
      break;
    default:
      break;
  }
}

void SilenceAllVoices() {
  for (uint16_t voice = 0; voice < 3; ++voice) SetVoice(voice, 0, 0, 0);
}

uint16_t VoiceFrequency(uint16_t voice) { return voiceSlots[voice % 3].frequency; }

bool OnPcSpeaker() { return soundDevice == SOUND_DEVICE_SPEAKER; }

void StartSound() {
  for (VoiceSlot& slot : voiceSlots) slot.weight = 0;
  switch (soundDevice) {
    case SOUND_DEVICE_TANDY:
      RouteTandySound();
      break;
    case SOUND_DEVICE_CMS:
      CmsReset();
      break;
    case SOUND_DEVICE_ADLIB:
      AdlibReset();
      LoadAdlibInstrument();
      break;
    default:
      break;
  }
  soundStarted = true;
}

void StopSound() {
  switch (soundDevice) {
    case SOUND_DEVICE_SPEAKER:
      SpeakerTone(0);
      break;
    case SOUND_DEVICE_TANDY:
      SilenceTandyTones();
      break;
    case SOUND_DEVICE_CMS:
      CmsReset();
      break;
    case SOUND_DEVICE_ADLIB:
      SilenceAdlib();
      break;
    default:
      break;
  }
  soundStarted = false;
}

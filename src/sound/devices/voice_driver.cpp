// The voices on the sound device chosen at start-up.

#include <array>

#include "pc/program_load.h"
#include "sound/voices.h"

uint16_t soundDevice = 0;

namespace {

bool soundStarted = false;

struct VoiceSlot {
  uint16_t frequency;
  uint16_t weight;  // the priority of the voice's last setting plus 1; 0 for a voice not yet set
};

std::array<VoiceSlot, 3> voiceSlots{};
const pc::ProgramVariables variables{soundDevice, soundStarted, voiceSlots};

}  // namespace

void SetVoice(uint16_t voice, uint16_t frequency, uint16_t, uint16_t priority) {
  voiceSlots[voice % 3] = {frequency, static_cast<uint16_t>(priority + 1)};
}

void SilenceAllVoices() {
  for (uint16_t voice = 0; voice < 3; ++voice) SetVoice(voice, 0, 0, 0);
}

uint16_t VoiceFrequency(uint16_t voice) { return voiceSlots[voice % 3].frequency; }

void StartSound() {
  for (VoiceSlot& slot : voiceSlots) slot.weight = 0;
  soundStarted = true;
}

void StopSound() { soundStarted = false; }

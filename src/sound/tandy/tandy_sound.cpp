// The Tandy edition's sound: the three tone channels of the Tandy 1000 and PCjr sound chip, and nothing else.
// All three voices sound at once, so priorities mean nothing here.

#include "pc/program_load.h"
#include "pc/runtime.h"
#include "sound/devices/tandy_driver.h"
#include "sound/sound_backend.h"

namespace {

bool soundStarted = false;
pc::ExitProcedure savedExitLink = nullptr;
const pc::ProgramVariables variables{soundStarted, savedExitLink};

void SoundExitHandler() {
  if (soundStarted) StopSound();
  pc::SetExitProc(savedExitLink);
}

}  // namespace

// Refuses a machine without the chip.
void InitSound() {
  soundStarted = false;
  if (!DetectTandySound()) {
    pc::WriteLn("This program requires Tandy or PC Jr. Sound");
    pc::Halt(0);
  }
  // The handler puts this link back when it runs; a second InitSound would overwrite it with the
  // handler itself.
  savedExitLink = pc::ExitProc();
  pc::SetExitProc(SoundExitHandler);
}

void SetVoice(uint16_t voice, uint16_t frequency, uint16_t volume, uint16_t /*priority*/) {
  TandyTone(voice, frequency, volume);
}

void SilenceAllVoices() {
  // Frequency 0 makes TandyTone write attenuation 15, which is silence whatever the volume.
  for (uint16_t voice = 0; voice < 3; ++voice) SetVoice(voice, 0, 0, 0);
}

void StartSound() {
  RouteTandySound();
  soundStarted = true;
  SilenceAllVoices();
}

void StopSound() {
  SilenceAllVoices();
  SilenceTandyTones();
  soundStarted = false;
}

bool OnPcSpeaker() { return false; }

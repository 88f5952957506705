/*
 * Flips the sound flag; switching off also silences the voices, which would otherwise keep
 * sounding until set again.
 */
#include "sound/sound_toggle.h"

#include "sound/sound_backend.h"
#include "state/game_state.h"
#include "video/screen_parts.h"

void ToggleSoundOnKey(uint8_t key) {
  if (key != 'o' && key != 'O') return;
  if (gameState.soundOn) SilenceAllVoices();
  gameState.soundOn = !gameState.soundOn;
  DrawSoundLabel();
}

/*
 * Starts the general edition's modules before handing control to the shared program body, and
 * separately turns the sound switches among the given words into the device the host is asked for.
 */
#include "editions/zuba_program.h"

#include <algorithm>

#include "services/joystick.h"
#include "services/switches.h"
#include "services/timer.h"
#include "shell/front_end.h"
#include "shell/program.h"
#include "sound/devices/sound_device.h"
#include "sound/devices/sound_selection.h"
#include "sound/sound_backend.h"
#include "video/video_backend.h"

namespace {

constexpr Banner BANNER{"zuba " ZUBA_VERSION, "A maze chase in sixteen colours for the IBM PC and compatibles"};

}  // namespace

void ZubaProgram() {
  InitJoystickPort();
  InitTimer();
  InitSound();
  InitVideo();
  ProgramBody(BANNER, PlayOnScreen);
}

host::SoundAsked ZubaSoundSwitches(std::span<const std::string_view> words) {
  // Matches a text against the whole list, so neither a switch's position nor its repetition
  // changes the answer.
  const auto given = [words](std::string_view text) {
    return std::any_of(words.begin(), words.end(), [text](std::string_view word) { return IsSwitch(word, text); });
  };
  using Device = host::SoundAsked::Device;
  const SwitchedDevice switched = SwitchedSoundDevice(given);
  // A speaker, Tandy or CMS result returns from here, so it wins over an "/adlib" given beside it.
  switch (switched.device) {
    case SOUND_DEVICE_SPEAKER:
      return {.device = Device::speaker};
    case SOUND_DEVICE_TANDY:
      return {.device = Device::tandyChip};
    case SOUND_DEVICE_CMS:
      // The port comes from the switch's own result, unlike the Adlib's below, which is the
      // table's default.
      return {.device = Device::card, .card = {pc::SoundCard::Kind::cms, switched.port}};
    default:
      break;
  }
  // No switch chooses the Adlib, which is looked for first; a player who gives "/adlib" asks for it all the same.
  if (given("/adlib")) {
    return {.device = Device::card,
            .card = {pc::SoundCard::Kind::adlib, SOUND_DEVICES[SOUND_DEVICE_ADLIB].defaultPort}};
  }
  return {};
}

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

// The general edition's choice of its one sound device: a switch may force one, otherwise the Adlib, then the
// Tandy/PCjr chip are probed for, and the PC speaker is what is left.

struct SoundDeviceRecord {
  std::string_view switchWord;
  std::string_view displayName;
  uint16_t firstPort;  // the ports a switch may name: portCount of them, portStep apart
  uint16_t portCount;
  uint16_t portStep;
  uint16_t defaultPort;
};

// Indexed by device code. Only rows 1 to 4 are ever chosen.
inline constexpr std::array<SoundDeviceRecord, 7> SOUND_DEVICES{{
    {"auto", "None/AutoDetect", 0, 0, 0, 0},
    {"speaker", "PC Speaker", 0, 0, 0, 0x61},
    {"tandysound", "Tandy/PCJr", 0, 0, 0, 0xC0},
    {"cms", "CMS/Creative Game Blaster", 0x210, 6, 0x10, 0x220},
    {"adlib", "Adlib", 0, 0, 0, 0x388},
    {"gm", "General Midi", 0x300, 5, 0x10, 0x330},
    {"mt32", "Roland MT32/SC100", 0x300, 5, 0x10, 0x330},
}};

// The device and its port that the sound switches choose, device 0 when none does; `given` tells whether a
// switch is on the command line. The host asks it too, of the words it is about to hand the program.
struct SwitchedDevice {
  uint16_t device;
  uint16_t port;
};
SwitchedDevice SwitchedSoundDevice(const std::function<bool(std::string_view)>& given);

// True when a switch chose the device.
bool ParseSoundSwitches();
void ShowSoundCard();
bool DetectAdlib();

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editions/zuba_program.h"
#include "editions/zubatandy_program.h"
#include "pc/profile.h"

// The whole program of an edition, run headless on a directory of the game's good data files in which one file
// holds the bytes under test, with scripted keys and the fast clock so that nothing waits for a person.
namespace fuzz {

// An edition and the machine it runs on. A target links the one it names.
struct Edition {
  void (*program)();
  pc::Profile machine;
};
inline constexpr Edition GENERAL_EDITION{ZubaProgram, pc::Profile::vga};
// Its own machine, where its pictures go through the conversion of the data files and its own screen.
inline constexpr Edition TANDY_EDITION{ZubaTandyProgram, pc::Profile::tandy1000};

// The files of the game's directory that the program reads.
inline constexpr std::string_view MAP_DAT = "MAP.DAT";
inline constexpr std::string_view MAPTILES_DAT = "MAPTILES.DAT";
inline constexpr std::string_view SPRITES_DAT = "SPRITES.DAT";
inline constexpr std::string_view FONTS_FNT = "FONTS.FNT";
inline constexpr std::string_view TEXTS_TDT = "TEXTS.TDT";
inline constexpr std::string_view SCORES_DAT = "SCORES.DAT";

// How a run ended. A run-time error is an ending like any other; a program still running long after the
// script's last key waits for something that never comes.
enum class Ending { ended, hung };

// Runs the edition's program with `file` holding `content`: start-up, the title screen, a short game steered by the
// cursor keys, initials, the title again, shut-down with the save of the table, and the closing text. For
// TEXTS.TDT also the help (/?) and the start on too little heap, which show the other sections.
Ending RunGameWith(const Edition& edition, std::string_view file, std::span<const uint8_t> content);

// Reads `script` as --keys does and checks what comes back, keys in time order or a reason for the user:
// answers what is wrong, nothing when all is well.
std::string KeyScriptFault(std::string_view script);
// The same for a script file, a recording with its facts or any other.
std::string ScriptFileFault(std::string_view text);

// Reads `text` as the settings file and checks what comes back, host options that are settings or one line for
// the user that names the file and the line: answers what is wrong, nothing when all is well.
std::string SettingsFault(std::string_view text);

}  // namespace fuzz

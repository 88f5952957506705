#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/color_mode.h"
#include "host/key_script.h"
#include "host/look.h"
#include "host/user_text.h"
#include "host/volume.h"
#include "pc/clock.h"
#include "pc/devices/sound_devices.h"
#include "pc/profile.h"

namespace host {

// Whether the game port has a joystick: the one the script moves, or none at all.
enum class Joystick { automatic, none };

// How the game is shown: in a window, in the terminal, not at all, or the first of these that can be had.
enum class Video { automatic, sdl, terminal, none };

// Where the sound plays: on SDL's audio device, nowhere, or on the device where the game is shown on the real
// clock and one opens.
enum class Audio { automatic, sdl, none };

// The picture at an emulated time, saved as a PNG file.
struct Screenshot {
  uint64_t timeMs;
  std::filesystem::path file;
  bool operator==(const Screenshot&) const = default;
};

// What the host options say. The command line's words that start with "/" are the game's own switches, which go
// into `switches`.
struct Options {
  Video video = Video::automatic;
  std::optional<ColorMode> colors;     // unset: what the terminal says it offers
  std::optional<pc::ClockMode> clock;  // unset: real when something is shown or --audio=sdl, else fast
  Audio audio = Audio::automatic;
  int volume = Volume::kLoudest;                    // of the sound, 0 to 100
  std::filesystem::path wav;                        // empty: no recording of the sound
  std::optional<std::vector<pc::SoundCard>> cards;  // unset: the machine's own
  std::filesystem::path directory;  // the one folder of --dir; empty: the default GameFolders
  uint32_t heapSize = 26624;
  std::optional<pc::Profile> machine;  // unset: the edition's own
  std::optional<pc::Profile> adapter;  // the display card of that machine; unset: the machine's own
  std::vector<ScriptedKey> keys;       // in time order
  std::vector<ScriptedStick> sticks;   // in time order
  // What the recording that --keys=@FILE replays was recorded with; empty for any other script. The player's
  // own keys and sticks are not given to the game while it replays.
  std::vector<RecordedFact> recordedWith;
  std::filesystem::path keysFile;  // the file of --keys=@FILE
  Recording recording = Recording::none;  // what that file is as a recording
  std::string recordingDamage;            // for a damaged one, what is wrong with it
  bool replayCut = false;                 // a recording cut short plays up to its last whole line
  std::filesystem::path record;    // empty: no recording of the game's input
  Joystick joystick = Joystick::automatic;
  std::optional<uint64_t> quitAtUs;  // by --quit-after, or by the script's QUIT: the earlier
  std::vector<Screenshot> screenshots;  // in the order given
  std::filesystem::path trace;          // empty: no trace
  std::optional<int> scale;             // the window's size in 640 by 480s; unset: four fifths of the screen
  Look look = Look::sharp;              // how the window shows the picture
  bool fullscreen = false;              // the window starts in full screen
  bool pauseOnFocusLoss = true;         // the window pauses the game while it does not have the focus
  bool help = false;
  bool version = false;
  // The game's own switches, each a word of its command line: the settings file's, and the command line's, which
  // go over them (GameCommandTail hands them over together).
  std::vector<std::string> settingsSwitches;
  std::vector<std::string> switches;
};

struct ParseResult {
  Options options;
  std::string error;  // one line for the user when the command line is not right; empty when it is
};

// The host options of the command line, over `settings`, those of the settings file: a value given in both is the
// command line's, and screenshots add up. The file's switches become `settingsSwitches`, which the command line's
// --switches replaces; the switches of the command line's own words add to them. A word that is neither a host
// option (nor -h, -? or -v, which are --help and --version) nor a switch is refused.
ParseResult ParseCommandLine(std::span<const std::string_view> arguments, Options settings = {});

// Puts one host option into `options`, the command line's and the settings file's alike: `option` is written as
// "heap=9999" or "fullscreen", after `dashes` ("--" on the command line, nothing in the settings file). Answers
// the line for the user when it is not right, which begins with `shown`, what the user wrote, quoted.
std::string TakeHostOption(std::string_view option, std::string_view dashes, std::string_view shown,
                           Options& options);

// The largest --scale.
inline constexpr int kLargestScale = 16;

// The two folders of the DOS current directory: the user's, where every file the program makes or writes goes
// and where a file wins over the data folder's, laid over the folder of the game's data files (none when empty).
struct GameFolders {
  std::filesystem::path user{};
  std::filesystem::path data{};
  bool operator==(const GameFolders&) const = default;
};

// The files of the game directory that the program knows by name: its table of high scores, which it reads and
// writes, and its data files, which it only reads.
inline constexpr std::string_view kScoresFile = "SCORES.DAT";
inline constexpr std::array<std::string_view, 6> kGameFiles{kScoresFile,   "MAP.DAT",   "MAPTILES.DAT",
                                                            "SPRITES.DAT", "FONTS.FNT", "TEXTS.TDT"};

// The player's folder: "zuba" in XDG_DATA_HOME (`dataHome`, taken when it is an absolute path), else in
// `home`/.local/share when `home` is an absolute path to a folder that is there (not the /nonexistent of a system
// user's account, nor a folder of the working directory); none when neither gives one.
std::optional<std::filesystem::path> PlayersFolder(std::string_view dataHome, std::string_view home);

// The folders of a run without --dir. The user's is the player's folder, else the working directory. The data
// folder is the installed one that lies where the package puts it beside `program` (the path of the executable),
// else the build's beside it.
GameFolders DefaultGameFolders(const std::filesystem::path& program, std::string_view dataHome,
                               std::string_view home);

// The sound cards as --cards names them: "adlib,cms:220", or "none".
std::string CardsName(const std::vector<pc::SoundCard>& cards);

// The names of the host options ("--video", ...), in the order --help lists them.
std::vector<std::string_view> HostOptionNames();

// The text of --help, which names the settings file (none when empty).
std::string HostHelp(std::string_view program, const std::filesystem::path& settingsFile);

}  // namespace host

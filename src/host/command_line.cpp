/*
 * Turns the words of a command line into Options by way of one table, whose rows hold an option's
 * name, value form, help text and setter. ParseCommandLine gives each argument to TakeArgument,
 * which sends host options to TakeHostOption and the rest to TakeSwitches. TakeHostOption finds
 * the row, checks that a value is there when one is wanted, and calls the setter. Errors travel
 * back as text for the user, an empty string meaning success. The help and the list of names are
 * made from the same table. The remaining functions choose the default folders and name sound
 * cards.
 */
#include "host/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "host/key_codes.h"
#include "host/user_text.h"

namespace host {
namespace {

constexpr uint32_t kMaxHeap = 655360;

// Names match exactly; nullopt leaves the wording of the refusal to the setter of --video.
std::optional<Video> VideoNamed(std::string_view name) {
  if (name == "auto") return Video::automatic;
  if (name == "sdl") return Video::sdl;
  if (name == "terminal") return Video::terminal;
  if (name == "none") return Video::none;
  return std::nullopt;
}

// A file to be made or replaced, in a folder that is there: "name" is in the working directory.
bool InAFolderThatExists(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  std::error_code error;
  // With an error code the test answers false instead of throwing, so a folder that cannot be
  // looked at is refused like one that is not there. Whether the file itself can be written is not
  // tested here.
  return folder.empty() || std::filesystem::is_directory(folder, error);
}

// The sound cards as --cards names them: an Adlib only ever sits at 388h, a CMS where its jumpers put it.
struct NamedCard {
  std::string_view name;
  pc::SoundCard card;
};
constexpr pc::SoundCard Adlib{pc::SoundCard::Kind::adlib, 0x388};
constexpr pc::SoundCard CmsAt(uint16_t port) { return {pc::SoundCard::Kind::cms, port}; }
// Two names can stand for the same card, as adlib and adlib:388 do, and cms and cms:220. The order
// of the rows counts for CardsName, which takes the first that fits: adlib has to come before
// adlib:388 to be the name shown.
constexpr std::array kNamedCards{
    NamedCard{"adlib", Adlib},           NamedCard{"adlib:388", Adlib},       NamedCard{"cms", CmsAt(0x220)},
    NamedCard{"cms:210", CmsAt(0x210)}, NamedCard{"cms:220", CmsAt(0x220)}, NamedCard{"cms:230", CmsAt(0x230)},
    NamedCard{"cms:240", CmsAt(0x240)}, NamedCard{"cms:250", CmsAt(0x250)}, NamedCard{"cms:260", CmsAt(0x260)},
};

// "none", or the cards of a comma-separated list, each at most once.
std::optional<std::vector<pc::SoundCard>> CardsNamed(std::string_view list) {
  std::vector<pc::SoundCard> cards;
  // An empty list is a good answer, no cards at all, and differs from nullopt, with which the list
  // is refused.
  if (list == "none") return cards;
  // The loop also runs with `at` at the very end of the list, so an empty name after a last comma
  // is looked up too and refused. In "adlib," the first name ends at 5, `at` becomes 6, which is
  // the size, and the name there is empty. After a proper last name `at` is one past the size and
  // the loop ends.
  for (size_t at = 0; at <= list.size();) {
    const size_t end = std::min(list.find(',', at), list.size());
    const std::string_view name = list.substr(at, end - at);
    const auto named = std::find_if(kNamedCards.begin(), kNamedCards.end(),
                                    [name](const NamedCard& card) { return card.name == name; });
    // Doubles are found by the card and not by its name: "cms,cms:220" is refused, as both are the
    // CMS at 220h, while "cms:220,cms:240" is two cards and passes.
    if (named == kNamedCards.end() || std::find(cards.begin(), cards.end(), named->card) != cards.end()) {
      return std::nullopt;
    }
    cards.push_back(named->card);
    at = end + 1;
  }
  return cards;
}

bool EndsWithPng(std::string_view file) {
  // A file called just ".png" is refused too, as there has to be a name before the suffix.
  if (file.size() <= 4) return false;
  const std::string_view suffix = file.substr(file.size() - 4);
  constexpr std::string_view kPng = ".png";
  // Setting bit 0x20 makes an ASCII capital small, so ".PNG" passes as well; the dot has that bit
  // already and stays as it is.
  return std::equal(suffix.begin(), suffix.end(), kPng.begin(), kPng.end(),
                    [](char c, char p) { return (c | 0x20) == p; });
}

// The line holds at least the colon, so a refusal can never be taken for the empty string that
// means success.
std::string Refuse(std::string_view argument, std::string_view why) {
  return Quoted(argument) + ": " + std::string(why);
}

// "@FILE" names a script file, "@500 ENTER" is a script that starts with a time: a file whose name starts with
// a digit is "@./500".
bool ScriptFileNamed(std::string_view value) {
  // A lone "@", and an "@" with a blank after it, are left to the script parser. "@keys.txt" is a
  // file, and the setter of --keys drops the "@" before it opens it.
  return value.size() > 1 && value[0] == '@' && (value[1] < '0' || value[1] > '9') && value[1] != ' ' &&
         value[1] != '\t';
}

// The game is asked to end at the earliest time that --quit-after or the script's QUIT gives.
void TakeQuit(uint64_t us, Options& options) { options.quitAtUs = std::min(options.quitAtUs.value_or(us), us); }

// A file of the host's own that the run is to make: `file` is set when `value` names one, else the answer is
// the line for the user.
std::string TakeFile(std::string_view argument, std::string_view value, std::string_view form,
                     std::filesystem::path& file) {
  // The empty value needs its own test: its parent folder is empty too, which InAFolderThatExists
  // takes for the working directory.
  if (value.empty() || !InAFolderThatExists(value)) {
    return Refuse(argument, "a file in a directory that exists: " + std::string(form));
  }
  file = value;
  return {};
}

// Puts the game's switches among the words of `words` after those taken before, up to the first word that is no
// switch, which it answers.
std::optional<std::string_view> TakeSwitches(std::string_view words, Options& options) {
  // Switches before the stray word are in the options already when it is answered: "/joy fast"
  // adds /joy and answers "fast". The callers turn the answer into a refusal, which ends the
  // parsing.
  for (const std::string_view word : Words(words)) {
    if (!word.starts_with('/')) return word;
    options.switches.emplace_back(word);
  }
  return std::nullopt;
}

// A machine named by its --machine name, into `profile`; the line for the user when there is none of that name.
std::string TakeProfile(std::string_view argument, std::string_view value, std::string_view what,
                        std::optional<pc::Profile>& profile) {
  // The profile is empty after an unknown name, whatever it held before, so the caller has to heed
  // the line that comes back. The names in that line are read from the profiles themselves, and a
  // new one appears there without a change here.
  profile = pc::ProfileNamed(value);
  if (profile) return {};
  std::string names;
  for (const pc::ProfileInfo& info : pc::AllProfiles()) names += (names.empty() ? "" : ", ") + std::string(info.name);
  return Refuse(argument, std::string(what) + " is one of " + names);
}

// A host option: its name, the form of its value (empty when it takes none), its line in --help, and how its
// value goes into the options. `set` answers the line for the user when the value is not right, else nothing.
struct HostOption {
  // Written with its two dashes, as HelpRows prints it and HostOptionNames gives it out.
  // TakeHostOption cuts the first two characters off for its lookup, so a name without the dashes
  // would not be found.
  std::string_view name;
  std::string_view form;
  // HelpRows breaks this text into words and wraps it anew, so where the string literals are split
  // does not show in --help.
  std::string_view help;
  // A plain function pointer, so the lambdas in the table cannot capture anything: what they need
  // comes in through the parameters. `argument` is only there for the refusal, and `value` is
  // empty for an option that takes none.
  std::string (*set)(std::string_view argument, std::string_view value, Options& options);
};

// Every host option, in the order --help lists them: a new option is one more row.
constexpr std::array kHostOptions{
    HostOption{"--video", "auto|sdl|terminal|none",
               "how the game is shown: in a window, in the terminal, or not at all (for tests); auto takes a "
               "window where there is a display, else the terminal",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 const auto video = VideoNamed(value);
                 if (!video) return Refuse(argument, "the video host is auto, sdl, terminal or none");
                 options.video = *video;
                 return {};
               }},
    HostOption{"--colors", "truecolor|256|16", "the colours the terminal is asked for (default: what it says it has)",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 options.colors = ColorModeNamed(value);
                 if (!options.colors) return Refuse(argument, "the colours are truecolor, 256 or 16");
                 return {};
               }},
    HostOption{"--clock", "real|fast", "real time, or as fast as possible (the default when nothing is shown)",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 if (value != "real" && value != "fast") return Refuse(argument, "the clock is real or fast");
                 options.clock = value == "real" ? pc::ClockMode::real : pc::ClockMode::fast;
                 return {};
               }},
    HostOption{"--audio", "auto|sdl|none",
               "where the sound plays: sdl on the audio device (and the clock is real by default), none "
               "nowhere; auto on the device where the game is shown on the real clock and a device opens",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 if (value == "auto") {
                   options.audio = Audio::automatic;
                 } else if (value == "sdl") {
                   options.audio = Audio::sdl;
                 } else if (value == "none") {
                   options.audio = Audio::none;
                 } else {
                   return Refuse(argument, "the audio is auto, sdl or none");
                 }
                 return {};
               }},
    HostOption{"--volume", "0..100",
               "the volume of the sound, played and recorded alike (default: 100, the loudest it is without "
               "clipping); where the game is shown, + (or =) turns it up and - down by 10, and * mutes it and "
               "back",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 const auto volume = ParseNumber<int>(value);
                 if (!volume || *volume > Volume::kLoudest) return Refuse(argument, "the volume is 0 to 100");
                 options.volume = *volume;
                 return {};
               }},
    HostOption{"--machine", "NAME", "vga, ega, cga, mcga, pcjr, tandy1000, tandy-sl or mda",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 return TakeProfile(argument, value, "the machine", options.machine);
               }},
    HostOption{"--adapter", "NAME", "the display card of another machine (one of --machine's) in this one",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 return TakeProfile(argument, value, "the adapter", options.adapter);
               }},
    HostOption{"--cards", "LIST",
               "the sound cards fitted: none, or a list of adlib, cms (at 220h) and cms:210 to cms:260, as in "
               "adlib,cms:240 (default: the machine's own)",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 options.cards = CardsNamed(value);
                 if (options.cards) return {};
                 return Refuse(argument,
                               "the cards are none, or a list of adlib, adlib:388, cms and cms:210, cms:220 ... "
                               "cms:260, each once");
               }},
    HostOption{"--switches", "WORDS",
               "the game's own switches, as in --switches=\"/cms:240 /joy\": in the settings file those of every run; "
               "on the command line in place of the file's. Switches given as they are (/joy) add to the file's, "
               "and one that chooses the sound device goes over the file's",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 // On the command line this drops the settings file's switches, which
                 // ParseCommandLine has put here beforehand; the option's own words then go to
                 // `switches`, beside those given as they are. With /cms:240 in the file,
                 // --switches=/joy leaves /joy alone, while a plain /joy leaves both, each in its
                 // own list.
                 options.settingsSwitches.clear();
                 const auto stray = TakeSwitches(value, options);
                 if (!stray) return {};
                 return Refuse(argument,
                               "'" + Quoted(*stray) + "' is no switch of the game, which start with / (/? lists them)");
               }},
    HostOption{"--dir", "DIR",
               "the DOS current directory, one folder for the data files and SCORES.DAT (default: "
               "$XDG_DATA_HOME/zuba, by default ~/.local/share/zuba, over the installed data files)",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 std::error_code error;
                 if (value.empty() || !std::filesystem::is_directory(value, error)) {
                   return Refuse(argument, "not a directory");
                 }
                 options.directory = value;
                 return {};
               }},
    HostOption{"--heap", "BYTES", "the size of the program's heap (default: 26624)",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 const auto bytes = ParseNumber<uint32_t>(value);
                 if (!bytes || *bytes > kMaxHeap) return Refuse(argument, "the heap is 0 to 655360 bytes");
                 options.heapSize = *bytes;
                 return {};
               }},
    HostOption{"--keys", "SCRIPT",
               R"(keys to press and the joystick's moves, e.g. "@500 ENTER @4000 LEFT @9000 ESC" or "@0 JX=-1 JB0" )"
               "(times in ms); --keys=@FILE reads them from a file, such as a recording",
               [](std::string_view, std::string_view value, Options& options) -> std::string {
                 // The script can be long: the line names the word that is wrong instead.
                 std::string error;
                 std::optional<KeyScript> script;
                 if (ScriptFileNamed(value)) {
                   // The file's name stays in the options besides being read here; a script
                   // written in the option itself leaves keysFile as it was.
                   options.keysFile = value.substr(1);
                   script = ReadKeyScript(options.keysFile, error);
                 } else {
                   script = ParseKeyScript(value, error);
                 }
                 if (!script) return Refuse("--keys", error);
                 // A later --keys takes the place of an earlier one in these fields and does not
                 // add to it. Only the time of a QUIT is treated otherwise: TakeQuit keeps the
                 // earliest one met so far.
                 options.keys = std::move(script->keys);
                 options.sticks = std::move(script->sticks);
                 options.recordedWith = std::move(script->recordedWith);
                 options.recording = script->recording;
                 options.recordingDamage = std::move(script->damage);
                 if (script->quitUs) TakeQuit(*script->quitUs, options);
                 return {};
               }},
    HostOption{"--replay-cut", "",
               "replay a recording that a crash or a kill cut short (--keys=@FILE) up to its last whole line; "
               "without it such a recording is refused",
               [](std::string_view, std::string_view, Options& options) -> std::string {
                 // Only a note is made here. The setter of --keys stores the script's damage
                 // without judging it, so the two options may come in either order.
                 options.replayCut = true;
                 return {};
               }},
    HostOption{"--record", "FILE",
               "write every key and joystick move the game is given, at its time, as a script for --keys=@FILE "
               "that replays the game",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 return TakeFile(argument, value, "--record=FILE", options.record);
               }},
    HostOption{"--joystick", "auto|none",
               "auto: moved by the script's stick words when there are any, else the first gamepad, where the "
               "game is shown; none: no joystick, whatever the script or a pad does",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 if (value != "auto" && value != "none") return Refuse(argument, "the joystick is auto or none");
                 options.joystick = value == "auto" ? Joystick::automatic : Joystick::none;
                 return {};
               }},
    HostOption{"--quit-after", "MS", "end the game the orderly way after MS milliseconds",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 const auto ms = ParseMs(value);
                 if (!ms) return Refuse(argument, "a time of " + MsRange());
                 // The options count the end in microseconds: --quit-after=1500 gives 1500000. As
                 // TakeQuit keeps the smaller time, it does not matter whether this option or a
                 // script with a QUIT comes first.
                 TakeQuit(*ms * 1000, options);
                 return {};
               }},
    HostOption{"--screenshot", "MS:FILE.png", "save the picture at MS milliseconds as a PNG file (may be repeated)",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 // The first colon divides the value, so the file's name may hold more of them:
                 // "500:a:b.png" is a:b.png at 500 ms.
                 const size_t colon = value.find(':');
                 const auto ms = ParseMs(value.substr(0, colon));
                 // A missing colon has to be refused before the file is cut out: npos + 1 is 0,
                 // and the whole value would pass for the file's name.
                 if (colon == std::string_view::npos || !ms) {
                   return Refuse(argument, "a time and a file: --screenshot=MS:FILE.png, MS from " + MsRange());
                 }
                 const std::string_view file = value.substr(colon + 1);
                 if (!EndsWithPng(file)) return Refuse(argument, "the file of a screenshot is a .png");
                 if (!InAFolderThatExists(file)) return Refuse(argument, "no such directory to save it in");
                 // Added to the list and not put in place of the last one, which is what lets the
                 // option be repeated. The time stays in milliseconds here, unlike that of
                 // --quit-after.
                 options.screenshots.push_back({*ms, std::filesystem::path(file)});
                 return {};
               }},
    HostOption{"--trace", "FILE", "write a line of JSON with the game's state after every game step",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 return TakeFile(argument, value, "--trace=FILE", options.trace);
               }},
    HostOption{"--wav", "FILE", "record all the sound as a WAV file (16-bit stereo, 48000 Hz), on either clock",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 return TakeFile(argument, value, "--wav=FILE", options.wav);
               }},
    HostOption{"--scale", "N",
               "the window's size at the start: N times 640 by 480, where the screen holds it (default: the "
               "largest 4:3 in four fifths of the screen)",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 const auto scale = ParseNumber<int>(value);
                 if (!scale || *scale < 1 || *scale > kLargestScale) {
                   return Refuse(argument, "the scale is 1 to " + std::to_string(kLargestScale));
                 }
                 options.scale = *scale;
                 return {};
               }},
    HostOption{"--look", "sharp|integer|crt",
               "how the window shows the picture: sharp at 4:3 (the default), integer in blocks of whole pixels "
               "with black borders, or crt with the scan lines of the machine's monitor",
               [](std::string_view argument, std::string_view value, Options& options) -> std::string {
                 const auto look = LookNamed(value);
                 if (!look) return Refuse(argument, "the look is sharp, integer or crt");
                 options.look = *look;
                 return {};
               }},
    HostOption{"--fullscreen", "", "the window starts in full screen",
               [](std::string_view, std::string_view, Options& options) -> std::string {
                 // No value to look at: TakeHostOption has refused one already, as the form of
                 // this row is empty. The same goes for the other setters without a form.
                 options.fullscreen = true;
                 return {};
               }},
    HostOption{"--no-pause-on-focus-loss", "", "the game goes on while the window does not have the focus",
               [](std::string_view, std::string_view, Options& options) -> std::string {
                 options.pauseOnFocusLoss = false;
                 return {};
               }},
    HostOption{"--help", "", "this text (-h and -? too)",
               [](std::string_view, std::string_view, Options& options) -> std::string {
                 // Sets a flag and no more, so parsing goes on and a wrong argument after --help
                 // still makes an error.
                 options.help = true;
                 return {};
               }},
    HostOption{"--version", "", "the version (-v too)",
               [](std::string_view, std::string_view, Options& options) -> std::string {
                 options.version = true;
                 return {};
               }},
};

// The short forms of host options that players type from habit, and the long options they are.
struct ShortOption {
  std::string_view form;
  // Without dashes, as TakeHostOption takes it. It has to be an option that needs no value, for a
  // short form has no way to give one.
  std::string_view option;
};
constexpr std::array kShortOptions{ShortOption{"-h", "help"}, ShortOption{"-?", "help"}, ShortOption{"-v", "version"}};

// Puts one argument of the command line into the options; answers the line for the user when it is not right.
// The game's switches all start with "/", so a word that starts otherwise is some mistake, never the game's.
std::string TakeArgument(std::string_view argument, Options& options) {
  // The argument goes along twice: without its dashes to be looked up, and whole to be shown in a
  // refusal. A bare "--" leaves an empty name, which is in no row, and is refused as unknown.
  if (argument.starts_with("--")) return TakeHostOption(argument.substr(2), "--", argument, options);
  // A short form counts only as the whole argument. "-hv" matches none, goes on to TakeSwitches
  // and is refused there, as it does not start with "/".
  for (const ShortOption& alias : kShortOptions) {
    if (argument == alias.form) return TakeHostOption(alias.option, "--", argument, options);
  }
  const auto stray = TakeSwitches(argument, options);
  if (!stray) return {};
  return Refuse(*stray, "neither a host option (--help lists them) nor a switch of the game (/? lists them)");
}

// --help shows an option's help from this column on, in lines of at most kHelpWidth characters.
constexpr size_t kHelpColumn = 25;
constexpr size_t kHelpWidth = 100;

// Lays out a row for each option: two blanks, the name with its form, then the help wrapped in a
// column of its own.
std::string HelpRows() {
  std::string rows;
  for (const HostOption& option : kHostOptions) {
    std::string line = "  " + std::string(option.name);
    if (!option.form.empty()) line += "=" + std::string(option.form);
    // A name that reaches the help's column gets a line to itself, so at least one blank always
    // parts the two. "--video" with its form comes to 32 characters and stands alone; "--scale=N"
    // comes to 11 and shares its line with the help.
    if (line.size() >= kHelpColumn) {
      rows += line + '\n';
      line.clear();
    }
    line.resize(kHelpColumn, ' ');
    for (const std::string_view word : Words(option.help)) {
      // The line is only broken when a word stands on it already, so a word too long for the width
      // still gets printed and leaves no blank row before it. The 1 is the blank that goes before
      // the word.
      if (line.size() > kHelpColumn && line.size() + 1 + word.size() > kHelpWidth) {
        rows += line + '\n';
        line.assign(kHelpColumn, ' ');
      }
      if (line.size() > kHelpColumn) line += ' ';
      line += word;
    }
    rows += line + '\n';
  }
  return rows;
}

}  // namespace

// `shown` is what a refusal names and `dashes` what its example of a value starts with, so that a
// caller whose options are written without dashes can have them shown as its user wrote them.
std::string TakeHostOption(std::string_view option, std::string_view dashes, std::string_view shown,
                           Options& options) {
  // Only the first "=" divides, so a value may hold others. Without one, `equals` is npos and the
  // name is the whole option.
  const size_t equals = option.find('=');
  const std::string_view name = option.substr(0, equals);
  const bool hasValue = equals != std::string_view::npos;
  // The name has to match in full and in the same letter case; a shortened name is unknown.
  const auto row = std::find_if(kHostOptions.begin(), kHostOptions.end(),
                                [name](const HostOption& host) { return host.name.substr(2) == name; });
  if (row == kHostOptions.end()) return Refuse(shown, "unknown option (--help lists them)");
  // The form decides, not the setter: "--fullscreen=" is refused even with nothing after the sign.
  // "--record=" does count as having a value, an empty one, and it is up to the setter to refuse
  // it.
  if (row->form.empty()) {
    if (hasValue) return Refuse(shown, "takes no value");
  } else if (!hasValue) {
    return Refuse(shown, "needs a value, as in " + std::string(dashes) + std::string(name) + "=...");
  }
  return row->set(shown, hasValue ? option.substr(equals + 1) : std::string_view(), options);
}

// Starts from the settings and lets the arguments write over them in order, so of two values for a
// plain field the later one stays. At the first error it returns with the options half filled: the
// error has to be looked at before they are used.
ParseResult ParseCommandLine(std::span<const std::string_view> arguments, Options settings) {
  ParseResult result{.options = std::move(settings), .error = {}};
  // The switches taken so far are the settings' own. They are set apart before the first argument
  // is read, so that --switches can drop them without touching those of the command line.
  result.options.settingsSwitches = std::move(result.options.switches);
  // A container moved from is only sure to be valid, not empty, so it is emptied before the
  // arguments add to it.
  result.options.switches.clear();
  for (const std::string_view argument : arguments) {
    result.error = TakeArgument(argument, result.options);
    if (!result.error.empty()) return result;
  }
  // On the fast clock emulated time races, and the sound with it.
  if (result.options.audio == Audio::sdl && result.options.clock == pc::ClockMode::fast) {
    // Tested after the last argument, since the two options can come in either order, or one of
    // them from the settings.
    result.error = "--audio=sdl: the sound plays on the real clock only, not with --clock=fast";
  }
  return result;
}

// The two texts may be empty: an empty path is not absolute, so it is passed over just as a
// relative one is.
std::optional<std::filesystem::path> PlayersFolder(std::string_view dataHome, std::string_view home) {
  // The data home is taken without a look at the disk and may be yet to be made, while the home
  // directory below has to exist.
  if (std::filesystem::path(dataHome).is_absolute()) return std::filesystem::path(dataHome) / "zuba";
  std::error_code error;
  if (std::filesystem::path(home).is_absolute() && std::filesystem::is_directory(home, error)) {
    return std::filesystem::path(home) / ".local/share/zuba";
  }
  return std::nullopt;
}

GameFolders DefaultGameFolders(const std::filesystem::path& program, std::string_view dataHome,
                               std::string_view home) {
  // With neither folder to be had, the player's files go to the working directory.
  GameFolders folders{.user = PlayersFolder(dataHome, home).value_or(".")};
  // The first of the two folders that exists wins, so their order is their rank. When neither
  // does, `data` keeps its default.
  for (const std::string_view beside : {ZUBA_DATA_FROM_PROGRAM, ZUBA_BUILD_DATA_FROM_PROGRAM}) {
    // Folds any ".." by the text alone, without asking the disk: a program in /a/bin with
    // "../share" beside it gives /a/share.
    const std::filesystem::path data = (program.parent_path() / beside).lexically_normal();
    std::error_code error;
    // Without a program path the folder would be taken from the working directory, which has
    // nothing to do with where the program is; hence the test for an empty one.
    if (!program.empty() && std::filesystem::is_directory(data, error)) {
      folders.data = data;
      break;
    }
  }
  return folders;
}

// The way back from CardsNamed: an Adlib and a CMS at 240h give "adlib,cms:240", which --cards
// would take again. No cards give "none".
std::string CardsName(const std::vector<pc::SoundCard>& cards) {
  std::string names;
  for (const pc::SoundCard& card : cards) {
    // The first name of a card is the one a list of them uses, but a CMS is named with its port.
    const auto named = std::find_if(kNamedCards.begin(), kNamedCards.end(), [&card](const NamedCard& named) {
      // A name longer than the three letters of "cms" has the port in it, so a CMS at 220h is
      // passed over at its bare name and found as cms:220.
      return named.card == card && (card.kind == pc::SoundCard::Kind::adlib || named.name.size() > 3);
    });
    // A card at a port that is in no row is shown as "?", so the list keeps an entry for it.
    names += (names.empty() ? "" : ",") + std::string(named != kNamedCards.end() ? named->name : "?");
  }
  return names.empty() ? "none" : names;
}

// The names come with their dashes and in the order of --help. They are views of the table's own
// literals, so they stay good for the whole run.
std::vector<std::string_view> HostOptionNames() {
  std::vector<std::string_view> names;
  for (const HostOption& option : kHostOptions) names.push_back(option.name);
  return names;
}

// An empty `settingsFile` means that there is no place for one, and the text then gives the reason
// instead of a path.
std::string HostHelp(std::string_view program, const std::filesystem::path& settingsFile) {
  const std::string name(program);
  const std::string settings =
      "Host options can also be kept in a settings file, one a line as above but without the leading --,\n"
      "as in machine = ega, fullscreen or switches = /cms:240 (a name in any letter case); the command line\n"
      "goes over it. " +
      (settingsFile.empty() ? std::string("Here there is none, as neither XDG_CONFIG_HOME nor HOME is an\n"
                                          "absolute path.\n")
                            : "The settings file is\n  '" + Quoted(settingsFile.native()) + "'\n");
  // Only the option rows come from the table. The keys, the pause and the gamepad are described
  // here in fixed text, which has to be changed by hand when they do.
  return "Usage: " + name +
         " [--option=VALUE...] [DOS switches]\n"
         "Runs " +
         name + " on a virtual PC. Switches that start with / are the game's own (" + name +
         " /? lists them);\n"
         "these options are the virtual PC's:\n" +
         HelpRows() + settings +
         "A run that fails says why on standard error, with a line after it on what to do (in a message box\n"
         "too when started with no terminal there, as from a launcher); each start names the files of the\n"
         "game directory that take the place of installed ones.\n"
         "With nothing shown the script is all the input there is: unless --quit-after says otherwise, the\n"
         "game is asked to end one second after the last scripted key or screenshot. Ctrl+C ends it the\n"
         "orderly way too. The Pause key in the window, and Tab in the window and in the terminal, pause the\n"
         "game (so does the window losing the focus) until a key (or the focus) comes back. In the window,\n"
         "Alt+Enter or F11 switches to full screen, and F12 saves the picture in the game directory twice: dot\n"
         "for dot, and as the window shows it. The sound plays on the real clock only: the fast clock races\n"
         "through it, and only --wav keeps it then. A gamepad's left stick (or d-pad) with A and B is joystick\n"
         "A, its right stick with X and Y joystick B.\n";
}

}  // namespace host

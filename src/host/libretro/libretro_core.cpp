// The libretro API's entry points: the front end calls them, and they act on the one core there is.

#include <dlfcn.h>
#include <unistd.h>
#include <libretro-common/libretro.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "host/libretro/core_edition.h"
#include "host/libretro/core_input.h"
#include "host/libretro/core_run.h"
#include "host/libretro/core_state.h"

namespace host {
namespace {

// The front end's callbacks, as it hands them over before and after retro_init.
struct Frontend {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video = nullptr;
  retro_audio_sample_batch_t audio = nullptr;
  retro_input_poll_t inputPoll = nullptr;
  retro_input_state_t inputState = nullptr;
  retro_log_printf_t log = nullptr;
};

// The largest picture of any machine: the 9-dot text of the VGA and the MDA.
constexpr unsigned kLargestWidth = 720;
constexpr unsigned kLargestHeight = 400;

class Core;

// The owner of everything the core keeps between two calls of the front end.
struct Libretro {
  Frontend frontend;
  std::unique_ptr<Core> core;
};
Libretro libretro;

void Log(retro_log_level level, const std::string& line) {
  if (libretro.frontend.log != nullptr) {
    libretro.frontend.log(level, "%s\n", line.c_str());
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

bool Ask(unsigned command, void* data) {
  return libretro.frontend.environment != nullptr && libretro.frontend.environment(command, data);
}

std::optional<std::filesystem::path> FolderOf(unsigned command) {
  const char* folder = nullptr;
  if (!Ask(command, &folder) || folder == nullptr || *folder == '\0') return std::nullopt;
  return std::filesystem::path(folder);
}

// Where this core's file is, to find the data files that were installed with it.
std::filesystem::path CoreFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&retro_init), &info) == 0 || info.dli_fname == nullptr) return {};
  return std::filesystem::path(info.dli_fname);
}

constexpr std::string_view kScores = "SCORES.DAT";

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Written whole and put on the disk, or not at all.
bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0 &&
                       fsync(fileno(out)) == 0;
  return std::fclose(out) == 0 && written;
}

// The first choices of two core options, which give the machine no --cards and the game no sound switch.
constexpr std::string_view kOwnCards = "the machine's own";
constexpr std::string_view kFoundSound = "found by the game";

// A core option: its key, and what the front end shows ("description; first|second|...").
struct CoreOption {
  std::string key;
  std::string shown;
};

class Core {
 public:
  explicit Core(const CoreEdition& edition) : edition_(edition) {
    const std::string name(edition.program.name);
    options_.push_back({name + "_machine", "Machine; " + std::string(edition.machines)});
    options_.push_back({name + "_cards", "Sound cards; " + std::string(kOwnCards) + "|adlib|cms|adlib,cms|none"});
    if (edition.chooseSound) {
      const std::string devices = std::string(kFoundSound) + "|/speaker|/tandysound|/cms";
      options_.push_back({name + "_sound", "Sound device (the game's switch); " + devices});
      options_.push_back({name + "_safe", "Conservative display set-up (/safe); off|on"});
    }
    options_.push_back({name + "_joystick", "Joystick, the pad's sticks (/joy); off|on"});
    std::vector<retro_variable> variables;
    for (const CoreOption& option : options_) variables.push_back({option.key.c_str(), option.shown.c_str()});
    variables.push_back({nullptr, nullptr});
    Ask(RETRO_ENVIRONMENT_SET_VARIABLES, variables.data());
  }

  bool Load() {
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!Ask(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
      Log(RETRO_LOG_ERROR, Named("the front end cannot show 32-bit pictures"));
      return false;
    }
    std::vector<retro_input_descriptor> descriptors;
    for (const retropad::PadKey& key : retropad::PAD_KEYS) {
      descriptors.push_back({0, RETRO_DEVICE_JOYPAD, 0, key.button, key.description});
    }
    descriptors.push_back({0, 0, 0, 0, nullptr});
    Ask(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors.data());
    if (!FindFolders()) return false;
    return Start(ChosenArguments(), std::nullopt, false);
  }

  void Reset() { Start(ChosenArguments(), std::nullopt, false); }

  void Unload() {
    run_.reset();
    KeepScores();
  }

  void Run() {
    if (!run_) return;
    const Frontend& frontend = libretro.frontend;
    frontend.inputPoll();
    retropad::PadReading pad;
    for (unsigned button = 0; button <= RETRO_DEVICE_ID_JOYPAD_R3; ++button) {
      if (frontend.inputState(0, RETRO_DEVICE_JOYPAD, 0, button) != 0) pad.buttons |= uint16_t(1u << button);
    }
    for (unsigned stick = 0; stick < 2; ++stick) {
      for (unsigned axis = 0; axis < 2; ++axis) {
        pad.axes[stick * 2 + axis] = frontend.inputState(0, RETRO_DEVICE_ANALOG, stick, axis);
      }
    }
    FrameInput input;
    // A front end maps keys of its keyboard onto the pad (the cursor keys onto the d-pad, ENTER onto Start, letters
    // onto the buttons) and gives them to the keyboard callback as well: the pad's presses in a call that the
    // keyboard typed in are the keyboard's own, and only what it typed is given.
    if (typed_.empty()) {
      for (const retropad::PadKey& key : retropad::PAD_KEYS) {
        const uint16_t bit = uint16_t(1u << key.button);
        if ((pad.buttons & bit) != 0 && (buttons_ & bit) == 0) input.keys.push_back(key.key);
      }
    }
    buttons_ = pad.buttons;
    input.keys.insert(input.keys.end(), typed_.begin(), typed_.end());
    typed_.clear();
    if (joystick_) {
      const pc::Sticks sticks = retropad::SticksOf(pad);
      if (sticks != onPort_) input.sticks = onPort_ = sticks;
    }
    Step(input, true);
    const pc::Raster& picture = run_->Picture();
    if (picture.width != shownWidth_ || picture.height != shownHeight_) {
      retro_game_geometry geometry = Geometry();
      Ask(RETRO_ENVIRONMENT_SET_GEOMETRY, &geometry);
    }
    // A run that ended before its machine showed anything has no picture: the front end shows what it had.
    frontend.video(picture.pixels.empty() ? nullptr : picture.pixels.data(), picture.width, picture.height,
                   size_t(picture.width) * 4);
    frontend.audio(run_->Sound().data(), CoreRun::kFramesPerStep);
    if (run_->Ended() && !toldEnd_) {
      toldEnd_ = true;
      KeepScores();
      Ask(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
    }
  }

  void Type(bool down, unsigned keycode, uint32_t character) {
    if (!down) return;
    if (const std::optional<uint16_t> key = retropad::KeyOf(keycode, character)) typed_.push_back(*key);
  }

  retro_game_geometry Geometry() {
    const pc::Raster& picture = run_->Picture();
    shownWidth_ = picture.width;
    shownHeight_ = picture.height;
    return {picture.width, picture.height, kLargestWidth, kLargestHeight, 4.0f / 3.0f};
  }

  std::vector<uint8_t> Save() const { return StateBytes(log_); }

  bool Restore(std::span<const uint8_t> bytes) {
    if (!run_) return false;
    std::optional<CoreState> state = ReadState(bytes);
    if (!state || state->program != edition_.program.name) {
      Log(RETRO_LOG_ERROR, Named("this is not a saved state of this game"));
      return false;
    }
    if (!Start(state->arguments, state->scores, true)) return false;
    size_t next = 0;
    for (uint32_t step = 0; step < state->steps; ++step) {
      const bool given = next < state->inputs.size() && state->inputs[next].step == step;
      Step(given ? state->inputs[next++].input : FrameInput{}, step + 1 == state->steps);
    }
    return true;
  }

 private:
  std::string Named(std::string_view message) const {
    return std::string(edition_.program.name) + ": " + std::string(message);
  }

  std::string Chosen(std::string_view option) const {
    retro_variable variable{nullptr, nullptr};
    const std::string key = std::string(edition_.program.name) + "_" + std::string(option);
    variable.key = key.c_str();
    if (!Ask(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) || variable.value == nullptr) return {};
    return variable.value;
  }

  // The host options of the core options as chosen now.
  std::vector<std::string> ChosenArguments() const {
    std::vector<std::string> arguments;
    if (const std::string machine = Chosen("machine"); !machine.empty()) arguments.push_back("--machine=" + machine);
    if (const std::string cards = Chosen("cards"); !cards.empty() && cards != kOwnCards) {
      arguments.push_back("--cards=" + cards);
    }
    std::string switches;
    const auto add = [&switches](std::string_view word) {
      switches += (switches.empty() ? "" : " ") + std::string(word);
    };
    if (const std::string sound = Chosen("sound"); !sound.empty() && sound != kFoundSound) add(sound);
    if (Chosen("safe") == "on") add("/safe");
    if (Chosen("joystick") == "on") add("/joy");
    arguments.push_back("--switches=" + switches);
    return arguments;
  }

  bool FindFolders() {
    const std::optional<std::filesystem::path> saves = FolderOf(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY);
    const std::optional<std::filesystem::path> system = FolderOf(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY);
    const std::filesystem::path core = CoreFile();
    // The player's folder, for the high scores, in the front end's saves; the data files in the front end's
    // system folder when the player put them there, else those installed with the core, else the build's.
    folders_.user = saves.value_or(system.value_or(core.parent_path())) / "zuba";
    std::vector<std::filesystem::path> places;
    if (system) places.push_back(*system / "zuba");
    for (const std::string_view beside : {ZUBA_DATA_FROM_CORE, ZUBA_BUILD_DATA_FROM_CORE}) {
      places.push_back((core.parent_path() / beside).lexically_normal());
    }
    std::error_code error;
    for (const std::filesystem::path& place : places) {
      if (std::filesystem::exists(place / "MAP.DAT", error)) {
        folders_.data = place;
        break;
      }
    }
    if (folders_.data.empty()) {
      std::string looked;
      for (const std::filesystem::path& place : places) looked += (looked.empty() ? "" : ", ") + place.string();
      Log(RETRO_LOG_ERROR, Named("the game's data files are not found; they belong in " + looked));
      return false;
    }
    std::filesystem::create_directories(folders_.user, error);
    if (error) {
      Log(RETRO_LOG_ERROR, Named("the folder for the high scores " + folders_.user.string() +
                                 " cannot be made: " + error.message()));
      return false;
    }
    return true;
  }

  // A new run with the host options `arguments`, in place of the run there was, which ends the orderly way. A
  // run of a saved state finds the high scores that the state's run found; it plays in a folder of its own, and
  // the table it saves goes into the player's folder when it ends.
  bool Start(const std::vector<std::string>& arguments, const std::optional<std::string>& scores, bool fromState) {
    std::vector<std::string_view> words(arguments.begin(), arguments.end());
    ParseResult parsed = ParseCommandLine(words);
    if (!parsed.error.empty()) {
      Log(RETRO_LOG_ERROR, Named(parsed.error));
      return false;
    }
    run_.reset();
    KeepScores();
    parsed.options.video = Video::none;
    parsed.options.audio = Audio::none;
    const std::vector<std::string>& switches = parsed.options.switches;
    joystick_ = std::find(switches.begin(), switches.end(), "/joy") != switches.end();
    onPort_.reset();
    toldEnd_ = false;
    GameFolders folders = folders_;
    log_ = CoreState{.program = std::string(edition_.program.name), .arguments = arguments, .scores = scores,
                     .steps = 0, .inputs = {}};
    if (fromState) {
      folders.user = StateFolder();
      std::error_code error;
      std::filesystem::remove_all(folders.user, error);
      std::filesystem::create_directories(folders.user, error);
      if (scores && !WriteFile(folders.user / kScores, *scores)) {
        Log(RETRO_LOG_ERROR, Named("the high scores of the state cannot be written in " + folders.user.string() +
                                   ": the game starts anew"));
        Start(ChosenArguments(), std::nullopt, false);
        return false;
      }
    } else {
      log_.scores = ReadFile(folders.user / kScores);
    }
    playsState_ = fromState;
    run_ = std::make_unique<CoreRun>(edition_.program, std::move(parsed.options), folders,
                                     [](std::string_view text) {
                                       Log(RETRO_LOG_INFO, std::string(text));
                                       return text.size();
                                     });
    return true;
  }

  std::filesystem::path StateFolder() const { return folders_.user / "state"; }

  // After a run of a saved state: its high scores into the player's folder, in place of the table there, which
  // they hold (the state's run started from a table of the player's, and saved every score it had and made).
  void KeepScores() {
    if (!playsState_) return;
    playsState_ = false;
    const std::optional<std::string> scores = ReadFile(StateFolder() / kScores);
    const std::filesystem::path kept = folders_.user / kScores;
    std::filesystem::path fresh = kept;
    fresh += ".new";
    if (scores && WriteFile(fresh, *scores)) {
      std::error_code error;
      std::filesystem::rename(fresh, kept, error);
      if (error) {
        Log(RETRO_LOG_ERROR, Named("the high scores cannot be saved in " + kept.string() + ": " + error.message()));
      }
    }
    std::error_code error;
    std::filesystem::remove_all(StateFolder(), error);
  }

  void Step(const FrameInput& input, bool look) {
    if (!input.keys.empty() || input.sticks) log_.inputs.push_back({log_.steps, input});
    if (input.sticks) onPort_ = input.sticks;
    ++log_.steps;
    run_->Step(input, look);
  }

  const CoreEdition& edition_;
  std::vector<CoreOption> options_;
  GameFolders folders_;
  std::unique_ptr<CoreRun> run_;
  CoreState log_;
  bool joystick_ = false;
  std::optional<pc::Sticks> onPort_;  // the sticks last put on the game port
  uint16_t buttons_ = 0;              // the pad's buttons down at the last step
  std::vector<uint16_t> typed_;       // keys typed since the last step
  unsigned shownWidth_ = 0;
  unsigned shownHeight_ = 0;
  bool toldEnd_ = false;
  bool playsState_ = false;  // whether the run plays a saved state, in the state folder
};

void KeyboardEvent(bool down, unsigned keycode, uint32_t character, uint16_t) {
  if (libretro.core) libretro.core->Type(down, keycode, character);
}

}  // namespace
}  // namespace host

using host::libretro;

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t environment) {
  libretro.frontend.environment = environment;
  bool noGame = true;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
  retro_log_callback log{};
  if (environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log)) libretro.frontend.log = log.log;
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) { libretro.frontend.video = video; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio) { libretro.frontend.audio = audio; }
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) { libretro.frontend.inputPoll = poll; }
RETRO_API void retro_set_input_state(retro_input_state_t state) { libretro.frontend.inputState = state; }

RETRO_API void retro_init() { libretro.core = std::make_unique<host::Core>(host::LibretroEdition()); }

RETRO_API void retro_deinit() { libretro.core.reset(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
  static const std::string title(host::LibretroEdition().title);
  *info = {};
  info->library_name = title.c_str();
  info->library_version = ZUBA_VERSION;
  info->valid_extensions = "";
  info->need_fullpath = false;
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  *info = {};
  info->geometry = libretro.core->Geometry();
  info->timing.fps = 60.0;
  info->timing.sample_rate = double(pc::Mixer::kSampleRate);
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_reset() { libretro.core->Reset(); }

RETRO_API void retro_run() { libretro.core->Run(); }

RETRO_API size_t retro_serialize_size() { return libretro.core->Save().size(); }

RETRO_API bool retro_serialize(void* data, size_t size) {
  const std::vector<uint8_t> state = libretro.core->Save();
  if (state.size() > size) return false;
  std::memcpy(data, state.data(), state.size());
  std::memset(static_cast<uint8_t*>(data) + state.size(), 0, size - state.size());
  return true;
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
  return libretro.core->Restore({static_cast<const uint8_t*>(data), size});
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info*) {
  retro_keyboard_callback keyboard{host::KeyboardEvent};
  host::Ask(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
  uint64_t quirks = RETRO_SERIALIZATION_QUIRK_CORE_VARIABLE_SIZE;
  host::Ask(RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS, &quirks);
  return libretro.core->Load();
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game() { libretro.core->Unload(); }

RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }

RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }

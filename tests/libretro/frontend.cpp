/*
 * Loads a libretro core as a shared library and drives it through its C entry points, which are
 * looked up by name. The constructor registers the static callbacks and initialises the core,
 * LoadGame starts it, and each Run makes the core call back for input and hand over picture and
 * sound. The callbacks store these in the one live Frontend, where they stay for the test to read.
 */
#include "libretro/frontend.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace test {
namespace {

// libretro's callbacks carry no user pointer, so the static functions below reach their object
// through this. That is why a second Frontend is refused while one lives.
Frontend* current = nullptr;

}  // namespace

// The caller must give F the exact signature of the C function: dlsym returns a bare address, so a
// wrong type is not caught here.
template <typename F>
F Frontend::Entry(const char* name) {
  void* entry = dlsym(library_, name);
  if (entry == nullptr) throw std::runtime_error(std::string("the core has no ") + name);
  return reinterpret_cast<F>(entry);
}

Frontend::Frontend(const std::filesystem::path& core, const std::filesystem::path& system,
                   const std::filesystem::path& saves, std::map<std::string, std::string> variables)
    : system_(system.string()), saves_(saves.string()), variables_(std::move(variables)) {
  if (current != nullptr) throw std::logic_error("one front end at a time");
  library_ = dlopen(core.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) throw std::runtime_error(dlerror());
  // Set before any callback is registered, since the core may call Environment from within
  // retro_set_environment itself.
  current = this;
  if (Entry<unsigned (*)()>("retro_api_version")() != RETRO_API_VERSION) throw std::runtime_error("API version");
  Entry<void (*)(retro_environment_t)>("retro_set_environment")(&Environment);
  Entry<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(&Video);
  Entry<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(&Audio);
  Entry<void (*)(retro_input_poll_t)>("retro_set_input_poll")(&InputPoll);
  Entry<void (*)(retro_input_state_t)>("retro_set_input_state")(&InputState);
  Entry<void (*)()>("retro_init")();
}

Frontend::~Frontend() {
  // A game is unloaded only if loading it succeeded, then the core is shut down, and only then may
  // its code be unmapped. The core can still call back until dlclose, so `current` is cleared
  // last.
  if (loaded_) Entry<void (*)()>("retro_unload_game")();
  Entry<void (*)()>("retro_deinit")();
  dlclose(library_);
  current = nullptr;
}

bool Frontend::LoadGame() {
  loaded_ = Entry<bool (*)(const retro_game_info*)>("retro_load_game")(nullptr);
  return loaded_;
}

void Frontend::Run(uint16_t buttons, const std::vector<std::pair<unsigned, uint32_t>>& typed) {
  buttons_ = buttons;
  for (const auto& [keycode, character] : typed) {
    if (keyboard_ == nullptr) throw std::runtime_error("the core took no keyboard");
    // Press and release both arrive before retro_run, so the core must note the key from the
    // events, not from what is held.
    keyboard_(true, keycode, character, 0);
    keyboard_(false, keycode, character, 0);
  }
  // Audio appends, so clearing here limits Sound() to this call's samples.
  sound_.clear();
  Entry<void (*)()>("retro_run")();
}

std::vector<uint8_t> Frontend::Save() {
  std::vector<uint8_t> state(Entry<size_t (*)()>("retro_serialize_size")());
  // An empty result stands for a state the core failed to write.
  if (!Entry<bool (*)(void*, size_t)>("retro_serialize")(state.data(), state.size())) state.clear();
  return state;
}

bool Frontend::Restore(std::span<const uint8_t> state) {
  return Entry<bool (*)(const void*, size_t)>("retro_unserialize")(state.data(), state.size());
}

retro_system_av_info Frontend::AvInfo() {
  retro_system_av_info info{};
  Entry<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&info);
  return info;
}

bool Frontend::Environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = &LogLine;
      return true;
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
      *static_cast<const char**>(data) = current->system_.c_str();
      return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
      *static_cast<const char**>(data) = current->saves_.c_str();
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const auto chosen = current->variables_.find(variable->key);
      // The pointer stays valid for the core because variables_ is not changed after construction.
      variable->value = chosen != current->variables_.end() ? chosen->second.c_str() : nullptr;
      return chosen != current->variables_.end();
    }
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      current->keyboard_ = static_cast<retro_keyboard_callback*>(data)->callback;
      return true;
    case RETRO_ENVIRONMENT_SHUTDOWN:
      current->shutdown_ = true;
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      // Only four-byte dots are accepted, as Video copies width * 4 bytes a row.
      return *static_cast<retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_VARIABLES:
    case RETRO_ENVIRONMENT_SET_GEOMETRY:
    case RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS:
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
      return true;
    default:
      return false;
  }
}

void Frontend::Video(const void* data, unsigned width, unsigned height, size_t pitch) {
  // A null picture means the last one is shown again, so it is kept.
  if (data == nullptr) return;
  current->width_ = width;
  current->height_ = height;
  current->picture_.resize(size_t(width) * height);
  for (unsigned y = 0; y < height; ++y) {
    // Rows lie `pitch` bytes apart, which may exceed width * 4; the copy drops the padding.
    std::memcpy(&current->picture_[size_t(y) * width], static_cast<const uint8_t*>(data) + y * pitch, width * 4);
  }
  // The byte above the colour is not the picture's.
  for (uint32_t& dot : current->picture_) dot &= 0xFFFFFF;
}

size_t Frontend::Audio(const int16_t* data, size_t frames) {
  // A frame is a left and a right sample, so 800 frames add 1600 values.
  current->sound_.insert(current->sound_.end(), data, data + frames * 2);
  return frames;
}

int16_t Frontend::InputState(unsigned port, unsigned device, unsigned, unsigned id) {
  // buttons_ has 16 bits; a larger id, such as the one asking for the whole mask, reads as not
  // pressed.
  if (port != 0 || device != RETRO_DEVICE_JOYPAD || id >= 16) return 0;
  return (current->buttons_ >> id) & 1;
}

void Frontend::LogLine(retro_log_level, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::array<char, 1024> line{};
  std::vsnprintf(line.data(), line.size(), format, arguments);
  va_end(arguments);
  current->log_ += line.data();
}

}  // namespace test

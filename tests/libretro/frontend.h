#pragma once

#include <libretro-common/libretro.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace test {

// A libretro front end of the tests' own: loads a core with dlopen, answers its questions from the folders and
// core options given, and keeps what each call of retro_run hands over. One is loaded at a time.
class Frontend {
 public:
  Frontend(const std::filesystem::path& core, const std::filesystem::path& system, const std::filesystem::path& saves,
           std::map<std::string, std::string> variables = {});
  ~Frontend();
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // retro_load_game without content.
  bool LoadGame();
  // One call of retro_run with `buttons` down (bits RETRO_DEVICE_ID_JOYPAD_*) and `typed` given to the keyboard
  // callback before it, as a front end does while it polls.
  void Run(uint16_t buttons = 0, const std::vector<std::pair<unsigned, uint32_t>>& typed = {});
  std::vector<uint8_t> Save();
  bool Restore(std::span<const uint8_t> state);
  retro_system_av_info AvInfo();

  // What the last call of retro_run handed over.
  const std::vector<uint32_t>& Picture() const { return picture_; }
  unsigned Width() const { return width_; }
  unsigned Height() const { return height_; }
  const std::vector<int16_t>& Sound() const { return sound_; }
  bool ShutdownAsked() const { return shutdown_; }
  const std::string& Log() const { return log_; }

 private:
  static bool Environment(unsigned command, void* data);
  static void Video(const void* data, unsigned width, unsigned height, size_t pitch);
  static size_t Audio(const int16_t* data, size_t frames);
  static void InputPoll() {}
  static int16_t InputState(unsigned port, unsigned device, unsigned index, unsigned id);
  static void LogLine(retro_log_level level, const char* format, ...);

  template <typename F>
  F Entry(const char* name);

  void* library_ = nullptr;
  std::string system_;
  std::string saves_;
  std::map<std::string, std::string> variables_;
  retro_keyboard_event_t keyboard_ = nullptr;
  bool loaded_ = false;
  uint16_t buttons_ = 0;
  std::vector<uint32_t> picture_;
  unsigned width_ = 0;
  unsigned height_ = 0;
  std::vector<int16_t> sound_;
  bool shutdown_ = false;
  std::string log_;
};

}  // namespace test

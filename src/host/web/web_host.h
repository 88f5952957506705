#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/frame_pacer.h"
#include "host/gamepad.h"
#include "host/hold.h"
#include "host/host.h"
#include "host/session.h"
#include "host/shown_picture.h"
#include "host/sound_output.h"
#include "pc/display.h"
#include "pc/machine.h"

namespace host {

// Shows the raster of `display` on the web page's canvas, only when the picture has changed and no oftener than
// the page draws, and takes the keys and the gamepad of the page. While the program sleeps the page has its
// turn; on the fast clock, which never sleeps, the host gives the page its turn now and then all the same, so
// that it stays alive and shows what goes on. The pause key, and the page going out of sight, hold the game
// with a "PAUSED" note over the picture until a key or the page coming back.
class WebHost final : public Host {
 public:
  // `sound` is where the machine's sound goes, `pad` the page's gamepad when one is looked for.
  WebHost(Session& session, pc::Display& display, SoundOutput* sound, Gamepad* pad);

  void Poll() override;
  void Sleep(std::chrono::microseconds duration) override;
  // The picture of the program's last moment stays on the canvas.
  void AtEnd(int exitCode) override;

  // How often the page's events are looked at while the program runs without sleeping.
  static constexpr auto kInputInterval = std::chrono::milliseconds(8);
  // How long the fast clock runs before the page has its turn.
  static constexpr auto kLongestBusy = std::chrono::milliseconds(50);
  // How many of the machine's polls pass between two looks at the page's clock.
  static constexpr int kPollsPerLook = 16;
  // The least time between two frames: what the page draws.
  static constexpr auto kShortestFrame = std::chrono::microseconds(1'000'000 / 60);

 private:
  // Takes what has happened on the page; answers whether any of it ends a sleep.
  bool TakeInput();
  void ShowFrame();
  void HoldFor(Hold::Why why);
  void Yield(std::chrono::milliseconds duration);

  Session& session_;
  pc::Machine& machine_;
  pc::Display& display_;
  Gamepad* pad_;
  Hold hold_;
  ShownPicture picture_;
  FramePacer pacer_{kShortestFrame};
  std::vector<uint8_t> rgba_;     // the picture shown, as the canvas has it
  std::vector<int32_t> areas_;    // the areas of it to be drawn again
  int polls_ = 0;
  std::chrono::steady_clock::time_point nextInput_{};
  std::chrono::steady_clock::time_point busySince_;
};

// Keeps `picture` on the page under the file name of `file`, for the screenshots of --screenshot.
std::string KeepPictureOnPage(const std::filesystem::path& file, const pc::Raster& picture);

}  // namespace host

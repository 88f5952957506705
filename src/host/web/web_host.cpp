#include "host/web/web_host.h"

#include <emscripten.h>

#include <array>

#include "host/web/page.h"
#include "host/web/web_keys.h"

namespace host {
namespace {

using std::chrono::steady_clock;

// The dots of `area` of `picture` as the canvas takes them, red, green, blue and an opaque alpha, into `rgba`,
// which holds the whole picture.
void ToRgba(const pc::Raster& picture, const Box& area, std::vector<uint8_t>& rgba) {
  rgba.resize(picture.pixels.size() * 4);
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const size_t dot = size_t(y) * size_t(picture.width) + size_t(x);
      const uint32_t rgb = picture.pixels[dot];
      rgba[dot * 4] = uint8_t(rgb >> 16);
      rgba[dot * 4 + 1] = uint8_t(rgb >> 8);
      rgba[dot * 4 + 2] = uint8_t(rgb);
      rgba[dot * 4 + 3] = 0xFF;
    }
  }
}

Box Whole(const pc::Raster& picture) { return {0, 0, picture.width, picture.height}; }

}  // namespace

WebHost::WebHost(Session& session, pc::Display& display, SoundOutput* sound, Gamepad* pad)
    : session_(session),
      machine_(session.machine()),
      display_(display),
      pad_(pad),
      hold_(session, sound, nullptr),
      picture_(display),
      busySince_(steady_clock::now()) {
  if (pad_ != nullptr) {
    pad_->Pump();
    session_.FromPad(pad_->Sticks());
  }
}

void WebHost::Poll() {
  session_.Poll();
  // The host's clock is the page's, and each look at it a call out of the program: it is looked at once in a
  // number of polls, of which the machine makes thousands a second.
  if (++polls_ < kPollsPerLook) return;
  polls_ = 0;
  const auto now = steady_clock::now();
  if (now >= nextInput_) TakeInput();
  if (pacer_.Due(machine_.clock().Now(), now, display_.RefreshRate())) ShowFrame();
  if (now - busySince_ >= kLongestBusy) Yield(std::chrono::milliseconds(0));
}

void WebHost::Sleep(std::chrono::microseconds duration) {
  // What came while the program was busy ends the sleep before it begins.
  if (TakeInput()) return;
  duration = Gamepad::LongestSleep(pad_, duration);
  // The page's timers count whole milliseconds; a sleep a little too long is run off afterwards.
  Yield(std::chrono::ceil<std::chrono::milliseconds>(duration));
}

void WebHost::Yield(std::chrono::milliseconds duration) {
  emscripten_sleep(unsigned(duration.count()));
  busySince_ = steady_clock::now();
}

bool WebHost::TakeInput() {
  nextInput_ = steady_clock::now() + kInputInterval;
  bool taken = false;
  std::array<char, 64> key{};
  for (;;) {
    const int event = zuba_page_next_event(key.data(), int(key.size()));
    if (event == kPageNothing) break;
    taken = true;
    switch (event) {
      case kPageKey:
        if (hold_.On()) {
          // The key that ends a hold is not the game's.
          hold_.End();
        } else if (const auto bios = BiosKeyOfWebKey(key.data())) {
          session_.Type(*bios);
        }
        break;
      case kPagePause:
      case kPageHidden:
        HoldFor(Hold::Why::pause);
        break;
      case kPageShown:
        if (hold_.Paused()) hold_.End();
        break;
      default:
        break;
    }
  }
  if (pad_ != nullptr && pad_->Pump()) {
    session_.FromPad(pad_->Sticks());
    taken = true;
  }
  return taken;
}

void WebHost::ShowFrame() {
  picture_.Take();
  if (picture_.Empty() || picture_.changed().empty()) return;
  const pc::Raster& shown = picture_.shown();
  areas_.clear();
  for (const Box& area : picture_.changed()) {
    ToRgba(shown, area, rgba_);
    areas_.insert(areas_.end(), {area.x, area.y, area.width, area.height});
  }
  zuba_page_present(rgba_.data(), shown.width, shown.height, areas_.data(), int(areas_.size() / 4));
  picture_.Drawn();
}

void WebHost::HoldFor(Hold::Why why) {
  const Hold::Window held{
      .showNote =
          [this](std::string_view note, int row) {
            picture_.Take();
            picture_.Note(note, row);
            ShowFrame();
          },
      .look =
          [this](std::chrono::milliseconds longest) {
            Yield(longest);
            TakeInput();
          },
  };
  if (!hold_.Run(why, held)) return;
  // The next frame is drawn from the display again, without the note.
  picture_.LookAgain();
  pacer_.Hurry();
}

void WebHost::AtEnd(int) {
  picture_.LookAgain();
  ShowFrame();
}

std::string KeepPictureOnPage(const std::filesystem::path& file, const pc::Raster& picture) {
  std::vector<uint8_t> rgba;
  ToRgba(picture, Whole(picture), rgba);
  zuba_page_keep_picture(file.filename().c_str(), rgba.data(), picture.width, picture.height);
  return {};
}

}  // namespace host

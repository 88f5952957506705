#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <array>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/key_codes.h"
#include "host/png/png_writer.h"

namespace host {
namespace {

using std::chrono::steady_clock;

constexpr std::string_view kScreenshotStem = "ZUBA";
// The screenshot as the window shows it is named as the one dot for dot, with this after the number.
constexpr std::string_view kShownSuffix = "-SHOWN";

std::chrono::microseconds FrameTimeOf(int refreshRate) {
  return std::chrono::microseconds(1'000'000 / (refreshRate > 0 ? refreshRate : SdlHost::kFallbackRefreshRate));
}

}  // namespace

SdlHost::SdlHost(Session& session, pc::Display& display, SdlLibrary&, SdlGamepad* pad, SoundOutput* sound,
                 KeySource* otherKeys)
    : session_(session),
      machine_(session.machine()),
      display_(display),
      pad_(pad),
      otherKeys_(otherKeys),
      textScreen_(machine_.options().consoleOnScreen),
      pauseOnFocusLoss_(session.options().pauseOnFocusLoss),
      hold_(session, sound, otherKeys),
      pacer_(FrameTimeOf(kFallbackRefreshRate)),
      fullscreen_(session.options().fullscreen),
      picture_(display) {
  if (pad_ != nullptr) session_.FromPad(pad_->Sticks());
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) desktop = {};
  const StartingWindow starting = StartingWindowOn(desktop.w, desktop.h, session.options().scale);
  if (!starting.refusal.empty()) session_.Tell(starting.refusal);
  windowSize_ = starting.size;
}

SdlHost::~SdlHost() { CloseWindow(); }

void SdlHost::Poll() {
  session_.Poll();
  if (otherKeys_ != nullptr) otherKeys_->Poll();
  if (steady_clock::now() >= nextInput_) TakeInput();
  const bool picture = display_.ShowsPicture();
  pictureShown_ = pictureShown_ || picture;
  const bool shown = picture || textScreen_;
  if (shown && !window_) OpenWindow();
  if (!shown && window_) CloseWindow();
  if (window_ && FrameDue()) ShowFrame();
}

void SdlHost::AtEnd(int exitCode) {
  if (session_.Quitting() || (exitCode == 0 && pictureShown_)) return;
  HoldFor(Hold::Why::end);
}

void SdlHost::HoldFor(Hold::Why why) {
  if (!window_) return;
  const Hold::Window held{
      .showNote =
          [this](std::string_view note, int row) {
            picture_.Take();
            picture_.Note(note, row);
            ShowFrame();
          },
      .look =
          [this](std::chrono::milliseconds longest) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, int(longest.count())) != 0) Handle(event);
            if (stale_) ShowFrame();
          },
  };
  if (!hold_.Run(why, held)) return;
  // The next frame is drawn from the display again, without the note.
  picture_.LookAgain();
  Redraw();
}

void SdlHost::Sleep(std::chrono::microseconds duration) {
  // What came while the program was busy ends the sleep before it begins.
  if (TakeInput()) return;
  duration = Gamepad::LongestSleep(pad_, duration);
  if (!window_) {
    WaitForOtherKeys(duration);
    return;
  }
  // A key (or the window's close button) ends the wait at once, and the next sleep takes it. The events are read
  // once a sleep, before it, and not again until the display has sent something.
  if (window_->WaitForTheDisplay(duration)) return;
  // SDL waits in whole milliseconds; what is left below a millisecond is slept plainly.
  const auto until = steady_clock::now() + duration;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - steady_clock::now());
    const auto wholeMilliseconds = std::min<int64_t>(left.count() / 1000, 60'000);
    if (wholeMilliseconds <= 0) {
      WaitForOtherKeys(left);
      return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, int(wholeMilliseconds)) != 0 && Handle(event)) return;
  }
}

bool SdlHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      session_.Quit();
      return true;
    case SDL_WINDOWEVENT:
      return HandleWindowEvent(event.window);
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The textures' contents are gone: the next frame fills them again.
      picture_.Forget();
      Redraw();
      return true;
    case SDL_KEYDOWN:
      return HandleKey(event.key);
    case SDL_TEXTINPUT:
      return HandleText(event.text);
    default:
      return HandlePad(event);
  }
}

bool SdlHost::HandleWindowEvent(const SDL_WindowEvent& event) {
  if (window_) window_->Follow();
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      session_.Quit();
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MOVED:
      FollowScreen();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A window closed a moment ago may still tell of its focus.
      if (pauseOnFocusLoss_ && window_ && window_->Ours(event)) HoldFor(Hold::Why::pause);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (hold_.Paused()) hold_.End();
      break;
    default:
      break;
  }
  Redraw();
  return true;
}

bool SdlHost::HandleKey(const SDL_KeyboardEvent& event) {
  swallowText_ = false;
  const SDL_Keysym& key = event.keysym;
  const WindowKey windowKey = WindowKeyOf(key.sym, key.mod);
  const bool repeat = event.repeat != 0;
  // Full screen and the screenshot work in a hold as ever, and leave it on; any other key ends it.
  if (hold_.On() && windowKey != WindowKey::fullscreen && windowKey != WindowKey::screenshot) {
    // Only a key pressed anew: one held down since before the hold repeats.
    if (repeat) return false;
    hold_.End();
    swallowText_ = true;
    return true;
  }
  if (windowKey != WindowKey::none) return HandleWindowKey(windowKey, repeat);
  const auto dos = DosKeyOf(key.sym, key.mod);
  if (dos) session_.Type(*dos);
  return dos.has_value();
}

bool SdlHost::HandleWindowKey(WindowKey key, bool repeat) {
  // A key held down does its work once.
  switch (key) {
    case WindowKey::fullscreen:
      if (!repeat) ToggleFullscreen();
      return false;
    case WindowKey::screenshot:
      if (!repeat) SaveScreenshot();
      return false;
    case WindowKey::pause:
      if (!repeat) HoldFor(Hold::Why::pause);
      return true;
    case WindowKey::none:
      break;
  }
  return false;
}

bool SdlHost::HandleText(const SDL_TextInputEvent& event) {
  if (hold_.On() || std::exchange(swallowText_, false)) return false;
  const std::vector<uint16_t> typed = TypedKeys(event.text);
  for (const uint16_t key : typed) session_.Type(key);
  return !typed.empty();
}

bool SdlHost::HandlePad(const SDL_Event& event) {
  if (pad_ == nullptr || !pad_->Handle(event)) return false;
  session_.FromPad(pad_->Sticks());
  return true;
}

bool SdlHost::TakeInput() {
  nextInput_ = steady_clock::now() + kInputInterval;
  bool taken = TakeOtherKeys();
  // SDL reads its events from every source it has at each look, which costs system calls: only where the
  // display has sent something, SDL has events of its own or the pad is to be looked at.
  const bool sent = window_ && (window_->MaySend() || SdlEventsWaiting());
  if (sent || (pad_ != nullptr && pad_->LookDue())) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) taken = Handle(event) || taken;
  }
  return taken;
}

bool SdlHost::TakeOtherKeys() {
  if (otherKeys_ == nullptr) return false;
  const std::vector<uint16_t> keys = otherKeys_->Read();
  for (const uint16_t key : keys) {
    // The terminal's pause key pauses the game in the window as the window's own does, and is never the game's.
    if (key == keys::kPauseKey) {
      HoldFor(Hold::Why::pause);
    } else {
      session_.Type(key);
    }
  }
  return !keys.empty();
}

void SdlHost::WaitForOtherKeys(std::chrono::microseconds duration) {
  if (otherKeys_ != nullptr) {
    otherKeys_->Wait(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

void SdlHost::OpenWindow() {
  window_.emplace(session_.program(), windowSize_, fullscreen_, session_.options().look);
  if (!window_->Opened()) {
    session_.Tell(window_->Error());
    window_.reset();
    session_.Quit();
    return;
  }
  FollowScreen();
  picture_.Forget();
  Redraw();
}

void SdlHost::CloseWindow() {
  if (!window_) return;
  if (!fullscreen_) windowSize_ = window_->Coordinates();
  window_.reset();
}

void SdlHost::FollowScreen() { pacer_.SetShortest(FrameTimeOf(window_ ? window_->RefreshRate() : 0)); }

bool SdlHost::FrameDue() {
  // On the real clock a frame shows as soon as the picture has changed. On the fast clock emulated time races,
  // and frames keep to the adapter's rate in it and to what the screen can take.
  return machine_.clock().Mode() == pc::ClockMode::real ||
         pacer_.Due(machine_.clock().Now(), steady_clock::now(), display_.RefreshRate());
}

void SdlHost::ShowFrame() {
  picture_.Take();
  if (picture_.Empty()) return;
  if (picture_.changed().empty() && !stale_) return;
  const bool shown = window_->Show(picture_.shown(), picture_.changed(), stale_);
  picture_.Drawn();
  stale_ = !shown;
}

void SdlHost::SaveScreenshot() {
  // A key may come after its window has gone.
  if (!window_) return;
  pc::Raster dots;
  display_.Render(dots);
  const pc::Raster shown = window_->AsShown(dots);
  const std::array pictures{NumberedPicture{"", dots}, NumberedPicture{kShownSuffix, shown}};
  const SavedPngs saved = SaveNewPngs(machine_.options().directory, kScreenshotStem, pictures);
  if (!saved.error.empty()) {
    session_.Tell("the screenshot was not saved: " + saved.error);
    return;
  }
  const auto by = [](const pc::Raster& raster) {
    return std::to_string(raster.width) + " by " + std::to_string(raster.height);
  };
  session_.Tell("screenshot saved as " + saved.paths[0].filename().string() + " (the monitor's " + by(dots) +
                " dots) and " + saved.paths[1].filename().string() + " (as the window shows it, " + by(shown) + ")");
}

void SdlHost::ToggleFullscreen() {
  // A key may come after its window has gone.
  if (!window_) return;
  if (!fullscreen_) windowSize_ = window_->Coordinates();
  fullscreen_ = !fullscreen_;
  window_->SetFullscreen(fullscreen_);
  Redraw();
}

void SdlHost::Redraw() {
  stale_ = true;
  pacer_.Hurry();
}

}  // namespace host

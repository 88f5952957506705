#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <span>
#include <thread>
#include <utility>

#include "host/png/png_writer.h"
#include "host/sdl/changed_areas.h"
#include "host/sdl/graphics_card.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/x11_window.h"

namespace host {
namespace {

using std::chrono::steady_clock;

constexpr std::string_view kScreenshotStem = "ZUBA";
constexpr Size kSmallestWindow{320, 240};
constexpr int kBandLines = 64;

std::chrono::microseconds FrameTimeOf(int refreshRate) {
  return std::chrono::microseconds(1'000'000 / (refreshRate > 0 ? refreshRate : SdlHost::kFallbackRefreshRate));
}

constexpr int kNoteRowPaused = 12;
constexpr int kNoteRowLast = ShownPicture::kNoteRows - 1;

}  // namespace

SdlHost::SdlHost(Session& session, pc::Display& display, SdlLibrary&, SdlGamepad* pad, SoundOutput* sound,
                 KeySource* otherKeys)
    : session_(session),
      machine_(session.machine()),
      display_(display),
      pad_(pad),
      sound_(sound),
      otherKeys_(otherKeys),
      textScreen_(machine_.options().consoleOnScreen),
      pauseOnFocusLoss_(session.options().pauseOnFocusLoss),
      pacer_(FrameTimeOf(kFallbackRefreshRate)),
      fullscreen_(session.options().fullscreen),
      picture_(display) {
  if (pad_ != nullptr) session_.FromPad(pad_->Sticks());
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    windowSize_ = StartingWindowSize(desktop.w, desktop.h, session.options().scale);
  } else {
    windowSize_ = StartingWindowSize(0, 0, session.options().scale);
  }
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
  if (!window_ || session_.Quitting() || (exitCode == 0 && pictureShown_)) return;
  Hold(Held::ended, " The program has ended: press a key to close the window ", kNoteRowLast);
}

void SdlHost::Hold(Held why, std::string_view note, int row) {
  if (held_ != Held::no || !window_ || session_.Quitting()) return;
  held_ = why;
  if (sound_ != nullptr) sound_->Hold();
  picture_.Take();
  picture_.Note(note, row);
  ShowFrame();
  while (held_ != Held::no) {
    session_.Poll();
    // A key typed in the terminal ends the hold too, and is not the game's either.
    if (session_.Quitting() || (otherKeys_ != nullptr && !otherKeys_->Read().empty())) break;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kHeldLookMs) != 0) Handle(event);
    if (stale_) ShowFrame();
  }
  held_ = Held::no;
  // The next frame is drawn from the display again, without the note.
  picture_.LookAgain();
  stale_ = true;
  pacer_.Hurry();
  machine_.clock().Reanchor();
}

bool SdlHost::Ours(const SDL_WindowEvent& event) const {
  return window_ && event.windowID == SDL_GetWindowID(window_.get());
}

void SdlHost::Sleep(std::chrono::microseconds duration) {
  // What came while the program was busy ends the sleep before it begins.
  if (TakeInput()) return;
  duration = Gamepad::LongestSleep(pad_, duration);
  if (!window_) {
    WaitForOtherKeys(duration);
    return;
  }
  // SDL waits in whole milliseconds, and a key (or the window's close button) ends its wait at once; what is
  // left below a millisecond is slept plainly.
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
      if (window_) FollowSize();
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          session_.Quit();
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MOVED:
          FollowScreen();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A window closed a moment ago may still tell of its focus.
          if (pauseOnFocusLoss_ && Ours(event.window)) Hold(Held::paused, " PAUSED ", kNoteRowPaused);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (held_ == Held::paused) held_ = Held::no;
          break;
        default:
          break;
      }
      stale_ = true;
      pacer_.Hurry();
      return true;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The textures' contents are gone: the next frame fills them again.
      picture_.Forget();
      stale_ = true;
      pacer_.Hurry();
      return true;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      swallowText_ = false;
      const WindowKey windowKey = WindowKeyOf(key.sym, key.mod);
      switch (windowKey) {
        case WindowKey::fullscreen:
          if (event.key.repeat == 0) ToggleFullscreen();
          return false;
        case WindowKey::screenshot:
          if (event.key.repeat == 0) SaveScreenshot();
          return false;
        case WindowKey::pause:
        case WindowKey::none:
          break;
      }
      if (held_ != Held::no) {
        // Only a key pressed anew ends the hold: one held down since before it repeats.
        if (event.key.repeat != 0) return false;
        held_ = Held::no;
        swallowText_ = true;
        return true;
      }
      if (windowKey == WindowKey::pause) {
        if (event.key.repeat == 0) Hold(Held::paused, " PAUSED ", kNoteRowPaused);
        return true;
      }
      const auto dos = DosKeyOf(key.sym, key.mod);
      if (dos) session_.Type(*dos);
      return dos.has_value();
    }
    case SDL_TEXTINPUT: {
      if (held_ != Held::no || std::exchange(swallowText_, false)) return false;
      const std::vector<uint16_t> typed = TypedKeys(event.text.text);
      for (const uint16_t key : typed) session_.Type(key);
      return !typed.empty();
    }
    default:
      if (pad_ == nullptr || !pad_->Handle(event)) return false;
      session_.FromPad(pad_->Sticks());
      return true;
  }
}

bool SdlHost::TakeInput() {
  nextInput_ = steady_clock::now() + kInputInterval;
  bool taken = TakeOtherKeys();
  if (window_ || pad_ != nullptr) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) taken = Handle(event) || taken;
  }
  return taken;
}

bool SdlHost::TakeOtherKeys() {
  if (otherKeys_ == nullptr) return false;
  const std::vector<uint16_t> keys = otherKeys_->Read();
  for (const uint16_t key : keys) session_.Type(key);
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
  const uint32_t flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_.reset(SDL_CreateWindow(session_.program().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 windowSize_.width, windowSize_.height, flags));
  if (!window_) {
    session_.Tell(std::string("no window: ") + SDL_GetError());
    session_.Quit();
    return;
  }
  SDL_SetWindowMinimumSize(window_.get(), kSmallestWindow.width, kSmallestWindow.height);
  // Without a graphics card (OpenGL drawn by the processor, or SDL's software renderer) every frame would be
  // scaled whole, at many times the cost of scaling only what changed into the window's own surface, which is
  // the display's shared memory. No vsync: presenting must never hold up the emulated machine.
  if (CardAtHand()) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  }
  SDL_RendererInfo info{};
  if (renderer_) SDL_GetRendererInfo(renderer_.get(), &info);
  // The signs can mislead (a card the display cannot share with this client): what the renderer tells decides.
  if (renderer_ && ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || OpenGlInSoftware())) renderer_.reset();
  if (renderer_) {
    renderTargets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    // A renderer that names no limit has none worth minding.
    largestTexture_ = std::min(info.max_texture_width, info.max_texture_height);
    if (largestTexture_ <= 0) largestTexture_ = kLargestTexture;
  } else {
    // The surface from the display's own shared memory, not from a texture of a renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_.get()) == nullptr) {
      session_.Tell(std::string("nothing to draw the window with: ") + SDL_GetError());
      window_.reset();
      session_.Quit();
      return;
    }
    largestTexture_ = kLargestTexture;
  }
  SDL_StartTextInput();
  FollowSize();
  FollowScreen();
  picture_.Forget();
  stale_ = true;
  pacer_.Hurry();
}

bool SdlHost::CardAtHand() { return DrawOnTheCard(GraphicsSignsOf(*window_)); }

void SdlHost::CloseWindow() {
  if (!window_) return;
  if (!fullscreen_) windowSize_ = WindowSize();
  prescaled_.reset();
  frame_.reset();
  renderer_.reset();
  window_.reset();
  frameSize_ = {};
  prescaledSize_ = {};
  scalerBox_ = {};
  scalerRaster_ = {};
}

void SdlHost::FollowScreen() {
  SDL_DisplayMode mode{};
  const int screen = SDL_GetWindowDisplayIndex(window_.get());
  const int rate = screen >= 0 && SDL_GetCurrentDisplayMode(screen, &mode) == 0 ? mode.refresh_rate : 0;
  pacer_.SetShortest(FrameTimeOf(rate));
}

bool SdlHost::FrameDue() {
  // On the real clock a frame shows as soon as the picture has changed. On the fast clock emulated time races,
  // and frames keep to the adapter's rate in it and to what the screen can take.
  return machine_.clock().Mode() == pc::ClockMode::real ||
         pacer_.Due(machine_.clock().Now(), steady_clock::now(), display_.RefreshRate());
}

void SdlHost::FollowSize() { x11Size_ = X11DrawableSize(*window_); }

Size SdlHost::DrawableSize(Size sdlSize) const {
  if (!x11Size_) return sdlSize;
  return {std::min(x11Size_->width, sdlSize.width), std::min(x11Size_->height, sdlSize.height)};
}

Size SdlHost::WindowSize() const {
  Size size;
  SDL_GetWindowSize(window_.get(), &size.width, &size.height);
  return x11Size_.value_or(size);
}

void SdlHost::ShowFrame() {
  picture_.Take();
  if (picture_.Empty()) return;
  if (picture_.changed().empty() && !stale_) return;
  if (renderer_) {
    ShowOnRenderer();
  } else {
    ShowOnSurface();
  }
}

void SdlHost::ShowOnRenderer() {
  const pc::Raster& shown = picture_.shown();
  const Size size{shown.width, shown.height};
  const Box everything{0, 0, size.width, size.height};
  std::span<const Box> changed = picture_.changed();
  if (!frame_ || !(frameSize_ == size)) {
    frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size.width,
                                   size.height));
    if (!frame_) {
      // Another try at the next frame; a new texture is filled whole.
      picture_.Drawn();
      stale_ = true;
      return;
    }
    SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeNearest);
    frameSize_ = size;
    changed = std::span(&everything, 1);
  }
  for (const Box& area : changed) {
    // 0xRRGGBB with the unused top byte is ARGB8888 as it is: no conversion.
    const SDL_Rect rect{area.x, area.y, area.width, area.height};
    const auto first = size_t(area.y) * shown.width + size_t(area.x);
    SDL_UpdateTexture(frame_.get(), &rect, &shown.pixels[first], shown.width * int(sizeof(uint32_t)));
  }
  picture_.Drawn();
  Present();
  stale_ = false;
}

void SdlHost::Present() {
  Size output;
  SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
  const auto [width, height] = DrawableSize(output);
  const Box box = FourByThreeBox(width, height);
  // OpenGL counts its lines from the bottom: a window smaller than SDL takes it for shows the bottom of what
  // SDL draws.
  const SDL_Rect target{box.x, box.y + output.height - height, box.width, box.height};
  const Multiple multiple = SharpMultiple(frameSize_.width, frameSize_.height, box, largestTexture_);
  const Size prescaled{frameSize_.width * multiple.across, frameSize_.height * multiple.down};

  SDL_Texture* source = frame_.get();
  if (renderTargets_) {
    if (!prescaled_ || !(prescaledSize_ == prescaled)) {
      prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         prescaled.width, prescaled.height));
      if (prescaled_) SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
      prescaledSize_ = prescaled;
    }
    if (prescaled_ && SDL_SetRenderTarget(renderer_.get(), prescaled_.get()) == 0) {
      SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr);
      SDL_SetRenderTarget(renderer_.get(), nullptr);
      source = prescaled_.get();
    }
  }
  // The bars beside or above the picture; a picture that fills the window covers everything there is.
  if (box.width != output.width || box.height != output.height) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
  }
  SDL_RenderCopy(renderer_.get(), source, nullptr, &target);
  SDL_RenderPresent(renderer_.get());
}

void SdlHost::ShowOnSurface() {
  // Made again after every change of the window's size.
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr) {
    picture_.Drawn();
    stale_ = true;
    return;
  }
  const Size drawable = DrawableSize({surface->w, surface->h});
  const Box box = FourByThreeBox(drawable.width, drawable.height);
  const pc::Raster& shown = picture_.shown();
  const Size raster{shown.width, shown.height};
  if (!(scalerBox_ == box) || !(scalerRaster_ == raster)) {
    scaler_ = SharpScaler(raster.width, raster.height, box,
                          SharpMultiple(raster.width, raster.height, box, kLargestTexture));
    scalerBox_ = box;
    scalerRaster_ = raster;
    stale_ = true;
  }
  sent_.clear();
  if (stale_) {
    // The black of the picture is the bars' already: only what differs from it is scaled.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (black_.width != raster.width || black_.height != raster.height) {
      black_ = {shown.width, shown.height, std::vector<uint32_t>(shown.pixels.size())};
    }
    for (const Box& area : ChangedAreas(black_, shown)) DrawOnSurface(*surface, box, scaler_.Reach(area));
    sent_.assign(1, SDL_Rect{0, 0, drawable.width, drawable.height});
  } else {
    for (const Box& area : picture_.changed()) DrawOnSurface(*surface, box, scaler_.Reach(area));
  }
  SDL_UpdateWindowSurfaceRects(window_.get(), sent_.data(), int(sent_.size()));
  picture_.Drawn();
  stale_ = false;
}

void SdlHost::DrawOnSurface(SDL_Surface& surface, const Box& box, const Box& part) {
  if (part.width <= 0 || part.height <= 0) return;
  // A band of lines at a time, so that the pixels on their way take little memory at any size of the window.
  for (int top = part.y; top < part.y + part.height; top += kBandLines) {
    const Box band{part.x, top, part.width, std::min(kBandLines, part.y + part.height - top)};
    scaled_.resize(size_t(band.width) * size_t(band.height));
    scaler_.Draw(picture_.shown(), band, scaled_);
    auto* const corner = static_cast<uint8_t*>(surface.pixels) + ptrdiff_t(box.y + band.y) * surface.pitch +
                         ptrdiff_t(box.x + band.x) * surface.format->BytesPerPixel;
    // 0xRRGGBB is RGB888; a window of that format takes it as it is.
    SDL_ConvertPixels(band.width, band.height, SDL_PIXELFORMAT_RGB888, scaled_.data(),
                      band.width * int(sizeof(uint32_t)), surface.format->format, corner, surface.pitch);
  }
  sent_.push_back(SDL_Rect{box.x + part.x, box.y + part.y, part.width, part.height});
}

void SdlHost::SaveScreenshot() {
  pc::Raster raster;
  display_.Render(raster);
  const SavedPng saved = SaveNewPng(machine_.options().directory, kScreenshotStem, raster);
  if (saved.error.empty()) {
    session_.Tell("screenshot saved as " + saved.path.filename().string());
  } else {
    session_.Tell("the screenshot was not saved: " + saved.error);
  }
}

void SdlHost::ToggleFullscreen() {
  if (!fullscreen_) windowSize_ = WindowSize();
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  FollowSize();
  stale_ = true;
  pacer_.Hurry();
}

}  // namespace host

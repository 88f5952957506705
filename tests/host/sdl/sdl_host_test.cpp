#include "host/sdl/sdl_host.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "editions/zuba_program.h"
#include "host/key_codes.h"
#include "host/sdl/offscreen_video.h"
#include "pc/runtime.h"
#include "support/scratch_dir.h"
#include "support/typed_keys.h"

namespace host {
namespace {

// A 640 by 200 raster (as CGA's text modes give) of four coloured quarters, with the picture the test sets and
// the dots it changes. It renders only the lines it is asked for, and tells the lines of the dots set since a
// count, so that a host that draws too little shows it.
class RasterDisplay : public pc::Display {
 public:
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t, uint8_t) override {}
  void VideoBios(pc::Registers&) override {}
  bool ShowsPicture() const override { return shows; }
  void Render(pc::Raster& raster, pc::Lines lines) const override {
    if (raster.width != 640 || raster.height != 200) {
      raster = {640, 200, std::vector<uint32_t>(640 * 200)};
      lines = pc::kEveryLine;
    }
    for (int y = lines.first; y < std::min<int>(lines.end, 200); ++y) {
      for (int x = 0; x < 640; ++x) raster.pixels[size_t(y * 640 + x)] = Colour(x, y);
    }
    for (const auto& [dot, colour] : changed) {
      const auto& [x, y] = dot;
      if (y >= lines.first && y < lines.end) raster.pixels[size_t(y * 640 + x)] = colour;
    }
    ++renders;
    if (whenRendered) whenRendered();
  }
  void RenderGrid(pc::PictureGrid&) const override {}
  uint64_t PictureChanges() override { return changes; }
  std::vector<pc::Lines> ChangedLines(uint64_t since) const override {
    if (since < wholeAt) return {pc::kEveryLine};
    std::set<int> lines;
    for (auto at = lineAt.upper_bound(since); at != lineAt.end(); ++at) lines.insert(at->second);
    std::vector<pc::Lines> runs;
    for (const int y : lines) {
      if (!runs.empty() && runs.back().end == y) {
        ++runs.back().end;
      } else {
        runs.push_back({uint16_t(y), uint16_t(y + 1)});
      }
    }
    return runs;
  }
  double RefreshRate() const override { return 60.0; }

  static uint32_t Colour(int x, int y) {
    if (x == 0 && y == 0) return 0xFFFFFF;  // one white dot in the corner
    return y < 100 ? (x < 320 ? 0xAA0000 : 0x00AA00) : (x < 320 ? 0x0000AA : 0xFFFF55);
  }

  void Set(int x, int y, uint32_t colour) {
    changed[{x, y}] = colour;
    lineAt[++changes] = y;
  }
  // Every dot as it was.
  void Clear() {
    changed.clear();
    wholeAt = ++changes;
  }

  bool shows = false;
  std::map<std::pair<int, int>, uint32_t> changed;
  uint64_t changes = 0;
  std::map<uint64_t, int> lineAt;  // the line of the dot set at each count
  uint64_t wholeAt = 0;            // the last count at which any line may have changed
  mutable int renders = 0;
  std::function<void()> whenRendered;  // a look at the window from inside the host, as F12 renders
};

// The window that the host has open, if any.
SDL_Window* TheWindow() {
  for (uint32_t id = 1; id < 64; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

// The window host on SDL's offscreen video, showing a display of the test's.
class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string error = StartOffscreenVideo(sdl); !error.empty()) {
      GTEST_SKIP() << "SDL's offscreen video did not start: " << error;
    }
    Start(false, Options{});
  }
  void TearDown() override {
    Stop();
    sdl.reset();
  }

  // A new machine and its host in the window: a machine whose console goes onto its screen or not, and the
  // host options.
  void Start(bool consoleOnScreen, const Options& options) {
    Stop();
    pc::MachineOptions machineOptions;
    machineOptions.profile = pc::Profile::cga;
    machineOptions.clock = pc::ClockMode::real;
    machineOptions.directory = dir.Path();
    machineOptions.console = [](std::string_view text) { return text.size(); };
    machineOptions.consoleOnScreen = consoleOnScreen;
    machine.emplace(std::move(machineOptions));
    hostOptions = options;
    session.emplace(*machine, hostOptions, "zuba");
    host.emplace(*session, display, *sdl);
    machine->SetHost(&*host);
  }
  // The host goes, and with it whatever it has not taken of SDL's events.
  void Stop() {
    if (machine) machine->SetHost(nullptr);
    host.reset();
    session.reset();
    machine.reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }


  // `repeat` for the OS's repeat of a key held down.
  void Press(SDL_Keycode key, uint16_t modifiers = KMOD_NONE, uint8_t repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(TheWindow());
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat;
    SDL_PushEvent(&event);
  }

  // An event of the window, or of the window of that ID.
  void Tell(SDL_WindowEventID what, std::optional<uint32_t> windowId = std::nullopt) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = uint8_t(what);
    event.window.windowID = windowId.value_or(SDL_GetWindowID(TheWindow()));
    SDL_PushEvent(&event);
  }

  void Type(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
    SDL_PushEvent(&event);
  }

  void RunFor(uint64_t ms) {
    const uint64_t end = machine->clock().Now() + ms * 1000;
    while (machine->clock().Now() < end) machine->Idle();
  }

  // What the host took of the keys, as the program finds them at its next poll point.
  std::vector<uint16_t> Keys() {
    machine->Poll();
    std::vector<uint16_t> keys;
    while (const auto key = machine->keyboard().Pop()) keys.push_back(*key);
    return keys;
  }

  void Resize(int width, int height) {
    SDL_SetWindowSize(TheWindow(), width, height);
    RunFor(100);
    int shownWidth = 0;
    int shownHeight = 0;
    SDL_GetWindowSize(TheWindow(), &shownWidth, &shownHeight);
    ASSERT_EQ(shownWidth, width);
    ASSERT_EQ(shownHeight, height);
  }

  // Everything the window shows, in the surface's own format.
  std::vector<uint8_t> Everything() const {
    SDL_Surface* surface = SDL_GetWindowSurface(TheWindow());
    EXPECT_NE(surface, nullptr);
    if (surface == nullptr) return {};
    std::vector<uint8_t> shown;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
      shown.insert(shown.end(), row, row + surface->w * surface->format->BytesPerPixel);
    }
    return shown;
  }

  // The colour the window shows at the middle of dot (x, y) of the raster.
  uint32_t ShownDot(int x, int y) const {
    SDL_Surface* surface = SDL_GetWindowSurface(TheWindow());
    if (surface == nullptr) return 0;
    const Box box = FourByThreeBox(surface->w, surface->h);
    return Shown(box.x + (2 * x + 1) * box.width / (2 * 640), box.y + (2 * y + 1) * box.height / (2 * 200));
  }

  // The colour the window shows at (x, y), as 0xRRGGBB.
  uint32_t Shown(int x, int y) const {
    SDL_Surface* surface = SDL_GetWindowSurface(TheWindow());
    EXPECT_NE(surface, nullptr);
    if (surface == nullptr) return 0;
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  }

  test::ScratchDir dir;
  std::optional<pc::Machine> machine;
  RasterDisplay display;
  std::optional<SdlLibrary> sdl;
  Options hostOptions;
  std::optional<Session> session;
  std::optional<SdlHost> host;
};

TEST_F(SdlHostTest, TheWindowIsThereWhileTheDisplayShowsThePicture) {
  RunFor(50);
  EXPECT_EQ(TheWindow(), nullptr) << "no picture, no window: the console lines are on the terminal";
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(TheWindow()), "zuba");
  EXPECT_NE(SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_RESIZABLE, 0u);
  display.shows = false;
  RunFor(50);
  EXPECT_EQ(TheWindow(), nullptr);
}

TEST_F(SdlHostTest, ThePictureFillsA4By3BoxWithSharpDotsAndBlackBars) {
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  Resize(1000, 480);
  // The box is 640 by 480 from x = 180: the bars beside it are black.
  for (const int y : {0, 240, 479}) {
    EXPECT_EQ(Shown(0, y), 0u);
    EXPECT_EQ(Shown(179, y), 0u);
    EXPECT_EQ(Shown(820, y), 0u);
    EXPECT_EQ(Shown(999, y), 0u);
  }
  // Each quarter in its own colour, exactly, away from the seams; 200 lines stretched to 480.
  EXPECT_EQ(Shown(180 + 100, 60), 0xAA0000u);
  EXPECT_EQ(Shown(180 + 500, 60), 0x00AA00u);
  EXPECT_EQ(Shown(180 + 100, 400), 0x0000AAu);
  EXPECT_EQ(Shown(180 + 500, 400), 0xFFFF55u);
  EXPECT_EQ(Shown(180 + 639, 479), 0xFFFF55u);
  // The white dot is one raster dot: a pixel across and 2.4 lines down, sharp at its top left.
  EXPECT_EQ(Shown(180, 0), 0xFFFFFFu);
  EXPECT_EQ(Shown(180, 1), 0xFFFFFFu);
  EXPECT_EQ(Shown(181, 0), 0xAA0000u);
  EXPECT_EQ(Shown(180, 3), 0xAA0000u);
}

TEST_F(SdlHostTest, ThePictureIsRenderedAgainOnlyWhenTheDisplayTellsOfAChange) {
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  Resize(1280, 960);
  const int rendered = display.renders;
  EXPECT_GE(rendered, 1);
  RunFor(200);
  EXPECT_EQ(display.renders, rendered) << "nothing changed";
  // 640 by 200 dots in 1280 by 960: two pixels across a dot, 4.8 lines down.
  display.Set(400, 150, 0xFFFFFF);
  RunFor(50);
  EXPECT_EQ(display.renders, rendered + 1);
  EXPECT_EQ(Shown(800, 722), 0xFFFFFFu);
  EXPECT_EQ(Shown(801, 722), 0xFFFFFFu);
  EXPECT_EQ(Shown(802, 722), 0xFFFF55u);
  EXPECT_EQ(Shown(799, 722), 0xFFFF55u);
}

// Where the window is not a multiple of the raster, the pixels around a changed dot blend it with its
// neighbours: drawn again alone, they must come out as they do when the whole window is drawn.
TEST_F(SdlHostTest, ThePartsDrawnAgainMatchTheWholeWindowDrawnAnew) {
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  for (const auto& [width, height] : {std::pair{1000, 700}, std::pair{333, 250}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    Resize(width, height);
    // A corner, the far edges, a seam between the quarters, dots next to one another, and one put back.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 199}, std::pair{0, 150}, std::pair{320, 100},
                               std::pair{321, 100}, std::pair{77, 33}, std::pair{500, 199}}) {
      display.Set(x, y, 0xFF55FF);
    }
    RunFor(50);
    display.Set(77, 33, RasterDisplay::Colour(77, 33));
    RunFor(50);
    const std::vector<uint8_t> partly = Everything();
    // Any event of the window has it drawn whole.
    Tell(SDL_WINDOWEVENT_EXPOSED);
    RunFor(50);
    const std::vector<uint8_t> whole = Everything();
    ASSERT_EQ(whole.size(), partly.size());
    EXPECT_TRUE(whole == partly) << std::mismatch(whole.begin(), whole.end(), partly.begin()).first - whole.begin()
                                 << " is the first byte that differs";
    display.Clear();
  }
}

TEST_F(SdlHostTest, KeysReachTheGameButTheWindowsOwnDoNot) {
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  Press(SDLK_UP);
  Type("a");
  Press(SDLK_ESCAPE);
  Press(SDLK_F1);
  Press(SDLK_a);  // its character comes as text, above
  Press(SDLK_F11);
  Press(SDLK_RETURN, KMOD_LALT);
  Press(SDLK_F11);
  Press(SDLK_RETURN);
  RunFor(50);
  EXPECT_EQ(Keys(), (std::vector<uint16_t>{keys::kUp, 'a', keys::kEscape, keys::Function(1), keys::kEnter}));
}

TEST_F(SdlHostTest, F11AndAltEnterSwitchFullScreenOnAndOffShowingTheWholePictureAt4By3) {
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  Resize(1000, 600);
  const auto fullscreen = [&] { return (SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  // The corners of the 4:3 box in the window as it is now show the picture's corners, and the bars are black.
  const auto wholePicture = [&] {
    const SDL_Surface* surface = SDL_GetWindowSurface(TheWindow());
    ASSERT_NE(surface, nullptr);
    const Box box = FourByThreeBox(surface->w, surface->h);
    SCOPED_TRACE(testing::Message() << "box " << box.x << "," << box.y << " " << box.width << "x" << box.height);
    EXPECT_EQ(Shown(box.x, box.y), 0xFFFFFFu);
    EXPECT_EQ(Shown(box.x + box.width - 1, box.y + 4), 0x00AA00u);
    EXPECT_EQ(Shown(box.x + 4, box.y + box.height - 1), 0x0000AAu);
    EXPECT_EQ(Shown(box.x + box.width - 1, box.y + box.height - 1), 0xFFFF55u);
    if (box.x > 0) {
      EXPECT_EQ(Shown(box.x - 1, box.y), 0u);
    }
    if (box.y > 0) {
      EXPECT_EQ(Shown(box.x, box.y - 1), 0u);
    }
  };
  EXPECT_FALSE(fullscreen());
  wholePicture();
  Press(SDLK_F11);
  RunFor(50);
  EXPECT_TRUE(fullscreen());
  wholePicture();
  Press(SDLK_RETURN, KMOD_RALT);
  RunFor(50);
  EXPECT_FALSE(fullscreen());
  wholePicture();
  Press(SDLK_KP_ENTER, KMOD_LALT);
  RunFor(50);
  EXPECT_TRUE(fullscreen());
  wholePicture();
  // A new window comes the way the last one was.
  display.shows = false;
  RunFor(50);
  display.shows = true;
  RunFor(50);
  EXPECT_TRUE(fullscreen());
  EXPECT_TRUE(machine->keyboard().Empty());
}

TEST_F(SdlHostTest, F12SavesTheRasterAndThePictureAsShownInTheGameDirectoryUnderANewName) {
  display.shows = true;
  RunFor(50);
  Resize(1000, 600);
  dir.Write("ZUBA0001.PNG", "kept");
  Press(SDLK_F12);
  testing::internal::CaptureStderr();
  RunFor(50);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(told,
            "zuba: screenshot saved as ZUBA0002.PNG (the monitor's 640 by 200 dots) and ZUBA0002-SHOWN.PNG (as the "
            "window shows it, 800 by 600)\n");
  EXPECT_EQ(dir.Read("ZUBA0001.PNG"), "kept");
  const auto size = [this](const char* name) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_file(&image, (dir.Path() / name).c_str()), 0) << name;
    png_image_free(&image);
    return Size{int(image.width), int(image.height)};
  };
  EXPECT_EQ(size("ZUBA0002.PNG"), (Size{640, 200}));
  EXPECT_EQ(size("ZUBA0002-SHOWN.PNG"), (Size{800, 600}));
  EXPECT_TRUE(machine->keyboard().Empty());
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheGameTheOrderlyWay) {
  display.shows = true;
  RunFor(50);
  Tell(SDL_WINDOWEVENT_CLOSE);
  RunFor(50);
  EXPECT_EQ(machine->clock().Mode(), pc::ClockMode::fast);
  EXPECT_EQ(machine->keyboard().Pop(), keys::kEscape);
}

// However long the sleep, a key that has come ends it with the key taken: a sleep of none as much as one that
// would hold this test for an hour.
TEST_F(SdlHostTest, AKeyEndsASleepAtOnceAndIsTakenInIt) {
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  for (const std::chrono::microseconds sleep : {std::chrono::microseconds(0), std::chrono::microseconds(1),
                                                std::chrono::microseconds(std::chrono::hours(1))}) {
    SCOPED_TRACE(sleep.count());
    Press(SDLK_LEFT);
    host->Sleep(sleep);
    EXPECT_EQ(Keys(), std::vector<uint16_t>{keys::kLeft});
  }
}

TEST_F(SdlHostTest, AChangedPictureShowsAtTheNextPollNotAtTheAdaptersNextFrame) {
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  Resize(1280, 960);
  for (const uint32_t colour : {0xFFFFFFu, 0x55FF55u, 0xFF55FFu}) {
    display.Set(400, 150, colour);
    host->Poll();
    EXPECT_EQ(Shown(800, 722), colour);
  }
}

// The note of a pause covers the middle of the picture: at dot (291, 98) the first of its blanks, in its grey,
// over the picture's dark red quarter.
constexpr uint32_t kNotePaper = 0xAAAAAA;

TEST_F(SdlHostTest, ThePauseKeysHoldTheGameWithANoteOverThePictureUntilTheNextKeyWhichIsNotTheGames) {
  test::TypedKeys terminal;
  struct Case {
    const char* name;
    std::function<void()> pause;
  };
  for (const Case& c : std::vector<Case>{
           {"the Pause key", [&] { Press(SDLK_PAUSE); }},
           {"TAB", [&] { Press(SDLK_TAB); }},
           {"TAB in the terminal", [&] { terminal.typed = {keys::kTab}; }},
       }) {
    SCOPED_TRACE(c.name);
    Start(false, Options{});
    machine->SetHost(nullptr);
    host.emplace(*session, display, *sdl, nullptr, nullptr, &terminal);
    machine->SetHost(&*host);
    display.shows = true;
    RunFor(50);
    ASSERT_NE(TheWindow(), nullptr);
    Resize(1280, 960);
    EXPECT_EQ(ShownDot(291, 98), 0xAA0000u);
    std::vector<uint32_t> seen;
    display.whenRendered = [&] { seen = {ShownDot(291, 98), ShownDot(100, 20)}; };
    c.pause();
    Press(SDLK_F12);                 // the window's own keys work in a pause, and leave it paused
    Press(SDLK_LEFT, KMOD_NONE, 1);  // a key held since before the pause repeats: that ends nothing
    Press(SDLK_x);                   // the key that ends the pause, and the text it types
    Type("x");
    Press(SDLK_RIGHT);
    testing::internal::CaptureStderr();
    host->Sleep(std::chrono::microseconds(0));
    EXPECT_TRUE(testing::internal::GetCapturedStderr().starts_with("zuba: screenshot saved as ZUBA"));
    display.whenRendered = nullptr;
    EXPECT_EQ(seen, (std::vector<uint32_t>{kNotePaper, 0xAA0000u})) << "the note, and the picture beside it";
    EXPECT_EQ(Keys(), std::vector<uint16_t>{keys::kRight});
    RunFor(50);
    EXPECT_EQ(ShownDot(291, 98), 0xAA0000u) << "the note is gone with the pause";
  }
  Stop();
}

TEST_F(SdlHostTest, TheWindowLosingTheFocusPausesTheGameUntilTheFocusOrAKeyComesBack) {
  struct Case {
    const char* name;
    bool pauseOnFocusLoss;
    std::function<void()> events;
    std::vector<uint16_t> keys;
  };
  for (const Case& c : std::vector<Case>{
           {"a key ends the pause",
            true,
            [&] {
              Tell(SDL_WINDOWEVENT_FOCUS_LOST);
              Press(SDLK_a);
              Type("a");
              Press(SDLK_b);
              Type("b");
            },
            {'b'}},
           {"the focus ends it",
            true,
            [&] {
              Tell(SDL_WINDOWEVENT_FOCUS_LOST);
              Tell(SDL_WINDOWEVENT_FOCUS_GAINED);
              Press(SDLK_c);
              Type("c");
            },
            {'c'}},
           {"not when asked not to",
            false,
            [&] {
              Tell(SDL_WINDOWEVENT_FOCUS_LOST);
              Press(SDLK_d);
              Type("d");
            },
            {'d'}},
           {"not for a window that is gone",
            true,
            [&] {
              Tell(SDL_WINDOWEVENT_FOCUS_LOST, SDL_GetWindowID(TheWindow()) + 1);
              Press(SDLK_e);
              Type("e");
            },
            {'e'}},
       }) {
    SCOPED_TRACE(c.name);
    Options options;
    options.pauseOnFocusLoss = c.pauseOnFocusLoss;
    Start(false, options);
    display.shows = true;
    RunFor(50);
    ASSERT_NE(TheWindow(), nullptr);
    c.events();
    host->Sleep(std::chrono::microseconds(0));
    EXPECT_EQ(Keys(), c.keys);
  }
}

TEST_F(SdlHostTest, WhereTheConsoleIsOnTheScreenTheWindowShowsItFromTheStartToTheEnd) {
  Start(true, Options{});
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr) << "at once, on the text screen";
  display.shows = true;
  RunFor(50);
  display.shows = false;
  RunFor(50);
  EXPECT_NE(TheWindow(), nullptr) << "back on the text screen";
  // After a game that ended well the window goes at once: nothing waits here for a key.
  display.shows = true;
  RunFor(50);
  host->AtEnd(0);
  Stop();
  EXPECT_EQ(TheWindow(), nullptr);
}

// The note of the end is on the last row of the text screen, from dot (96, 192) on.
TEST_F(SdlHostTest, AfterAnErrorOrWithoutThePictureTheWindowWaitsForAKeyAtTheEnd) {
  for (const int code : {0, 2}) {
    SCOPED_TRACE(code);
    Start(true, Options{});
    RunFor(50);
    ASSERT_NE(TheWindow(), nullptr);
    std::vector<uint32_t> seen;
    display.whenRendered = [&] { seen = {ShownDot(99, 196), ShownDot(99, 150)}; };
    Press(SDLK_F12);
    Press(SDLK_a);
    Type("a");
    testing::internal::CaptureStderr();
    host->AtEnd(code);
    testing::internal::GetCapturedStderr();
    display.whenRendered = nullptr;
    EXPECT_EQ(seen, (std::vector<uint32_t>{kNotePaper, 0x0000AAu}));
    EXPECT_TRUE(Keys().empty());
    EXPECT_NE(TheWindow(), nullptr) << "until the host goes";
  }
  // An end that was asked for (the window closed) waits for nothing.
  Start(true, Options{});
  RunFor(50);
  Tell(SDL_WINDOWEVENT_CLOSE);
  RunFor(50);
  host->AtEnd(2);
}

TEST_F(SdlHostTest, TheWindowCanStartInFullScreen) {
  Options options;
  options.fullscreen = true;
  Start(false, options);
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  EXPECT_NE(SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

// With a gamepad the host takes SDL's events while there is no window too: a key of the window's own that comes
// after its window has gone does nothing, and the next window opens as the last one was.
TEST_F(SdlHostTest, TheWindowsOwnKeysDoNothingWhileThereIsNoWindow) {
  SdlGamepad pad(*sdl);
  machine->SetHost(nullptr);
  host.emplace(*session, display, *sdl, &pad);
  machine->SetHost(&*host);
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  display.shows = false;
  RunFor(50);
  ASSERT_EQ(TheWindow(), nullptr);
  Press(SDLK_F11);
  RunFor(50);
  display.shows = true;
  RunFor(50);
  ASSERT_NE(TheWindow(), nullptr);
  EXPECT_EQ(SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  Stop();
}

// The real program in the window, on the fast clock: the window shows the text screen, and a pause in the middle
// of a game changes nothing of it.
class SdlHostProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string error = StartOffscreenVideo(sdl); !error.empty()) {
      GTEST_SKIP() << "SDL's offscreen video did not start: " << error;
    }
  }
  void TearDown() override { sdl.reset(); }

  struct Played {
    std::string trace;
    std::string scores;
    int code = -1;
  };
  // Runs zuba with `commandTail` in a window, the keys of `script` at their times and the end asked for at
  // `quitMs`; `at` runs on the machine at emulated millisecond `atMs`.
  Played Play(const std::string& commandTail, std::string_view script, uint64_t quitMs, uint64_t atMs,
              const std::function<void(pc::Machine&)>& at) {
    const test::ScratchDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) dir.CopyFrom(entry.path());
    pc::MachineOptions machineOptions;
    machineOptions.directory = dir.Path();
    machineOptions.commandTail = commandTail;
    machineOptions.console = [](std::string_view text) { return text.size(); };
    machineOptions.consoleOnScreen = true;
    pc::Machine machine(std::move(machineOptions));
    Options options;
    std::string error;
    options.keys = ParseKeyScript(script, error)->keys;
    options.quitAtUs = quitMs * 1000;
    Played played;
    Session session(machine, options, "zuba");
    SdlHost window(session, machine.display(), *sdl);
    machine.SetHost(&window);
    machine.SetTrace([&played](std::string_view line) { played.trace += line; });
    machine.At(atMs * 1000, [&] { at(machine); });
    played.code = pc::RunProgram(ZubaProgram);
    window.AtEnd(played.code);
    machine.SetHost(nullptr);
    played.scores = dir.Read("SCORES.DAT");
    return played;
  }

  std::optional<SdlLibrary> sdl;
};

TEST_F(SdlHostProgramTest, TheDebugReportIsOnTheTextScreenInTheWindowWhileItWaitsForAKey) {
  bool looked = false;
  Play("/debug", "@1500 ENTER", 2500, 1000, [&](pc::Machine& machine) {
    looked = true;
    ASSERT_FALSE(machine.display().ShowsPicture());
    EXPECT_NE(TheWindow(), nullptr) << "open before the picture";
    std::string screen;
    for (size_t i = 0; i < 80 * 25; ++i) screen += char(machine.displayMemory()[i * 2]);
    EXPECT_NE(screen.find("Heap Free:"), std::string::npos);
    EXPECT_NE(screen.find("Press any key to continue"), std::string::npos);
    pc::Raster raster;
    machine.display().Render(raster);
    EXPECT_TRUE(std::ranges::any_of(raster.pixels, [](uint32_t dot) { return dot != 0; })) << "text shows";
  });
  EXPECT_TRUE(looked);
}

// In the middle of a game the Pause key pauses it and ESC ends the pause: had ESC reached the game, the game
// would have been given up there.
TEST_F(SdlHostProgramTest, APauseInTheMiddleOfAGameChangesNeitherTheTraceNorTheScores) {
  constexpr std::string_view kScript = "@600 ENTER @1500 LEFT @2500 UP @3500 RIGHT @4500 DOWN @5500 LEFT";
  const auto pushKey = [](SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  };
  const Played plain = Play("", kScript, 8000, 4000, [](pc::Machine&) {});
  const Played paused = Play("", kScript, 8000, 4000, [&](pc::Machine&) {
    pushKey(SDLK_PAUSE);
    pushKey(SDLK_ESCAPE);
  });
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(paused.code, 0);
  EXPECT_NE(plain.trace.find("{\"ms\":7"), std::string::npos) << "the game went on past the pause";
  EXPECT_TRUE(paused.trace == plain.trace);
  EXPECT_EQ(paused.scores, plain.scores);
}

}  // namespace
}  // namespace host

// How quickly a host answers a person: the game is started in a window (under the X display in DISPLAY) or in a
// pseudo-terminal of this tool's own, and the tool measures
//   - the time from the start of the process to the first picture it shows,
//   - the time from a key press ("O" on the title screen, which switches the sound label) to the picture that
//     shows the new label, over many trials,
//   - the largest resident memory of the process, and its threads while the title shows.
// In the window the key is pressed through XTest and the window is read back until the label's dots change; in
// the terminal the key is typed into the terminal and the tool keeps the screen the host draws until the
// label's cells change.
//
//   zuba_host_latency window|terminal PROGRAM GAME_DIR [TRIALS]
//
// GAME_DIR holds the data files (a copy of build/data: the program writes SCORES.DAT there). As on a machine
// without a graphics card, on a virtual X display (packages xvfb and, to build this, libxtst-dev):
//   Xvfb :9 & DISPLAY=:9 LIBGL_ALWAYS_SOFTWARE=1 build/zuba_host_latency window build/zuba GAME_DIR 200
// Built with -DZUBA_BENCH=ON.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t child = -1;  // the program under test, ended with the tool

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "zuba_host_latency: %s\n", why.c_str());
  if (child > 0) kill(child, SIGKILL);
  std::exit(1);
}

// What the host shows, as one number per dot (window) or per cell (terminal), row after row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint64_t> values;
};

// A host under test: it runs the game and shows what the game shows.
class Subject {
 public:
  virtual ~Subject() = default;
  // Takes what the host has sent meanwhile; nothing when it shows no picture yet.
  virtual std::optional<Picture> Look() = 0;
  // The values at `places` only (indices into a Picture), as quickly as they can be had.
  virtual std::vector<uint64_t> LookAt(const std::vector<size_t>& places) = 0;
  virtual void PressO() = 0;
  // Lets `howLong` pass, taking what the host sends meanwhile.
  virtual void Pass(milliseconds howLong) = 0;
  pid_t pid = -1;
  Clock::time_point started;  // just before the program's process was made
};

// The game in a window on the X display.
class WindowSubject : public Subject {
 public:
  WindowSubject(const std::vector<std::string>& command) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) Fail("no X display (DISPLAY)");
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) Fail("the X display has no XTest");
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // the window may go at any time
    started = Clock::now();
    pid = Start(command);
  }
  ~WindowSubject() override { XCloseDisplay(display_); }

  std::optional<Picture> Look() override {
    XWindowAttributes attributes{};
    if (!Viewable(attributes)) return std::nullopt;
    XImage* image = XGetImage(display_, window_, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    Picture picture{attributes.width, attributes.height, {}};
    picture.values.reserve(size_t(picture.width) * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) picture.values.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    width_ = picture.width;
    return picture;
  }

  std::vector<uint64_t> LookAt(const std::vector<size_t>& places) override {
    // The box around the places, in one request.
    int left = width_;
    int top = INT32_MAX;
    int right = 0;
    int bottom = 0;
    for (const size_t place : places) {
      const int x = int(place % size_t(width_));
      const int y = int(place / size_t(width_));
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
    }
    std::vector<uint64_t> values;
    XImage* image = XGetImage(display_, window_, left, top, unsigned(right - left), unsigned(bottom - top),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return values;
    for (const size_t place : places) {
      values.push_back(XGetPixel(image, int(place % size_t(width_)) - left, int(place / size_t(width_)) - top) &
                       0xFFFFFF);
    }
    XDestroyImage(image);
    return values;
  }

  void PressO() override {
    const KeyCode key = XKeysymToKeycode(display_, XK_o);
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    XFlush(display_);
  }

  void Pass(milliseconds howLong) override { std::this_thread::sleep_for(howLong); }

  // The first picture: any dot that is not black on a few lines across the window.
  bool ShowsAnything() {
    XWindowAttributes attributes{};
    if (!Viewable(attributes)) return false;
    for (int line = 1; line < 8; ++line) {
      XImage* image = XGetImage(display_, window_, 0, attributes.height * line / 8, unsigned(attributes.width), 1,
                                AllPlanes, ZPixmap);
      if (image == nullptr) return false;
      bool lit = false;
      for (int x = 0; x < attributes.width && !lit; ++x) lit = (XGetPixel(image, x, 0) & 0xFFFFFF) != 0;
      XDestroyImage(image);
      if (lit) return true;
    }
    return false;
  }

 private:
  static pid_t Start(const std::vector<std::string>& command) {
    const pid_t child = fork();
    if (child == 0) {
      std::vector<char*> args;
      for (const std::string& argument : command) args.push_back(const_cast<char*>(argument.c_str()));
      args.push_back(nullptr);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      execv(args[0], args.data());
      _exit(127);
    }
    return child;
  }

  // Whether the game's window shows, with its attributes. The window found may go (SDL makes a window again
  // when its renderer needs another kind), so one that does not show is looked for anew.
  bool Viewable(XWindowAttributes& attributes) {
    if (window_ == 0 && !Find()) return false;
    if (XGetWindowAttributes(display_, window_, &attributes) != 0 && attributes.map_state == IsViewable) return true;
    window_ = 0;
    return false;
  }

  bool Find() {
    window_ = Search(DefaultRootWindow(display_));
    if (window_ == 0) return false;
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    return true;
  }

  ::Window Search(::Window under) {
    char* name = nullptr;
    if (XFetchName(display_, under, &name) != 0 && name != nullptr) {
      const bool found = std::string_view(name) == "zuba";
      XFree(name);
      if (found) return under;
    }
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, under, &root, &parent, &children, &count) == 0) return 0;
    ::Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) found = Search(children[i]);
    if (children != nullptr) XFree(children);
    return found;
  }

  Display* display_ = nullptr;
  ::Window window_ = 0;
  int width_ = 0;
};

// The game in a pseudo-terminal, whose screen this keeps as far as the host's drawing needs: the cursor, the
// colours and the characters of 170 by 55 cells.
class TerminalSubject : public Subject {
 public:
  static constexpr int kColumns = 170;
  static constexpr int kRows = 55;

  TerminalSubject(const std::vector<std::string>& command) {
    winsize size{kRows, kColumns, 0, 0};
    started = Clock::now();
    pid = forkpty(&master_, nullptr, nullptr, &size);
    if (pid == 0) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      std::vector<char*> args;
      for (const std::string& argument : command) args.push_back(const_cast<char*>(argument.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    if (pid < 0) Fail("no pseudo-terminal");
    cells_.assign(size_t(kColumns) * kRows, 0);
  }
  ~TerminalSubject() override { close(master_); }

  std::optional<Picture> Look() override {
    Read(0);
    if (!drawn_) return std::nullopt;
    return Picture{kColumns, kRows, cells_};
  }

  std::vector<uint64_t> LookAt(const std::vector<size_t>& places) override {
    Read(1);
    std::vector<uint64_t> values;
    for (const size_t place : places) values.push_back(cells_[place]);
    return values;
  }

  void PressO() override {
    if (write(master_, "o", 1) != 1) Fail("the terminal took no key");
  }

  void Pass(milliseconds howLong) override {
    const auto end = Clock::now() + howLong;
    while (Clock::now() < end) Read(1);
  }

  bool ShowsAnything() {
    Read(1);
    return drawn_;
  }

 private:
  // Reads what has come, waiting up to `waitMs` for the first of it.
  void Read(int waitMs) {
    pollfd ready{master_, POLLIN, 0};
    while (poll(&ready, 1, waitMs) > 0 && (ready.revents & POLLIN) != 0) {
      std::array<char, 65536> bytes{};
      const ssize_t n = read(master_, bytes.data(), bytes.size());
      if (n <= 0) return;
      for (ssize_t i = 0; i < n; ++i) Feed(uint8_t(bytes[size_t(i)]));
      waitMs = 0;
    }
  }

  void Feed(uint8_t byte) {
    if (escape_) {
      sequence_ += char(byte);
      if (sequence_.size() == 1 && byte != '[') {
        escape_ = false;
      } else if (sequence_.size() > 1 && byte >= 0x40 && byte <= 0x7E) {
        Control(sequence_.substr(1, sequence_.size() - 2), char(byte));
        escape_ = false;
      }
      return;
    }
    if (byte == 0x1B) {
      escape_ = true;
      sequence_.clear();
      return;
    }
    if (byte < 0x20) return;
    // A character: the first byte of one in UTF-8 takes the cell, the bytes after it only tell which it is.
    if ((byte & 0xC0) == 0x80) {
      if (cell_) *cell_ = *cell_ * 31 + byte;
      return;
    }
    if (row_ < kRows && column_ < kColumns) {
      cell_ = &cells_[size_t(row_) * kColumns + size_t(column_)];
      *cell_ = style_ * 1'000'003 + byte;
      drawn_ = drawn_ || byte == 0xE2;  // the half block the picture is drawn with, not the console's text
    }
    ++column_;
  }

  void Control(const std::string& parameters, char final) {
    std::vector<int> numbers;
    if (!parameters.empty() && parameters[0] == '?') return;
    size_t at = 0;
    while (at <= parameters.size()) {
      const size_t end = std::min(parameters.find(';', at), parameters.size());
      numbers.push_back(std::atoi(parameters.substr(at, end - at).c_str()));
      at = end + 1;
    }
    if (final == 'H') {
      row_ = numbers.empty() ? 0 : std::max(numbers[0], 1) - 1;
      column_ = numbers.size() < 2 ? 0 : std::max(numbers[1], 1) - 1;
    } else if (final == 'J') {
      std::ranges::fill(cells_, 0);
    } else if (final == 'm') {
      style_ = Style(numbers);
    }
  }

  // The colours as the parameters set them, foreground and background packed.
  uint64_t Style(const std::vector<int>& numbers) {
    for (size_t i = 0; i < numbers.size(); ++i) {
      const int n = numbers[i];
      if (n == 0) {
        foreground_ = 0;
        background_ = 0;
      } else if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
        const uint32_t colour =
            uint32_t(numbers[i + 2]) << 16 | uint32_t(numbers[i + 3]) << 8 | uint32_t(numbers[i + 4]);
        (n == 38 ? foreground_ : background_) = colour | 0x1000000;
        i += 4;
      } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
        (n == 38 ? foreground_ : background_) = uint32_t(numbers[i + 2]) | 0x2000000;
        i += 2;
      } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
        foreground_ = uint32_t(n) | 0x4000000;
      } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
        background_ = uint32_t(n) | 0x4000000;
      }
    }
    return uint64_t(foreground_) << 32 | background_;
  }

  int master_ = -1;
  std::vector<uint64_t> cells_;
  uint64_t* cell_ = nullptr;
  int row_ = 0;
  int column_ = 0;
  uint64_t style_ = 0;
  uint32_t foreground_ = 0;
  uint32_t background_ = 0;
  bool escape_ = false;
  std::string sequence_;
  bool drawn_ = false;
};

// The picture once `howLong` has passed.
std::optional<Picture> LookFor(Subject& subject, milliseconds howLong) {
  subject.Pass(howLong);
  return subject.Look();
}

// The places that show the sound label: they change when O is pressed and not while the title only plays on.
std::vector<size_t> FindTheLabel(Subject& subject) {
  std::optional<Picture> first = LookFor(subject, milliseconds(300));
  if (!first) Fail("no picture");
  std::vector<bool> moving(first->values.size(), false);
  const auto end = Clock::now() + milliseconds(1500);
  Picture last = *first;
  while (Clock::now() < end) {
    if (auto picture = LookFor(subject, milliseconds(20)); picture && picture->values.size() == moving.size()) {
      for (size_t i = 0; i < moving.size(); ++i) moving[i] = moving[i] || picture->values[i] != first->values[i];
      last = std::move(*picture);
    }
  }
  subject.PressO();
  const std::optional<Picture> toggled = LookFor(subject, milliseconds(500));
  if (!toggled || toggled->values.size() != moving.size()) Fail("the picture changed its size");
  std::vector<size_t> label;
  for (size_t i = 0; i < moving.size(); ++i) {
    if (!moving[i] && toggled->values[i] != last.values[i]) label.push_back(i);
  }
  if (label.empty()) Fail("O changed nothing that stays still otherwise");
  subject.PressO();  // back as it was
  subject.Pass(milliseconds(300));
  return label;
}

struct Figures {
  double firstPicture = 0;
  std::vector<double> keyToPicture;
  long peakKilobytes = 0;
  std::string threads;
};

std::string ThreadsOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Threads:")) return line.substr(line.find_first_not_of(" \t", 8));
  }
  return "?";
}

template <typename Kind>
Figures Measure(const std::vector<std::string>& command, int trials) {
  Figures figures;
  Kind subject(command);
  child = subject.pid;
  while (!subject.ShowsAnything()) {
    if (MillisecondsSince(subject.started) > 20'000) Fail("no picture in 20 seconds");
    if (waitpid(subject.pid, nullptr, WNOHANG) != 0) Fail("the program ended");
    // The X server serves one client at a time: looking without a pause would hold the program up.
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  figures.firstPicture = MillisecondsSince(subject.started);
  const std::vector<size_t> label = FindTheLabel(subject);
  figures.threads = ThreadsOf(subject.pid);
  std::mt19937 random(1);
  for (int trial = 0; trial < trials; ++trial) {
    // At a moment that has nothing to do with the program's timer.
    subject.Pass(milliseconds(40 + random() % 60));
    const std::vector<uint64_t> before = subject.LookAt(label);
    const auto pressed = Clock::now();
    subject.PressO();
    while (subject.LookAt(label) == before) {
      if (MillisecondsSince(pressed) > 2000) Fail("the label did not change in 2 seconds");
    }
    figures.keyToPicture.push_back(MillisecondsSince(pressed));
  }
  kill(subject.pid, SIGTERM);
  int status = 0;
  rusage usage{};
  const auto end = Clock::now();
  while (wait4(subject.pid, &status, WNOHANG, &usage) == 0) {
    if (MillisecondsSince(end) > 10'000) kill(subject.pid, SIGKILL);
    subject.Pass(milliseconds(1));
  }
  figures.peakKilobytes = usage.ru_maxrss;
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: zuba_host_latency window|terminal PROGRAM GAME_DIR [TRIALS]\n", stderr);
    return 64;
  }
  const std::string_view kind = argv[1];
  // The runs measured read no settings file of the user's: the game directory has no zuba/zuba.conf.
  setenv("XDG_CONFIG_HOME", std::filesystem::absolute(argv[3]).c_str(), 1);
  const int trials = argc > 4 ? std::atoi(argv[4]) : 100;
  const std::string video = kind == "window" ? "--video=sdl" : "--video=terminal";
  const std::vector<std::string> command{argv[2], video, std::string("--dir=") + argv[3]};
  const Figures figures = kind == "window" ? Measure<WindowSubject>(command, trials)
                                           : Measure<TerminalSubject>(command, trials);
  std::vector<double> times = figures.keyToPicture;
  std::ranges::sort(times);
  std::printf("%s: first picture %.1f ms; key to picture over %zu trials: min %.1f ms, median %.1f ms, max %.1f ms; "
              "peak memory %.1f MB; %s threads at the title\n",
              argv[1], figures.firstPicture, times.size(), times.front(), times[times.size() / 2], times.back(),
              double(figures.peakKilobytes) / 1024.0, figures.threads.c_str());
  return 0;
}

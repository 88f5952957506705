#pragma once

#include <SDL.h>

#include <chrono>
#include <optional>

#include "host/frame_pacer.h"
#include "host/host.h"
#include "host/key_source.h"
#include "host/hold.h"
#include "host/scaling.h"
#include "host/sdl/sdl_gamepad.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_library.h"
#include "host/sdl/sdl_window.h"
#include "host/shown_picture.h"
#include "host/session.h"
#include "host/sound_output.h"
#include "pc/display.h"
#include "pc/machine.h"

namespace host {

// Shows the raster of `display` in a window while the display shows the picture: at 4:3 whatever the window's
// shape, sharp at any size, and only when the picture has changed. It puts the window's pieces together: the
// window and the way it presents the picture (SdlWindow), the picture taken from the display (ShownPicture), and
// the hold of a pause (Hold); and it takes SDL's events, each kind its own way. Where the machine writes its
// console onto the text screen (nothing else shows it), the window is there from the start to the end and shows
// the text screen too; else it is there only while the picture is, the console lines are on the terminal
// meanwhile, and the keys come from `otherKeys` (the terminal), when there are any. The keys pressed in the
// window go to the game, but for the window's own (WindowKeyOf). The gamepad, when there is one, is the joystick
// with or without a window.
//
// The Pause key and TAB (in the window, or in the terminal beside it), and the window losing the focus (unless
// the options say otherwise), pause the game: the host holds the machine, whose clock stands still, the sound
// fades out, and a small "PAUSED" shows over the middle of the picture, drawn by the host and never in display
// memory. A key (not the window's own: full screen and the screenshot work as ever), the focus coming back,
// closing the window or a quit signal ends the pause; the key that ends it is not the game's. SDL's video must
// have started.
class SdlHost final : public Host {
 public:
  // `sound`, when there is one, is where the machine's sound goes while the program runs.
  SdlHost(Session& session, pc::Display& display, SdlLibrary& sdl, SdlGamepad* pad = nullptr,
          SoundOutput* sound = nullptr, KeySource* otherKeys = nullptr);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void Poll() override;
  void Sleep(std::chrono::microseconds duration) override;

  // After the program has ended with `exitCode` and its sound with it. A window on the text screen stays there
  // until a key, its closing or a quit signal when the program ended with an error, or without ever showing
  // its picture (the help, a refusal): what it said last is read, not gone with the window. After a game, and
  // when the end was asked for, the window goes at once.
  void AtEnd(int exitCode) override;

  static constexpr int kFallbackRefreshRate = 60;  // Hz, for a screen that does not say
  // How often the keys and SDL's events are looked at while the program runs without sleeping: every
  // look costs system calls, and the machine polls the host a thousand times a second and more. Every sleep
  // looks at them, and a key ends it.
  static constexpr auto kInputInterval = std::chrono::milliseconds(8);

 private:
  // Each answers whether the event pressed a key, moved the gamepad, asked for the end or needs the window
  // drawn: a sleep is over then.
  bool Handle(const SDL_Event& event);
  bool HandleWindowEvent(const SDL_WindowEvent& event);
  bool HandleKey(const SDL_KeyboardEvent& event);
  bool HandleWindowKey(WindowKey key, bool repeat);
  bool HandleText(const SDL_TextInputEvent& event);
  bool HandlePad(const SDL_Event& event);

  // Takes the keys, the window's events and the gamepad's that have come; answers whether any of them ends a
  // sleep.
  bool TakeInput();
  bool TakeOtherKeys();
  // Waits for `duration`, or less should a key come from elsewhere.
  void WaitForOtherKeys(std::chrono::microseconds duration);

  void OpenWindow();
  void CloseWindow();
  void FollowScreen();
  void ToggleFullscreen();
  void SaveScreenshot();
  bool FrameDue();
  void ShowFrame();
  // The whole window is drawn again at once, whatever has changed in the picture.
  void Redraw();
  void HoldFor(Hold::Why why);

  Session& session_;
  pc::Machine& machine_;
  pc::Display& display_;
  SdlGamepad* pad_;
  KeySource* otherKeys_;
  const bool textScreen_;  // the window shows the text screen as well as the picture
  const bool pauseOnFocusLoss_;
  Hold hold_;
  bool swallowText_ = false;   // the text of the key that ended a hold is no more the game's than the key
  bool pictureShown_ = false;  // the program has shown its picture
  FramePacer pacer_;
  std::chrono::steady_clock::time_point nextInput_{};

  std::optional<SdlWindow> window_;
  bool fullscreen_ = false;
  Size windowSize_;  // in screen coordinates, kept while there is no window
  ShownPicture picture_;
  bool stale_ = true;  // the whole window needs drawing, whatever has changed in the picture
};

}  // namespace host

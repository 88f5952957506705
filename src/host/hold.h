#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "host/key_source.h"
#include "host/session.h"
#include "host/sound_output.h"

namespace host {

// The machine held by a host that shows the picture (the window, the terminal, the web page): its clock stands
// still and its sound fades out while the host shows a note of its own over the picture, "PAUSED" for a pause,
// or for the program's end that its last words are still there to read. A key pressed anew in the window or
// typed in the terminal, the focus coming back to a pause, closing the window or a quit signal ends the hold;
// the clock then carries on from where it stood. The key that ends a hold is not the game's.
class Hold {
 public:
  enum class Why { pause, end };

  // What the host's window does in a hold.
  struct Window {
    // Shows the picture with `note` over it on `row` of the text screen's rows.
    std::function<void(std::string_view note, int row)> showNote;
    // Waits for the window's events for as long as `longest` at most, and takes them.
    std::function<void(std::chrono::milliseconds longest)> look;
  };

  // `sound` and `otherKeys` (the terminal's keys) when there are any.
  Hold(Session& session, SoundOutput* sound, KeySource* otherKeys)
      : session_(session), sound_(sound), otherKeys_(otherKeys) {}

  // Holds the machine for `why` until the hold ends. Answers whether it held: not while it holds already, nor
  // once the end of the program has been asked for.
  bool Run(Why why, const Window& window);

  bool On() const { return why_.has_value(); }
  bool Paused() const { return why_ == Why::pause; }
  // The hold ends, at the window's next look.
  void End() { why_.reset(); }

  // How often a held machine's window looks at the quit signals and the terminal's keys.
  static constexpr std::chrono::milliseconds kLookInterval{50};

 private:
  Session& session_;
  SoundOutput* sound_;
  KeySource* otherKeys_;
  std::optional<Why> why_;
};

}  // namespace host

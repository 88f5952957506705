/*
 * Runs a Hold against a made-up window and terminal. Run does not come back until something ends
 * the hold, so the tests act from inside it: each look at the window calls atLook, which checks
 * the state or ends the hold. The counts of notes and looks then show what Run did.
 */
#include "host/hold.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/quiet_machine.h"
#include "support/scratch_dir.h"
#include "support/typed_keys.h"

namespace host {
namespace {

// A hold on a machine of its own, in a window that the test plays: it keeps the notes shown and counts the looks
// at the window's events, and does at each look what the test says.
struct HeldMachine {
  test::ScratchDir dir;
  // Later members are built from earlier ones (session from machine and options, hold from session
  // and terminal), so their order matters.
  pc::Machine machine{test::QuietVga(dir.Path(), pc::ClockMode::real)};
  Options options;
  Session session{machine, options, "zuba"};
  test::TypedKeys terminal;
  Hold hold{session, nullptr, &terminal};

  std::vector<std::string> notes;
  int looks = 0;
  std::function<void()> atLook;
  // Both callbacks capture this, so a copied or moved HeldMachine would still write to the old
  // one.
  Hold::Window window{.showNote = [this](std::string_view note, int) { notes.emplace_back(note); },
                      .look =
                          [this](std::chrono::milliseconds) {
                            ++looks;
                            if (atLook) atLook();
                          }};
};

TEST(Hold, AKeyTheFocusTheWindowClosingOrAKeyInTheTerminalEndsIt) {
  struct Case {
    const char* name;
    Hold::Why why;
    std::function<void(HeldMachine&)> atThirdLook;
  };
  for (const Case& c : std::vector<Case>{
           {"a key in the window, or the focus back", Hold::Why::pause, [](HeldMachine& m) { m.hold.End(); }},
           {"a key in the terminal", Hold::Why::end, [](HeldMachine& m) { m.terminal.typed = {'y'}; }},
           {"the window closed", Hold::Why::pause, [](HeldMachine& m) { m.session.Quit(); }},
       }) {
    SCOPED_TRACE(c.name);
    HeldMachine m;
    // looks is raised before atLook runs, so looks 1 and 2 find the hold on and the third ends it.
    // A final count of 3 shows that Run takes no further look.
    m.atLook = [&] {
      EXPECT_TRUE(m.hold.On());
      EXPECT_EQ(m.hold.Paused(), c.why == Hold::Why::pause);
      if (m.looks == 3) c.atThirdLook(m);
    };
    EXPECT_TRUE(m.hold.Run(c.why, m.window));
    EXPECT_FALSE(m.hold.On());
    EXPECT_EQ(m.looks, 3);
    EXPECT_EQ(m.notes.size(), 1u);
    if (!m.session.Quitting()) {
      m.machine.Poll();
      EXPECT_TRUE(m.machine.keyboard().Empty()) << "the key that ends a hold is not the game's";
    }
  }
}

TEST(Hold, NothingIsHeldWhileAHoldIsOnNorOnceTheEndIsAskedFor) {
  HeldMachine m;
  bool heldAgain = true;
  m.atLook = [&] {
    // This nested Run must return at once: if it held, its own looks would call atLook again.
    // heldAgain starts true so that only a refusal can clear it.
    heldAgain = m.hold.Run(Hold::Why::pause, m.window);
    m.hold.End();
  };
  EXPECT_TRUE(m.hold.Run(Hold::Why::pause, m.window));
  EXPECT_FALSE(heldAgain) << "the window losing the focus in a pause";
  EXPECT_EQ(m.notes.size(), 1u);

  // With the session quitting, Run refuses before it shows a note, so the count stays at 1.
  m.session.Quit();
  EXPECT_FALSE(m.hold.Run(Hold::Why::end, m.window));
  EXPECT_EQ(m.notes.size(), 1u);
}

}  // namespace
}  // namespace host

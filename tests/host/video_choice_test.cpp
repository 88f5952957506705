/*
 * Runs two decisions about video through tables of cases: which output to use, and whether the
 * window draws on the graphics card. ChooseVideo gets the request, what the surroundings offer and
 * a callback that tries to start the window, so a case can check both the answer and whether the
 * callback ran. DrawOnTheCard depends on its signs alone and needs no callback.
 */
#include "host/video_choice.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(VideoChoice, AutoTakesAWindowThenTheTerminalThenNothing) {
  struct Case {
    Video asked;
    bool display;
    bool terminal;
    bool windowStarts;
    // Empty when an output asked for by name cannot be had: it is not swapped for another. Only
    // automatic falls back, in the end to Video::none.
    std::optional<Video> chosen;
    bool windowTried;
  };
  for (const Case& c : std::vector<Case>{
           {Video::automatic, true, true, true, Video::sdl, true},
           {Video::automatic, true, false, true, Video::sdl, true},
           {Video::automatic, true, true, false, Video::terminal, true},   // a display that will not open
           {Video::automatic, false, true, true, Video::terminal, false},  // no display: SDL is not even tried
           {Video::automatic, true, false, false, Video::none, true},
           {Video::automatic, false, false, true, Video::none, false},
           {Video::sdl, true, false, true, Video::sdl, true},
           {Video::sdl, true, true, false, std::nullopt, true},
           {Video::sdl, false, true, true, std::nullopt, false},
           {Video::terminal, true, true, true, Video::terminal, false},
           {Video::terminal, true, false, true, std::nullopt, false},
           {Video::none, true, true, true, Video::none, false},
       }) {
    // Tells a window that failed from one that was not tried. Asking for sdl gives nullopt both
    // without a display and when the window does not start, but only the second runs the callback.
    bool tried = false;
    const auto chosen = ChooseVideo(c.asked, {.displaySet = c.display, .outputIsTerminal = c.terminal}, [&] {
      tried = true;
      return c.windowStarts;
    });
    SCOPED_TRACE(testing::Message() << int(c.asked) << " display " << c.display << " terminal " << c.terminal
                                    << " window starts " << c.windowStarts);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(tried, c.windowTried);
  }
}

TEST(VideoChoice, TheWindowDrawsOnTheCardOnlyWhereThereIsOneToShare) {
  struct Case {
    GraphicsSigns signs;
    bool card;
  };
  // An empty displaySharesTheCard does not rule the card out, while false does. It cannot make up
  // for a missing render node either.
  for (const Case& c : std::vector<Case>{
           {{.softwareAsked = false, .renderNode = true, .displaySharesTheCard = true}, true},
           {{.softwareAsked = false, .renderNode = true, .displaySharesTheCard = std::nullopt}, true},  // not X
           {{.softwareAsked = true, .renderNode = true, .displaySharesTheCard = true}, false},
           {{.softwareAsked = false, .renderNode = false, .displaySharesTheCard = true}, false},
           {{.softwareAsked = false, .renderNode = false, .displaySharesTheCard = std::nullopt}, false},
           // A virtual or remote X display on a machine with a card.
           {{.softwareAsked = false, .renderNode = true, .displaySharesTheCard = false}, false},
       }) {
    // The trace prints -1 for an empty optional, to keep it apart from false (0) and true (1).
    SCOPED_TRACE(testing::Message() << "software asked " << c.signs.softwareAsked << " render node "
                                    << c.signs.renderNode << " display shares "
                                    << (c.signs.displaySharesTheCard ? int(*c.signs.displaySharesTheCard) : -1));
    EXPECT_EQ(DrawOnTheCard(c.signs), c.card);
  }
}

}  // namespace
}  // namespace host

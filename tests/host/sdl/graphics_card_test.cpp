/*
 * Runs DrawOnTheCard over a table of hand-made GraphicsSigns and compares each answer with the
 * expected one, so the result does not depend on the machine's own card or display.
 */
#include "host/sdl/graphics_card.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

TEST(GraphicsCard, TheWindowDrawsOnTheCardOnlyWhereThereIsOneToShare) {
  struct Case {
    GraphicsSigns signs;
    bool card;
  };
  // Except for the fifth, each later row changes one sign of the first. An empty
  // displaySharesTheCard does not rule the card out, but false does.
  for (const Case& c : std::vector<Case>{
           {{.softwareAsked = false, .renderNode = true, .displaySharesTheCard = true}, true},
           {{.softwareAsked = false, .renderNode = true, .displaySharesTheCard = std::nullopt}, true},  // not X
           {{.softwareAsked = true, .renderNode = true, .displaySharesTheCard = true}, false},
           {{.softwareAsked = false, .renderNode = false, .displaySharesTheCard = true}, false},
           {{.softwareAsked = false, .renderNode = false, .displaySharesTheCard = std::nullopt}, false},
           // A virtual or remote X display on a machine with a card.
           {{.softwareAsked = false, .renderNode = true, .displaySharesTheCard = false}, false},
       }) {
    // Prints -1 for an empty optional, to tell it from false, printed as 0.
    SCOPED_TRACE(testing::Message() << "software asked " << c.signs.softwareAsked << " render node "
                                    << c.signs.renderNode << " display shares "
                                    << (c.signs.displaySharesTheCard ? int(*c.signs.displaySharesTheCard) : -1));
    EXPECT_EQ(DrawOnTheCard(c.signs), c.card);
  }
}

}  // namespace
}  // namespace host

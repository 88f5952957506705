/*
 * Picks the way to show the game, and whether a window draws on the card, from facts the caller
 * has gathered.
 */
#include "host/video_choice.h"

namespace host {

std::optional<Video> ChooseVideo(Video asked, const Surroundings& surroundings,
                                 const std::function<bool()>& startWindow) {
  switch (asked) {
    case Video::sdl:
      if (surroundings.displaySet && startWindow()) return Video::sdl;
      return std::nullopt;
    case Video::terminal:
      if (surroundings.outputIsTerminal) return Video::terminal;
      return std::nullopt;
    case Video::none:
      return Video::none;
    // Only this case goes on to the fallbacks below; a failed explicit request has already
    // returned nothing.
    case Video::automatic:
      break;
  }
  if (surroundings.displaySet && startWindow()) return Video::sdl;
  return surroundings.outputIsTerminal ? Video::terminal : Video::none;
}

bool DrawOnTheCard(const GraphicsSigns& signs) {
  // An unknown answer about sharing counts as yes.
  return !signs.softwareAsked && signs.renderNode && signs.displaySharesTheCard.value_or(true);
}

}  // namespace host

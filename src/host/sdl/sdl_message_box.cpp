#include "host/sdl/sdl_message_box.h"

#include <SDL.h>

#include <string>

namespace host {

void SdlMessageBox::Show(std::string_view title, std::string_view text) {
  // Where no box can be shown (the display has gone), standard error has told it all the same.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, std::string(title).c_str(), std::string(text).c_str(), nullptr);
}

}  // namespace host

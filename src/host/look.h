#pragma once

#include <optional>
#include <string_view>

namespace host {

// How the window shows the picture: sharp, at 4:3 with sharp dots at any size (the dots repeated to the sharp
// multiple, then filtered linearly into the 4:3 box); integer, each dot a block of whole pixels, sharp to the
// pixel, with black borders; crt, at 4:3 with the scan lines of the monitor that the machine has.
enum class Look { sharp, integer, crt };

std::optional<Look> LookNamed(std::string_view name);  // "sharp", "integer" or "crt"

}  // namespace host

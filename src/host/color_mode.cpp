/*
 * Turns a colour mode's name into its value; names match exactly, letter case included.
 */
#include "host/color_mode.h"

namespace host {

std::optional<ColorMode> ColorModeNamed(std::string_view name) {
  if (name == "truecolor") return ColorMode::truecolor;
  if (name == "256") return ColorMode::palette256;
  if (name == "16") return ColorMode::palette16;
  return std::nullopt;
}

}  // namespace host

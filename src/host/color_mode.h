#pragma once

#include <optional>
#include <string_view>

namespace host {

// How many colours a terminal can be asked for.
enum class ColorMode { truecolor, palette256, palette16 };

std::optional<ColorMode> ColorModeNamed(std::string_view name);  // "truecolor", "256" or "16"

}  // namespace host

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Command-line switches and the case mapping they rest on. Strings are DOS strings of single-byte characters;
// only the 26 ASCII letters change case.

// True when a parameter equals `text` without regard to letter case: "/joy" matches "/JOY" in any position,
// never "/joy2" or "joy".
bool HasSwitch(std::string_view text);
// True when `parameter` is the switch `text`, as HasSwitch compares them.
bool IsSwitch(std::string_view parameter, std::string_view text);

// Every character from `low` to `high` (unsigned) moved by `addend`, modulo 256; the rest copied.
std::string MapCharRange(std::string_view text, uint8_t low, uint8_t high, uint8_t addend);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

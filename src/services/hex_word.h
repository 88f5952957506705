#pragma once

#include <cstdint>
#include <string>

// Four upper-case hexadecimal digits of `value`, most significant first: 0x0388 gives "0388".
std::string HexWord(uint16_t value);

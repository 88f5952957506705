#pragma once

#include <cstdint>

#include "pc/display.h"
#include "pc/profile.h"

namespace test {

// The edition that the test program links, as the fixtures need to know it: each test program links one of
// general_edition.cpp and tandy_edition.cpp.

// The machine that the edition's tests run on unless they ask for another.
extern const pc::Profile EDITION_MACHINE;
// The edition's video start-up.
void InitEditionVideo();
// The colour of pixel (x, y) of the game's 160 by 100 picture as the edition's screen holds it.
uint8_t PicturePixel(pc::DisplayMemory memory, int x, int y);

}  // namespace test

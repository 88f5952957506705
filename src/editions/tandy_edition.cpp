// The Tandy edition's side of the seams that the shared code leaves to each edition, besides its screen and
// sound back-ends.

#include "game/game_loop.h"
#include "video/data_files.h"
#include "video/tandy/data_conversion.h"

// The energizers blink in the frame of the game step, right after it.
const uint16_t ENERGIZER_BLINK_PHASE = 2;
const DataFileStep DATA_FILE_LOAD_STEP = ConvertDataFile;

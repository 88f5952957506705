// The Tandy edition's side of the seams that the shared code leaves to each edition, besides its screen and
// sound back-ends.

#include "game/game_loop.h"
#include "services/joystick.h"
#include "video/data_files.h"
#include "video/tandy/data_conversion.h"

// The energizers blink in the frame of the game step, right after it.
const uint16_t ENERGIZER_BLINK_PHASE = 2;
const DataFileStep DATA_FILE_LOAD_STEP = ConvertDataFile;
// A joystick axis is timed for at most 32767 reads of the game port, twice as long as in the general edition.
const uint16_t JOYSTICK_READ_LIMIT = 32767;

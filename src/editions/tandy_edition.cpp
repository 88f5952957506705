// The Tandy edition's side of the seams that the shared code leaves to each edition, besides its screen and
// sound back-ends.

#include "services/edition_constants.h"
#include "video/tandy/data_conversion.h"
#include "video/video_backend.h"

// The energizers blink in the frame of the game step, right after it.
const uint16_t ENERGIZER_BLINK_PHASE = 2;
const DataFileStep DATA_FILE_LOAD_STEP = ConvertDataFile;
// A joystick axis is timed for at most 32767 reads of the game port, twice as long as in the general edition.
const uint16_t JOYSTICK_READ_LIMIT = 32767;

// The general edition's side of the seams that the shared code leaves to each edition, besides its screen and
// sound back-ends.

#include "services/edition_constants.h"
#include "video/video_backend.h"

const uint16_t ENERGIZER_BLINK_PHASE = 3;
// The data files are used as they are read.
const DataFileStep DATA_FILE_LOAD_STEP = nullptr;
// A joystick axis is timed for at most 16383 reads of the game port.
const uint16_t JOYSTICK_READ_LIMIT = 16383;

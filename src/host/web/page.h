#pragma once

#include <cstdint>

// The web page's side of the web host, which page_library.js gives the program. The page keeps what happens on
// it (keys, a pause, the tab hidden or shown again) until the host takes it, so that nothing reaches the
// program in the middle of what it is doing.
extern "C" {

// What the page has for the host, the oldest first.
enum PageEvent : int {
  kPageNothing = 0,
  kPageKey = 1,     // a key pressed, its name (KeyboardEvent.key) in the text
  kPagePause = 2,   // the pause key, or the page's pause button
  kPageHidden = 3,  // the tab or the window went out of sight
  kPageShown = 4,   // and came back
};
// The next event; a key's name goes into `text` (of `size` bytes, NUL-terminated).
int zuba_page_next_event(char* text, int size);

// Shows a picture of `width` by `height` dots, RGBA, on the page's canvas at 4:3: of it the `count` areas of
// `areas`, each four numbers (x, y, width, height), which are all that changed since the last.
void zuba_page_present(const uint8_t* rgba, int width, int height, const int32_t* areas, int count);
// Keeps a picture under `name`, as a PNG file would be, for the page's tests and for the player to save.
void zuba_page_keep_picture(const char* name, const uint8_t* rgba, int width, int height);

// The first gamepad of the page as four axes from -1 to +1 and four buttons (A, B, X, Y), the d-pad on the
// first two axes; 0 when there is none.
int zuba_page_gamepad(double* axes, int* buttons);

// The page's audio device: opens it (answers 0 when the page has no WebAudio), queues stereo frames (left and
// right floats, `count` of them), tells how many wait to be played, and starts it.
int zuba_page_audio_open();
void zuba_page_audio_queue(const float* frames, int count);
int zuba_page_audio_queued();
void zuba_page_audio_start();
}

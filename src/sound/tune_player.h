#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Tunes as short texts of comma-separated tokens, each played on one voice a step at a time:
//   "V" and a hex digit   the volume, at once re-applied to the last note
//   digit letter [#] [b] d a note: octave, letter A-G, sharp, flat, then its duration
//   "R" d                 a rest
// A duration is a digit or a letter: 0-9, then A-Z or a-z for 10-35 units of 900 / tempo steps.

// Semitones above A within an octave of the player's numbering, for A to G.
inline constexpr std::array<int16_t, 7> LETTER_OFFSETS{0, 2, 3, 5, 7, 8, 10};

// The frequency in Hz of note numbers 1 to 84 (index 0 is note 1).
inline constexpr std::array<uint16_t, 84> NOTE_FREQUENCIES{
    65,   70,   73,   78,   82,   87,   93,   98,   104,  110,  117,  123,  131,  139,  147,  156,  165,
    175,  185,  196,  208,  220,  233,  247,  262,  277,  294,  311,  330,  349,  370,  392,  415,  440,
    466,  494,  523,  554,  587,  622,  659,  698,  740,  784,  831,  880,  932,  987,  1047, 1109, 1175,
    1245, 1329, 1397, 1480, 1568, 1661, 1760, 1865, 1976, 2093, 2217, 2349, 2489, 2637, 2794, 2960, 3136,
    3322, 3520, 3729, 3951, 4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};

// Plays one tune on one voice. It reads the caller's text where it stands, which must outlive the playing.
struct TunePlayer {
  const char* textStart;
  const char* textEnd;
  const char* position;    // the next character to read
  uint16_t noteValue;      // the frequency of the last note in range (which a volume token re-applies)
  int16_t waitSteps;       // steps still to wait before the next token
  uint16_t volume;         // 32 until a volume token
  uint16_t tempo;
  uint16_t voice;
  uint16_t priority;
  uint16_t stepsPerUnit;   // 900 div tempo
  bool finished;           // the end was reached and the voice silenced

  // Tempo must not be 0.
  void Init(std::string_view tune, uint16_t tempo, uint16_t voice, uint16_t priority);
  void Rewind();
  // One step: the caller makes one a frame.
  void Step();

 private:
  void ReadNote();
  void ReadDuration();
};

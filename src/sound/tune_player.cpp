/*
 * Plays a text tune on one voice by reading at most one token a step. Init sets the pace and
 * rewinds; after that each Step either counts down the present wait or reads the next token. Notes
 * and rests set the wait, while volume tokens do not. All sound goes out through SetVoice, so the
 * last setting holds while a wait runs.
 */
#include "sound/tune_player.h"

#include "sound/sound_backend.h"

namespace {

constexpr uint16_t STEPS_PER_TEMPO = 900;
constexpr uint16_t NO_VOLUME_YET = 32;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNoteLetter(char c) { return c >= 'A' && c <= 'G'; }

// A duration character's units, or -1 for a character that is none.
int Units(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

uint16_t HexDigit(char c) {
  if (IsDigit(c)) return static_cast<uint16_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint16_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint16_t>(c - 'a' + 10);
  return 0;
}

}  // namespace

void TunePlayer::Init(std::string_view tune, uint16_t tempo_, uint16_t voice_, uint16_t priority_) {
  textStart = tune.data();
  textEnd = tune.data() + tune.size();
  position = textStart;
  tempo = tempo_;
  voice = voice_;
  priority = priority_;
  // Whole division: tempo 120 gives 7 steps a unit, and a tempo above 900 gives 0, so no duration
  // waits.
  stepsPerUnit = static_cast<uint16_t>(static_cast<int16_t>(STEPS_PER_TEMPO) / static_cast<int16_t>(tempo));
  // Zero keeps a volume token ahead of the first note silent.
  noteValue = 0;
  Rewind();
}

void TunePlayer::Rewind() {
  position = textStart;
  volume = NO_VOLUME_YET;
  waitSteps = 0;
  finished = false;
  SetVoice(voice, 0, 0, 0);
}

void TunePlayer::ReadDuration() {
  // The character is passed over whatever it is; only a digit or a letter sets the wait.
  if (position == textEnd) return;
  const int units = Units(*position);
  // The step that reads the token counts as the first of its duration: 4 units of 6 steps store
  // 23. A duration of 0 stores -1, which Step takes as no wait.
  if (units >= 0) waitSteps = static_cast<int16_t>(units * stepsPerUnit - 1);
  ++position;
}

void TunePlayer::ReadNote() {
  int16_t n = static_cast<int16_t>((*position - '0') * 12 - 3);
  ++position;
  if (position == textEnd || !IsNoteLetter(*position)) return;  // only the octave digit is taken in this step
  n = static_cast<int16_t>(n + LETTER_OFFSETS[static_cast<size_t>(*position - 'A')]);
  ++position;
  if (position != textEnd && *position == '#') {
    ++n;
    ++position;
  }
  // A "b" here is taken as a flat before any duration is read, so a duration of 11 units right
  // after the letter must be written "B".
  if (position != textEnd && *position == 'b') {
    --n;
    ++position;
  }
  ReadDuration();
  if (n >= 1 && n <= 84) {
    noteValue = NOTE_FREQUENCIES[static_cast<size_t>(n - 1)];
    SetVoice(voice, noteValue, volume, priority);
  } else {
    noteValue = static_cast<uint16_t>(n);
    SetVoice(voice, 0, 0, 0);
  }
}

void TunePlayer::Step() {
  if (waitSteps > 0) {
    --waitSteps;
    return;
  }
  if (position == textEnd) {
    // The voice is silenced once only, so that later steps leave it alone if something else sets
    // it.
    if (!finished) {
      SetVoice(voice, 0, 0, 0);
      finished = true;
    }
    return;
  }
  const char c = *position;
  if (IsDigit(c)) {
    ReadNote();
  } else if (c == 'V' || c == 'v') {
    ++position;
    if (position != textEnd) {
      volume = HexDigit(*position);
      ++position;
    }
    // This also sounds the last note again after a rest, because a rest leaves noteValue as it
    // was.
    SetVoice(voice, noteValue, volume, priority);
  } else if (c == 'R' || c == 'r') {
    SetVoice(voice, 0, 0, 0);
    ++position;
    ReadDuration();
  }
  // The comma goes with its token and costs no step of its own.
  if (position != textEnd && *position == ',') ++position;
}

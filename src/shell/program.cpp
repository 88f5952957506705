/*
 * Takes the program from its banner to its closing text. Unless help was asked for, ProgramBody
 * runs StartUp, the screens it was handed and ShutDown, which stops sound and timer and frees the
 * data that StartUp set going. The closing text follows in both cases.
 */
#include "shell/program.h"

#include <cstdint>
#include <string>

#include "game/bonus_item.h"
#include "game/ghosts.h"
#include "game/maze.h"
#include "game/player.h"
#include "pc/runtime.h"
#include "services/dos_helpers.h"
#include "services/keyboard.h"
#include "services/switches.h"
#include "services/timer.h"
#include "shell/high_scores.h"
#include "shell/text_viewer.h"
#include "sound/sound_backend.h"
#include "state/game_state.h"
#include "video/data_files.h"

namespace {

void PrintBanner(const Banner& banner) {
  pc::WriteLn();
  pc::WriteLn(banner.title);
  pc::WriteLn(banner.tagline);
  pc::WriteLn();
}

void PrintMemoryReport() {
  pc::WriteLn();
  pc::WriteLn("Dos Free:" + std::to_string(DosFree()));
  pc::WriteLn("Heap Free:" + std::to_string(pc::MemAvail()));
  pc::WriteLn("Stack Free:" + std::to_string(StackFree()));
  pc::WriteLn();
  pc::WriteLn("Press any key to continue");
  WaitKey();
}

void StartUp() {
  const uint32_t heapFree = pc::MemAvail();
  pc::WriteLn(std::to_string(heapFree));
  if (heapFree < MIN_FREE_HEAP) {
    // The reason is shown before Halt, which ends the run before any data is loaded or the timer
    // started.
    ShowText("memory");
    pc::Halt(0);
  }
  pc::WriteLn("Loading Data");
  LoadGameData();
  LoadHighScores(highScores);
  BuildMazeGrid();
  pc::WriteLn("Initializing Sprites System");
  for (uint16_t number = 0; number < ghosts.size(); ++number) CreateGhost(ghosts[number], number);
  CreatePlayer();
  CreateBonusItem();
  pc::WriteLn();
  pc::Write("Starting Timer");
  // InitTimer must have run before this, because the tick handler calls the old vector saved
  // there.
  StartTimer();
  // 240.03 / 120 is just over 2 and is cut to 2 ticks a frame.
  gameState.ticksPerFrame = TicksForFrameRate(FRAME_RATE);
  pc::WriteLn(" - Complete");
  pc::Write("Starting Sound");
  StartSound();
  pc::WriteLn(" - Complete");
  if (HasSwitch("/debug")) PrintMemoryReport();
}

void ShutDown() {
  // Saved first, so that trouble in the later steps cannot cost the scores.
  SaveHighScores(highScores);
  pc::Write("Halted: Graphics");
  StopSound();
  pc::Write(" Sound");
  StopTimer();
  pc::Write(" Timer - Releasing Memory");
  FreeGameData();
  pc::WriteLn(" - Complete");
}

}  // namespace

void ProgramBody(const Banner& banner, GameScreens screens) {
  PrintBanner(banner);
  if (HasSwitch("/?") || HasSwitch("/help")) {
    ShowText("help");
  } else {
    StartUp();
    if (screens != nullptr) screens();
    PrintBanner(banner);
    ShutDown();
  }
  ShowText("disclaimer");
}

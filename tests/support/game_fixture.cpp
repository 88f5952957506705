/*
 * Brings the game to a known state on the virtual machine and gives tests handles on it while it
 * runs. AfterStartUp does the program's start-up and shutdown around a body; PlayLevel and
 * PlayGame build on it, one to set up a single level and the other to run the whole game loop.
 * EveryStep and SampleEvery hook into the run by game step or by emulated time. The remaining
 * helpers place actors, edit the maze, fix the next random draw or read the screen, and they work
 * on the game's own global state.
 */
#include "support/game_fixture.h"

#include <array>
#include <filesystem>
#include <memory>

#include "game/bonus_item.h"
#include "game/game_loop.h"
#include "game/ghosts.h"
#include "game/level_start.h"
#include "game/level_table.h"
#include "game/maze.h"
#include "game/player.h"
#include "pc/runtime.h"
#include "services/joystick.h"
#include "services/timer.h"
#include "shell/high_scores.h"
#include "sound/sound_backend.h"
#include "state/game_state.h"
#include "support/edition.h"
#include "video/data_files.h"
#include "video/display_mode.h"
#include "video/screen.h"
#include "video/sprites.h"
#include "video/video_backend.h"

namespace test {
namespace {

void SampleAt(pc::Machine& machine, uint64_t time, uint64_t period,
              const std::shared_ptr<const std::function<void()>>& sample) {
  // Each event books the next one, counted from its planned time rather than the current one, so
  // samples stay on a fixed grid: a start at 1500 with period 500 gives 1500, 2000, 2500. The
  // shared pointer lets all these events use one copy of the callback and its state.
  machine.At(time, [&machine, time, period, sample] {
    (*sample)();
    SampleAt(machine, time + period, period, sample);
  });
}

}  // namespace

void GameTest::SetUp() {
  Boot();
  for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) dir.CopyFrom(entry.path());
}

int GameTest::AfterStartUp(const std::function<void()>& body) {
  return Run([&] {
    InitJoystickPort();
    InitTimer();
    InitEditionVideo();
    LoadGameData();
    LoadHighScores(highScores);
    BuildMazeGrid();
    for (uint16_t number = 0; number < ghosts.size(); ++number) CreateGhost(ghosts[number], number);
    CreatePlayer();
    CreateBonusItem();
    StartTimer();
    gameState.ticksPerFrame = 2;
    StartSound();
    EnterGraphics();
    // The title screen leaves every cell a half block, as the game's own screens need.
    ClearScreen(0);
    for (const EnergizerSpot& spot : ENERGIZER_SPOTS) {
      AddRefreshSpot(static_cast<uint8_t>(spot.x), static_cast<uint8_t>(spot.y));
    }
    gameState.lives = 3;
    body();
    // The shutdown undoes the start-up in reverse: graphics, sound, timer, then the data.
    LeaveGraphics();
    StopSound();
    StopTimer();
    FreeGameData();
  });
}

int GameTest::PlayLevel(uint16_t level, const std::function<void()>& body) {
  return AfterStartUp([&] {
    gameState.level = level;
    // Levels past the end of the table use its last row, while gameState.level keeps the real
    // number.
    gameState.levelRow = std::min<uint16_t>(level, LAST_LEVEL_ROW);
    gameState.dotsLeft = 244;
    DrawPlayfield();
    gameState.framesPerStep = LevelRowAt(gameState.levelRow).framesPerStep;
    gameState.phase = static_cast<uint16_t>(gameState.framesPerStep - 1);
    gameState.scheduleIndex = 0;
    NextModePhase();
    gameState.ghostPoints = 200;
    // Cleared last, so that ticks counted while the play field was drawn do not reach the body.
    TickCount = 0;
    body();
  });
}

int GameTest::PlayGame(std::function<void(int)> step, bool soundOn) {
  // The counter lives in the hook itself and is raised before the call, so the first step is
  // number 1.
  EveryStep([step = std::move(step), steps = 0]() mutable { step(++steps); });
  return AfterStartUp([soundOn] {
    gameState.soundOn = soundOn;
    RunGame([] { RecordScore(highScores); });
  });
}

void GameTest::EveryStep(std::function<void()> hook) {
  // The trace's text is ignored: whatever the program traces counts as a step.
  machine().SetTrace([hook = std::move(hook)](std::string_view) { hook(); });
}

void GameTest::SampleEvery(uint64_t periodUs, std::function<void()> sample) {
  SampleAt(machine(), Now() + periodUs, periodUs, std::make_shared<const std::function<void()>>(std::move(sample)));
}

void GameTest::ArrangeRandom(uint16_t n, uint16_t value) {
  // The first seed that draws `value`, and the one the generator steps to it from: a step is seed * a + 1, and
  // a, being odd, has an inverse modulo 2^32 (Newton's iteration doubles its correct low bits each time).
  const auto wanted = static_cast<uint32_t>(((uint64_t{value} << 32) + n - 1) / n);
  // An odd number is its own inverse modulo 8, so the start has three correct bits; the rounds
  // make them 6, 12, 24 and 48, past the 32 needed.
  uint32_t inverse = 134775813u;
  for (int i = 0; i < 5; ++i) inverse *= 2u - 134775813u * inverse;
  SetRandomSeed((wanted - 1u) * inverse);
}

void GameTest::PutPlayer(int16_t x, int16_t y, Direction direction, Direction wanted) {
  Sprite& sprite = *player.sprite;
  sprite.x = sprite.oldX = x;
  sprite.y = sprite.oldY = y;
  player.direction = direction;
  player.wantedDirection = wanted;
}

void GameTest::PutGhost(Ghost& ghost, int16_t x, int16_t y, Direction direction, uint16_t state) {
  Sprite& sprite = *ghost.sprite;
  sprite.x = sprite.oldX = x;
  sprite.y = sprite.oldY = y;
  ghost.direction = direction;
  ghost.state = state;
  ghost.moveToggle = false;
  ghost.inHouse = false;
}

void GameTest::ClearDots() {
  for (uint8_t& cell : MazeGrid) {
    if (cell == DOT || cell == ENERGIZER) cell = EMPTY;
  }
}

bool GameTest::Shows(int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (Pixel(x, y) == colour) return true;
    }
  }
  return false;
}

bool GameTest::Lit(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (Pixel(x, y) != 0) return true;
    }
  }
  return false;
}

std::vector<uint8_t> GameTest::Pixels(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(Pixel(x, y));
  }
  // Pixel (x, y) is at (y - y1) * (x2 - x1 + 1) + (x - x1): in the rectangle 10, 20 to 13, 21,
  // pixel (11, 21) is entry 5.
  return pixels;
}

// The reference points into the live maze, so assigning to it changes the game. A column of
// MAZE_COLUMNS or more would land in a later row.
uint8_t& GameTest::Cell(int column, int row) { return MazeGrid[static_cast<size_t>(row * MAZE_COLUMNS + column)]; }

}  // namespace test

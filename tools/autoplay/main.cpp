// zuba-autoplay plays the general edition by itself and prints the keys it pressed as a --keys script, so that a
// long game can be played again by the real program, with its sound recorded or its picture taken:
//   zuba-autoplay DATA_DIR STOP_AT_DOTS [--machine=NAME] [SWITCH...] > keys.txt
//   zuba --video=none --dir=DATA_DIR [--machine=NAME] [SWITCH...] --keys="$(cat keys.txt)" --wav=game.wav
// The machine and the switches must be the same in both runs: each sound device takes its own time to be
// written to, so the same keys make another game on another device.
// After every game step it looks at the maze and steers the player along the shortest way to the nearest dot
// that keeps clear of the hunting ghosts. It presses ENTER on the title, and ESC once the level's dots are down to
// STOP_AT_DOTS or the game is over, then again on the title. The game is the same in both runs: the
// keys are pressed at the same emulated times, a millisecond late at most, which is well before the next step.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editions/zuba_program.h"
#include "game/actors.h"
#include "game/maze.h"
#include "host/key_codes.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "state/game_state.h"

namespace {

struct Cell {
  int column;
  int row;
  bool operator==(const Cell&) const = default;
};

constexpr std::array<Cell, 4> STEPS{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};  // up, right, down, left
constexpr std::array<const char*, 4> KEY_NAMES{"UP", "RIGHT", "DOWN", "LEFT"};
constexpr std::array<uint16_t, 4> KEYS{host::keys::kUp, host::keys::kRight, host::keys::kDown, host::keys::kLeft};
constexpr int DANGER = 3;  // cells from a hunting ghost that the way keeps clear of

bool Open(Cell cell) {
  if (cell.row < 0 || cell.row >= MAZE_ROWS) return false;
  const int column = (cell.column + MAZE_COLUMNS) % MAZE_COLUMNS;  // the tunnel
  return MazeGrid[static_cast<size_t>(cell.row * MAZE_COLUMNS + column)] != WALL;
}

Cell Neighbour(Cell cell, int direction) {
  const Cell next{cell.column + STEPS[direction].column, cell.row + STEPS[direction].row};
  return {(next.column + MAZE_COLUMNS) % MAZE_COLUMNS, next.row};
}

Cell CellOf(const Sprite& sprite) {
  const CellPlace place = PlaceOf(sprite);
  return {place.column, place.row};
}

bool NearAHunter(Cell cell) {
  for (const Ghost& ghost : ghosts) {
    if (ghost.state != GHOST_SCATTER && ghost.state != GHOST_CHASE) continue;
    const Cell g = CellOf(*ghost.sprite);
    if (std::abs(g.column - cell.column) + std::abs(g.row - cell.row) <= DANGER) return true;
  }
  return false;
}

// The first move of the shortest way from `from` to a cell with a dot, through open cells that are not near a
// hunting ghost when `careful`.
std::optional<int> WayToADot(Cell from, bool careful) {
  std::array<int, MAZE_COLUMNS * MAZE_ROWS> firstMove{};
  firstMove.fill(-1);
  std::deque<Cell> queue;
  for (int direction = 0; direction < 4; ++direction) {
    const Cell next = Neighbour(from, direction);
    if (!Open(next) || (careful && NearAHunter(next))) continue;
    const size_t at = static_cast<size_t>(next.row * MAZE_COLUMNS + next.column);
    if (firstMove[at] >= 0) continue;
    firstMove[at] = direction;
    queue.push_back(next);
  }
  while (!queue.empty()) {
    const Cell cell = queue.front();
    queue.pop_front();
    const size_t at = static_cast<size_t>(cell.row * MAZE_COLUMNS + cell.column);
    if (MazeGrid[at] == DOT || MazeGrid[at] == ENERGIZER) return firstMove[at];
    for (int direction = 0; direction < 4; ++direction) {
      const Cell next = Neighbour(cell, direction);
      if (!Open(next) || (careful && NearAHunter(next)) || next == from) continue;
      const size_t nextAt = static_cast<size_t>(next.row * MAZE_COLUMNS + next.column);
      if (firstMove[nextAt] >= 0) continue;
      firstMove[nextAt] = firstMove[at];
      queue.push_back(next);
    }
  }
  return std::nullopt;
}

class AutoPlayer {
 public:
  AutoPlayer(pc::Machine& machine, uint16_t stopAtDots) : machine_(machine), stopAtDots_(stopAtDots) {}

  void Press(uint16_t key, const char* name) {
    machine_.keyboard().Push(key);
    // The replay presses it at the next whole millisecond: before the game reads it, as here.
    script_ += " @" + std::to_string((machine_.clock().Now() + 999) / 1000) + " " + name;
  }

  void AfterStep() {
    if (done_) return;
    if (gameState.lives == 0 || (gameState.level == 1 && gameState.dotsLeft <= stopAtDots_)) {
      Press(host::keys::kEscape, "ESC");
      done_ = true;
      return;
    }
    const Cell at = CellOf(*player.sprite);
    std::optional<int> way = WayToADot(at, true);
    if (!way) way = WayToADot(at, false);
    if (way && *way != player.wantedDirection) Press(KEYS[*way], KEY_NAMES[*way]);
  }

  bool Done() const { return done_; }
  const std::string& Script() const { return script_; }

 private:
  pc::Machine& machine_;
  uint16_t stopAtDots_;
  bool done_ = false;
  std::string script_ = "@500 ENTER";
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: zuba-autoplay DATA_DIR STOP_AT_DOTS [--machine=NAME] [SWITCH...]\n", stderr);
    return 64;
  }
  pc::MachineOptions options;
  options.directory = argv[1];
  options.console = [](std::string_view text) { return text.size(); };
  for (int i = 3; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--machine=")) {
      const std::optional<pc::Profile> profile = pc::ProfileNamed(argument.substr(10));
      if (!profile) {
        std::fprintf(stderr, "zuba-autoplay: no machine %s\n", argv[i]);
        return 64;
      }
      options.profile = *profile;
    } else {
      options.commandTail += (options.commandTail.empty() ? "" : " ") + std::string(argument);
    }
  }
  pc::Machine machine(std::move(options));
  AutoPlayer autoPlayer(machine, static_cast<uint16_t>(std::atoi(argv[2])));
  machine.At(500'000, [&machine] { machine.keyboard().Push(host::keys::kEnter); });
  machine.SetTrace([&autoPlayer](std::string_view) { autoPlayer.AfterStep(); });
  // Once the game is over, ESC on the title every second (a new score's initials take it too).
  std::function<void()> leave = [&] {
    if (autoPlayer.Done() && gameState.level == 0) autoPlayer.Press(host::keys::kEscape, "ESC");
    machine.At(machine.clock().Now() + 1'000'000, leave);
  };
  machine.At(1'000'000, leave);
  const int code = pc::RunProgram(ZubaProgram);
  std::printf("%s\n", autoPlayer.Script().c_str());
  return code;
}

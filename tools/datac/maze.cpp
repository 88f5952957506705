/*
 * Checks a drawn maze against the places and counts the game relies on, then turns it into tile
 * codes and packs them. CompileMaze first makes sure of the size and the characters, because
 * everything after it indexes by the fixed maze dimensions. It then wraps the rows in a Grid, lets
 * Checker add to the result's own problem list, and picks each wall's tile by the arms that
 * WallArms finds. The packed file is written only if that list is still empty at the end.
 */
#include "datac/maze.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

#include "game/ghosts.h"
#include "game/maze.h"

namespace datac {
namespace {

// Actor places (the top-left pixel of the 5 by 5 sprite) that the game's rules go to without looking.
struct Position {
  int x;
  int y;
};
constexpr Position PLAYER_START{40, 68};
constexpr Position BONUS_PLACE{40, 50};
constexpr Position HOUSE_ENTRY{40, 32};  // the eyes drop through the door below it into the house
// A ghost whose place lies in this rectangle follows the house rules and walks without looking at the maze.
constexpr Position HOUSE_FIRST{33, 38};
constexpr Position HOUSE_LAST{52, 44};
constexpr int TUNNEL_ROW = 14;
constexpr int TUNNEL_SLOW_END = 5;  // ghosts crawl on the tunnel row up to this column from either edge
// The two long corridors beside the house, where the ghosts have rules of their own.
constexpr std::array<int, 2> CORRIDOR_X{27, 54};

struct Cell {
  int column;
  int row;
  bool operator==(const Cell&) const = default;
};

// The game's rule: the cell an actor is in.
Cell CellOf(Position p) { return {(p.x + 1) / 3, (p.y + 1) / 3}; }

// The cells an actor overlaps: a cell is centred at x = 3 * column and y = 3 * row - 1, and an actor between two
// centres moves on to either.
std::vector<Cell> CellsUnder(Position p) {
  // For (40, 68) the centres at x = 39 and x = 42 are both less than 3 away, while only row 23 is
  // near enough, so the result is cells (13, 23) and (14, 23).
  std::vector<Cell> cells;
  for (int row = 0; row < MAZE_ROWS; ++row) {
    for (int column = 0; column < MAZE_COLUMNS; ++column) {
      if (std::abs(p.x - 3 * column) < 3 && std::abs(p.y - (3 * row - 1)) < 3) cells.push_back({column, row});
    }
  }
  return cells;
}

bool IsOpen(char c) { return c == DOT || c == ENERGIZER || c == EMPTY; }
bool IsSolid(char c) { return c == WALL || c == DOOR; }

// A view of the rows that owns nothing, so the rows must outlive it. The width is taken from the
// first row, and all rows must be that long. Outside the grid At answers WALL, yet Open and Solid
// are both false there.
class Grid {
 public:
  explicit Grid(std::span<const std::string_view> rows) : rows_(rows) {}

  int Width() const { return rows_.empty() ? 0 : static_cast<int>(rows_[0].size()); }
  int Height() const { return static_cast<int>(rows_.size()); }
  bool Inside(int column, int row) const { return column >= 0 && row >= 0 && column < Width() && row < Height(); }
  char At(int column, int row) const {
    return Inside(column, row) ? rows_[static_cast<size_t>(row)][static_cast<size_t>(column)] : WALL;
  }
  char At(Cell cell) const { return At(cell.column, cell.row); }
  bool Open(int column, int row) const { return Inside(column, row) && IsOpen(At(column, row)); }
  bool Solid(int column, int row) const { return Inside(column, row) && IsSolid(At(column, row)); }

 private:
  std::span<const std::string_view> rows_;
};

constexpr std::array<Cell, 4> STEPS{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};  // by arm: up, right, down, left

// The open cells an actor can go to from an open cell; the tunnel row leads from one edge to the other.
std::vector<Cell> Ways(const Grid& grid, Cell from) {
  std::vector<Cell> ways;
  for (const Cell step : STEPS) {
    Cell to{from.column + step.column, from.row + step.row};
    // Adding the width first keeps the remainder from going negative: column -1 becomes the last
    // column. On other rows a step over the edge is dropped, because Open is false outside.
    if (from.row == TUNNEL_ROW) to.column = (to.column + MAZE_COLUMNS) % MAZE_COLUMNS;
    if (grid.Open(to.column, to.row)) ways.push_back(to);
  }
  return ways;
}

// Holds references only, so the grid, the line numbers and the problem list must outlive it. Each
// check adds its findings and goes on, so one run can report them all.
class Checker {
 public:
  Checker(const Grid& grid, const std::vector<size_t>& lineOfRow, std::vector<Problem>& problems)
      : grid_(grid), lineOfRow_(lineOfRow), problems_(problems) {}

  // Reports a problem at a cell, unlike Grid::At, which reads one. The row must be inside the
  // maze, as it is looked up to find the source line.
  void At(Cell cell, const std::string& what) {
    problems_.push_back({lineOfRow_[static_cast<size_t>(cell.row)],
                         "row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column) + ": " + what});
  }
  void MustBeOpen(Cell cell, const std::string& what) {
    if (!IsOpen(grid_.At(cell))) At(cell, what + " must be open");
  }
  void MustBe(Cell cell, char c, const std::string& what) {
    if (grid_.At(cell) != c) At(cell, what + " must be '" + std::string(1, c) + "'");
  }

  void Places() {
    for (const Cell cell : CellsUnder(PLAYER_START)) MustBeOpen(cell, "the player's start");
    for (const Cell cell : CellsUnder(BONUS_PLACE)) MustBeOpen(cell, "the bonus item's place");
    for (const Cell cell : CellsUnder(HOUSE_ENTRY)) MustBeOpen(cell, "the way in to the ghost house");
    // One cell is 3 pixels, so this is the row just below the entry: y = 35 is row 12, columns 13
    // and 14.
    for (const Cell cell : CellsUnder({HOUSE_ENTRY.x, HOUSE_ENTRY.y + 3})) MustBe(cell, DOOR, "the house door");
    // The corners come to cells (11, 13) and (17, 15), both included. A door cell counts as closed
    // here.
    const Cell houseFirst = CellOf(HOUSE_FIRST);
    const Cell houseLast = CellOf(HOUSE_LAST);
    for (int row = houseFirst.row; row <= houseLast.row; ++row) {
      for (int column = houseFirst.column; column <= houseLast.column; ++column) {
        if (!IsSolid(grid_.At(column, row))) At({column, row}, "inside the ghost house must be closed");
      }
    }
    for (size_t ghost = 0; ghost < GHOST_PROFILES.size(); ++ghost) {
      const Position start{GHOST_PROFILES[ghost].startX, GHOST_PROFILES[ghost].startY};
      // A ghost that starts in the house is exempt, because the cells there have just been
      // required to be closed.
      const bool inHouse =
          start.x >= HOUSE_FIRST.x && start.x <= HOUSE_LAST.x && start.y >= HOUSE_FIRST.y && start.y <= HOUSE_LAST.y;
      if (inHouse) continue;
      for (const Cell cell : CellsUnder(start)) MustBeOpen(cell, "ghost " + std::to_string(ghost) + "'s start");
    }
    for (const int x : CORRIDOR_X) {
      // Only the column is used: x = 27 gives 9 and x = 54 gives 18. The rows checked run from 11
      // to 17, two beyond the house cells at each end.
      const int column = CellOf({x, 0}).column;
      for (int row = houseFirst.row - 2; row <= houseLast.row + 2; ++row) {
        MustBeOpen({column, row}, "the corridor beside the ghost house");
      }
    }
    for (int column = 0; column <= TUNNEL_SLOW_END; ++column) {
      MustBeOpen({column, TUNNEL_ROW}, "the tunnel");
      MustBeOpen({MAZE_COLUMNS - 1 - column, TUNNEL_ROW}, "the tunnel");
    }
  }

  void Eating() {
    int eaten = 0;
    for (int row = 0; row < MAZE_ROWS; ++row) {
      for (int column = 0; column < MAZE_COLUMNS; ++column) {
        const char c = grid_.At(column, row);
        // Energizers count towards the total as well as dots.
        eaten += c == DOT || c == ENERGIZER;
        // The match is checked both ways: each listed spot needs an energizer, and an energizer
        // anywhere else is a problem.
        const bool spot = std::ranges::any_of(
            ENERGIZER_SPOTS, [&](const EnergizerSpot& s) { return s.column == column && s.row == row; });
        if (spot) MustBe({column, row}, ENERGIZER, "an energizer's place");
        if (!spot && c == ENERGIZER) At({column, row}, "an energizer where the game does not blink one");
      }
    }
    if (eaten != MAZE_DOTS) {
      problems_.push_back(
          {0, std::to_string(eaten) + " dots and energizers where the game counts " + std::to_string(MAZE_DOTS)});
    }
  }

  void Border() {
    for (int row = 0; row < MAZE_ROWS; ++row) {
      for (int column = 0; column < MAZE_COLUMNS; ++column) {
        const bool edge = row == 0 || row == MAZE_ROWS - 1 || column == 0 || column == MAZE_COLUMNS - 1;
        if (edge && row != TUNNEL_ROW && grid_.Open(column, row)) At({column, row}, "a hole in the border");
      }
    }
  }

  void Symmetry() {
    for (int row = 0; row < MAZE_ROWS; ++row) {
      // Only the left half is walked, so a mismatch is reported once, at its left cell.
      for (int column = 0; column < MAZE_COLUMNS / 2; ++column) {
        const int mirror = MAZE_COLUMNS - 1 - column;
        if (grid_.At(column, row) != grid_.At(mirror, row)) {
          At({column, row}, "not the mirror of column " + std::to_string(mirror));
        }
      }
    }
  }

  // Floods the maze from the player's cell, then looks at each open cell for two separate faults:
  // fewer than two ways out, and not reached by the flood.
  void Ways() {
    std::vector<bool> reached(MAZE_CELLS, false);
    std::vector<Cell> todo{CellOf(PLAYER_START)};
    const auto index = [](Cell cell) { return static_cast<size_t>(cell.row * MAZE_COLUMNS + cell.column); };
    if (!grid_.Open(todo[0].column, todo[0].row)) return;  // reported with the places
    reached[index(todo[0])] = true;
    while (!todo.empty()) {
      const Cell from = todo.back();
      todo.pop_back();
      // The qualified name is needed because this method hides the free function of the same name.
      for (const Cell to : datac::Ways(grid_, from)) {
        if (!reached[index(to)]) {
          // Marked when it is put on the list, not when it is taken off, so a cell is listed at
          // most once and the loop ends.
          reached[index(to)] = true;
          todo.push_back(to);
        }
      }
    }
    for (int row = 0; row < MAZE_ROWS; ++row) {
      for (int column = 0; column < MAZE_COLUMNS; ++column) {
        if (!grid_.Open(column, row)) continue;
        // Ghosts never turn back by themselves: at a dead end one would stand for good.
        if (datac::Ways(grid_, {column, row}).size() < 2) At({column, row}, "a dead end");
        if (!reached[index({column, row})]) At({column, row}, "out of reach from the player's start");
      }
    }
  }

 private:
  const Grid& grid_;
  const std::vector<size_t>& lineOfRow_;
  std::vector<Problem>& problems_;
};

}  // namespace

// Gives each wall cell a set of bits for the directions in which its line goes on: up 1, right 2,
// down 4, left 8. An arm needs a solid neighbour and an open cell beside the two of them. A
// straight wall above a corridor thus gets 2 + 8 = 10, and a wall deep inside a solid block gets
// 0. Cells that are no wall, doors included, stay 0.
std::vector<uint8_t> WallArms(std::span<const std::string_view> rows) {
  const Grid grid(rows);
  std::vector<uint8_t> arms(static_cast<size_t>(grid.Width() * grid.Height()), 0);
  for (int row = 0; row < grid.Height(); ++row) {
    for (int column = 0; column < grid.Width(); ++column) {
      if (grid.At(column, row) != WALL) continue;
      uint8_t& cellArms = arms[static_cast<size_t>(row * grid.Width() + column)];
      for (size_t arm = 0; arm < STEPS.size(); ++arm) {
        const Cell step = STEPS[arm];
        // Solid is false outside the grid, so no arm points over the edge, but a wall does join a
        // door.
        if (!grid.Solid(column + step.column, row + step.row)) continue;
        // Beside the pair of cells, on either side: the side cells of a vertical pair lie left and right.
        const Cell side{step.row, step.column};
        const bool open = grid.Open(column + side.column, row + side.row) ||
                          grid.Open(column + step.column + side.column, row + step.row + side.row) ||
                          grid.Open(column - side.column, row - side.row) ||
                          grid.Open(column + step.column - side.column, row + step.row - side.row);
        if (open) cellArms |= static_cast<uint8_t>(1 << arm);
      }
    }
  }
  return arms;
}

// Run-length packing: a byte below 0x80 is a code by itself, and a byte with bit 7 set holds a
// count in its low seven bits and is followed by the code to repeat. Four 5s become 0x84 0x05; 200
// equal codes are split into runs of 127 and 73.
std::string EncodeMap(std::span<const uint8_t> codes) {
  constexpr size_t RUN_MAX = 127;
  std::string file;
  for (size_t i = 0; i < codes.size();) {
    size_t run = 1;
    while (i + run < codes.size() && run < RUN_MAX && codes[i + run] == codes[i]) ++run;
    // A pair is written plainly, since a run would take two bytes as well. A code of 0x80 or more
    // needs the run form even when it stands alone, or it would be read as a count.
    if (run > 2 || codes[i] >= 0x80) {
      file.push_back(static_cast<char>(0x80 | run));
    } else {
      run = 1;
    }
    file.push_back(static_cast<char>(codes[i]));
    i += run;
  }
  return file;
}

// Undoes EncodeMap. A count byte at the very end, with no code after it, adds nothing, and the
// number of cells is not checked here.
std::vector<uint8_t> DecodeMap(std::string_view file) {
  std::vector<uint8_t> cells;
  for (size_t i = 0; i < file.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(file[i]);
    if (b < 0x80) {
      cells.push_back(b);
    } else if (i + 1 < file.size()) {
      // The increment steps over the repeated code, so that it is not read as a byte of its own.
      cells.insert(cells.end(), b & 0x7F, static_cast<uint8_t>(file[++i]));
    }
  }
  return cells;
}

MazeResult CompileMaze(std::string_view source, const TileLegend& legend) {
  MazeResult result;
  const std::vector<SourceLine> lines = MeaningfulLines(source);
  if (lines.size() != MAZE_ROWS) {
    result.problems.push_back(
        {0, std::to_string(lines.size()) + " rows where the maze has " + std::to_string(MAZE_ROWS)});
    return result;
  }
  std::vector<std::string_view> rows;
  std::vector<size_t> lineOfRow;
  for (const SourceLine& line : lines) {
    rows.push_back(line.text);
    lineOfRow.push_back(line.number);
    if (line.text.size() != MAZE_COLUMNS) {
      result.problems.push_back(
          {line.number, std::to_string(line.text.size()) + " cells where a row has " + std::to_string(MAZE_COLUMNS)});
    }
    const size_t bad = line.text.find_first_not_of(std::string{WALL, DOT, ENERGIZER, EMPTY, DOOR});
    if (bad != std::string_view::npos) {
      result.problems.push_back({line.number, "column " + std::to_string(bad) + ": '" + line.text[bad] +
                                                  "' is no cell (# wall, . dot, o energizer, _ empty, = door)"});
    }
  }
  // Rows of the wrong length must not go further: the checks and the coding below assume full
  // rows.
  if (!result.problems.empty()) return result;

  const Grid grid(rows);
  Checker check(grid, lineOfRow, result.problems);
  check.Places();
  check.Eating();
  check.Border();
  check.Symmetry();
  check.Ways();

  const std::vector<uint8_t> arms = WallArms(rows);
  std::vector<uint8_t> codes;
  bool doorReported = false;
  // A missing tile is reported once for each set of arms, at the first cell that needs it, not at
  // each such wall.
  std::array<bool, ARM_SETS> wallReported{};
  for (int row = 0; row < MAZE_ROWS; ++row) {
    for (int column = 0; column < MAZE_COLUMNS; ++column) {
      const char c = grid.At(column, row);
      const uint8_t cellArms = arms[static_cast<size_t>(row * MAZE_COLUMNS + column)];
      std::optional<uint8_t> code;
      if (c == DOT) {
        code = DOT_TILE;
      } else if (c == ENERGIZER) {
        code = ENERGIZER_TILE;
      } else if (c == EMPTY) {
        code = EMPTY_TILE;
      } else if (c == DOOR) {
        code = legend.door;
        // The exchange runs only when the code is missing; it sets the flag and returns its old
        // value, so the first cell alone is reported.
        if (!code && !std::exchange(doorReported, true)) check.At({column, row}, "the tiles have no door");
      } else {
        code = legend.walls[cellArms];
        if (!code && !std::exchange(wallReported[cellArms], true)) {
          check.At({column, row}, "the tiles have no wall with " + ArmNames(cellArms));
        }
        // A wall with no arms is fine inside a solid block, where no open cell touches it. Next to
        // an open cell it is a lone block, and that is a problem.
        const bool besideOpen =
            std::ranges::any_of(STEPS, [&](Cell step) { return grid.Open(column + step.column, row + step.row); });
        if (cellArms == 0 && besideOpen) check.At({column, row}, "a wall that joins no other and would not show");
      }
      // The 0 only keeps the list in step with the cells. A missing code has always been reported
      // by then, so it does not reach the file.
      codes.push_back(code.value_or(0));
    }
  }
  if (result.problems.empty()) result.file = EncodeMap(codes);
  return result;
}

}  // namespace datac

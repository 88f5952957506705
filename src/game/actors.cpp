/*
 * Holds the shared actor records, zeroed at load, so their sprite pointers start out null.
 */
#include "game/actors.h"

#include "pc/program_load.h"

Player player{};
std::array<Ghost, 4> ghosts{};
BonusItem bonusItem{};

namespace {

const pc::ProgramVariables variables{player, ghosts, bonusItem};

}  // namespace

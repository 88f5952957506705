/*
 * Defines the program's shared play state and lists it in a pc::ProgramVariables.
 */
#include "state/game_state.h"

#include "pc/program_load.h"

GameState gameState{};

namespace {

const pc::ProgramVariables variables{gameState};

}  // namespace

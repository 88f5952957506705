#pragma once

// One line of JSON with the state of the game after each game step, for whoever follows the program's trace.
void TraceGameStep();

#pragma once

// The Tandy edition as a program: its modules' start-ups in their order, then the program body. Its `main` runs
// it on the host's machine, as a test or a benchmark may on a machine of its own.
void ZubaTandyProgram();

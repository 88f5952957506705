#pragma once

// The general edition as a program: its modules' start-ups in their order, then the program body. Its `main`
// runs it on the host's machine; the benchmarks and the fuzzing run it on machines of their own.
void ZubaProgram();

/*
 * Runs a body of code as a program on the current machine and reduces the way it ends to one
 * ProgramEnd record. Halt and RunError throw that record, RunProgram catches it into lastEnd, and
 * the exit chain may still replace it before the error is reported. The console and heap calls go
 * to the current machine and turn its failures into RunError, so they belong inside a run. The
 * exit procedure, last end and stack base are shared by the whole process, so runs must not
 * overlap.
 */
#include "pc/runtime.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/program_load.h"

namespace pc {
namespace {

ExitProcedure exitProc = nullptr;
ProgramEnd lastEnd{0, std::nullopt, std::nullopt};
// Address of a local in RunProgram's frame while a run lasts; 0 makes StackPointer report an
// untouched stack.
uintptr_t stackBase = 0;

// The host's stack frames are several times the size of the 16-bit program's.
constexpr uintptr_t kHostStackRatio = 8;

std::vector<std::string> Parameters() {
  std::vector<std::string> parameters;
  std::string current;
  for (const char c : Current().dos().CommandTail()) {
    if (c == ' ' || c == '\t') {
      if (!current.empty()) parameters.push_back(std::move(current));
      // A moved-from string has unspecified contents, so it is cleared before reuse. Blanks in a
      // row add nothing: "a  b" gives two parameters.
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parameters.push_back(std::move(current));
  return parameters;
}

void RunExitChain() {
  while (exitProc != nullptr) {
    const ExitProcedure procedure = exitProc;
    // Cleared before the call, so the loop ends unless the procedure installs another one,
    // normally the one it remembered.
    exitProc = nullptr;
    try {
      procedure();
    } catch (const ProgramEnd& ending) {
      // An exit procedure that ends the program itself decides how it ends: after a halt there, an earlier
      // run-time error is no longer reported.
      lastEnd = ending;
    }
  }
}

void Report(const std::string& line) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
  // Write is not used here: its RunError would throw with no handler left in RunProgram.
  if (Current().dos().Write(Dos::kConsoleHandle, {bytes, line.size()}).value == line.size()) return;
  // The console is gone (a closed pipe, a full disk): standard error is the last place the report can go.
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

ExitProcedure ExitProc() { return exitProc; }
void SetExitProc(ExitProcedure procedure) { exitProc = procedure; }
uint16_t ExitCode() { return lastEnd.code; }

void Halt(uint16_t code) { throw ProgramEnd{code, std::nullopt, std::nullopt}; }

void RunError(uint16_t code, SourceLocation where) { throw ProgramEnd{code, where, std::nullopt}; }

void RunError(uint16_t code, FileFault file, SourceLocation where) { throw ProgramEnd{code, where, std::move(file)}; }

std::string ErrorAddress(const SourceLocation& where) {
  // The segment names the source file (a hash of its name, so that it stays put as the program grows), the
  // offset the line.
  std::string_view file = where.file_name();
  if (const size_t slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  uint32_t hash = 2166136261u;
  // FNV-1a over the bare file name, so the directory does not matter; the cast keeps a negative
  // char from sign-extending into the hash.
  for (const char c : file) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>((hash ^ (hash >> 16)) & 0xFFFF),
                static_cast<unsigned>(where.line() & 0xFFFF));
  return text;
}

std::string ErrorReport(const ProgramEnd& ending) {
  if (!ending.error) return {};
  return "Runtime error " + std::to_string(ending.code) + " at " + ErrorAddress(*ending.error) + ".";
}

int RunProgram(const std::function<void()>& body) {
  LoadForRun();
  exitProc = nullptr;
  lastEnd = {0, std::nullopt, std::nullopt};
  const char base = 0;
  stackBase = reinterpret_cast<uintptr_t>(&base);
  try {
    body();
  } catch (const ProgramEnd& ending) {
    lastEnd = ending;
  }
  // Must precede the report, since an exit procedure can replace lastEnd.
  RunExitChain();
  if (lastEnd.error) Report(ErrorReport(lastEnd) + "\r\n");
  stackBase = 0;
  return lastEnd.code;
}

const ProgramEnd& LastProgramEnd() { return lastEnd; }

void Write(std::string_view text, SourceLocation where) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const Dos::Result result = Current().dos().Write(Dos::kConsoleHandle, {bytes, text.size()});
  const FileFault console{"CON", FileOperation::write};
  // An error from DOS keeps its own code; 101 stands for a write that took only part of the text.
  if (result.error != 0) RunError(result.error, console, where);
  if (result.value != text.size()) RunError(101, console, where);
}

void WriteLn(std::string_view text, SourceLocation where) {
  Write(std::string(text) + "\r\n", where);
}

std::span<uint8_t> GetMem(uint16_t size, SourceLocation where) {
  const std::span<uint8_t> block = Current().heap().Allocate(size);
  // A request for 0 bytes may yield an empty block without an error, and FreeMem accepts that
  // block back.
  if (block.empty() && size > 0) RunError(203, where);
  return block;
}

void FreeMem(std::span<uint8_t> block, SourceLocation where) {
  if (block.empty()) return;
  if (!Current().heap().Release(block)) RunError(204, where);
}

uint32_t MemAvail() { return Current().heap().TotalFree(); }

uint16_t ParamCount() { return static_cast<uint16_t>(Parameters().size()); }

std::string ParamStr(uint16_t index) {
  const std::vector<std::string> parameters = Parameters();
  return index >= 1 && index <= parameters.size() ? parameters[index - 1] : std::string();
}

uint16_t StackPointer() {
  const char here = 0;
  const uintptr_t top = reinterpret_cast<uintptr_t>(&here);
  // A caller outside a run, or above RunProgram's frame, gets the full size, which also keeps the
  // subtraction from wrapping.
  if (stackBase == 0 || top > stackBase) return kStackBytes;
  const uintptr_t used = (stackBase - top) / kHostStackRatio;
  // 8000 host bytes count as 1000 used; the clamp stops at 0 when the host stack runs deeper than
  // the emulated one.
  return static_cast<uint16_t>(kStackBytes - std::min<uintptr_t>(used, kStackBytes));
}

}  // namespace pc

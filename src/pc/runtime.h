#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/source_location.h"

// The program's run-time library on the virtual PC: how the program starts and ends, the exit chain, run-time
// errors, console text, the heap with its checks and the command-line parameters.
namespace pc {

// Exit procedures form a chain: a module remembers the procedure it finds, installs its own, and its own puts
// the remembered one back when it runs. At every end of the program the run-time calls the installed
// procedure until none is left, so the last installed runs first.
using ExitProcedure = void (*)();
ExitProcedure ExitProc();
void SetExitProc(ExitProcedure procedure);
uint16_t ExitCode();  // the code the program is ending with, for exit procedures that want it

// What the run-time does with a file.
enum class FileOperation : uint8_t { open, create, read, write, seek, close };

// The file that a run-time error came from: its name as the program gave it ("CON" for the console), and what
// was done with it when it failed.
struct FileFault {
  std::string name;
  FileOperation operation;
  bool operator==(const FileFault&) const = default;
};

// Ends the program with `code` through the exit chain.
[[noreturn]] void Halt(uint16_t code);
// Ends the program with run-time error `code`, reported against the calling site; `file` names the file of a
// failed file operation.
[[noreturn]] void RunError(uint16_t code, SourceLocation where = SourceLocation::current());
[[noreturn]] void RunError(uint16_t code, FileFault file, SourceLocation where = SourceLocation::current());

// How Halt and RunError unwind to RunProgram, and how a run ended. Only the run-time catches it.
struct ProgramEnd {
  uint16_t code;
  std::optional<SourceLocation> error;  // where the run-time error was; none for a halt
  std::optional<FileFault> file;        // the file of a run-time error that a file operation raised
};

// Runs `body` as the program on the current machine and ends it: the exit chain runs, then a run-time error
// is reported as "Runtime error N at SSSS:OOOO.". Returns the exit code. The run starts from a fresh load of the
// program: the caller's own while it has not run yet, else one of its own.
int RunProgram(const std::function<void()>& body);
// How the last run of RunProgram ended, for the host, which tells the user what a run-time error was about.
const ProgramEnd& LastProgramEnd();

// The segment:offset-style name of a place in the program; the same place gives the same name in every run.
std::string ErrorAddress(const SourceLocation& where);
// The report of the run-time error that `end` is, "Runtime error N at SSSS:OOOO."; empty for a halt.
std::string ErrorReport(const ProgramEnd& end);

// Console output with the run-time's check: a failed write ends the program with run-time error 101 on "CON".
void Write(std::string_view text, SourceLocation where = SourceLocation::current());
void WriteLn(std::string_view text = {}, SourceLocation where = SourceLocation::current());

// The heap. GetMem ends the program with run-time error 203 when no block is large enough, FreeMem with 204
// when `block` is not one that GetMem gave.
std::span<uint8_t> GetMem(uint16_t size, SourceLocation where = SourceLocation::current());
void FreeMem(std::span<uint8_t> block, SourceLocation where = SourceLocation::current());
uint32_t MemAvail();  // all free heap bytes together

// The parameters of the command line, split at blanks as DOS hands the tail over; ParamStr counts from 1.
uint16_t ParamCount();
std::string ParamStr(uint16_t index);

// The program's stack pointer: the stack grows down towards 0, so this is what is still free of it.
uint16_t StackPointer();

}  // namespace pc

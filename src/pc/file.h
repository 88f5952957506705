#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/runtime.h"
#include "pc/source_location.h"

// Files as the run-time opens them: every operation is checked, and a failure ends the program with a run-time
// error that names the calling site and the file: the DOS error number when DOS refuses, 100 for a read that
// comes back short, 101 for a write that does.
namespace pc {

enum class FileAccess : uint8_t { read = 0, write = 1, readWrite = 2 };

class File {
 public:
  static File Open(std::string_view name, FileAccess access = FileAccess::readWrite,
                   SourceLocation where = SourceLocation::current());
  // The one unchecked open: no file when DOS refuses.
  static std::optional<File> TryOpen(std::string_view name, FileAccess access = FileAccess::readWrite);
  static File Create(std::string_view name, SourceLocation where = SourceLocation::current());

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // A file still open when the program ends is closed by DOS, without a check.
  ~File();

  // Reads all of `buffer` (at most 65535 bytes).
  void Read(std::span<uint8_t> buffer, SourceLocation where = SourceLocation::current());
  // Reads up to all of `buffer` and answers how much came.
  uint16_t ReadSome(std::span<uint8_t> buffer, SourceLocation where = SourceLocation::current());
  // Ends the program as a read that comes back short does, for a file whose contents end before what the
  // program reads of them.
  [[noreturn]] void ReadShort(SourceLocation where = SourceLocation::current());
  void Write(std::span<const uint8_t> data, SourceLocation where = SourceLocation::current());
  // The length of the file in bytes; the file pointer stays where it was.
  uint32_t Size(SourceLocation where = SourceLocation::current());
  void Close(SourceLocation where = SourceLocation::current());

 private:
  File(uint16_t handle, std::string_view name) : handle_(handle), name_(name) {}
  FileFault Fault(FileOperation operation) const { return {name_, operation}; }

  std::optional<uint16_t> handle_;
  std::string name_;
};

// A DOS text file read line by line. A line ends at CR, and an LF right after the CR belongs to that line end;
// an LF anywhere else is an ordinary character. A Ctrl-Z (1Ah) ends the file.
class TextFile {
 public:
  static TextFile Open(std::string_view name, SourceLocation where = SourceLocation::current());

  // The next line, cut to `maxLength` characters (the rest of a longer line is skipped).
  std::string ReadLine(size_t maxLength, SourceLocation where = SourceLocation::current());
  bool Eof(SourceLocation where = SourceLocation::current());
  void Close(SourceLocation where = SourceLocation::current());

 private:
  explicit TextFile(File file) : file_(std::move(file)) {}
  // The next byte without taking it; nothing at the end of the file.
  std::optional<uint8_t> Peek(const SourceLocation& where);

  File file_;
  std::array<uint8_t, 128> buffer_{};
  uint16_t length_ = 0;
  uint16_t position_ = 0;
  bool atEnd_ = false;
};

}  // namespace pc

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios.h"
#include "pc/display.h"
#include "pc/heap.h"
#include "pc/keyboard.h"
#include "pc/poll_points.h"
#include "pc/profile.h"

namespace pc {

// Takes console output and answers how many of its bytes were written. A console whose reader went away (the
// other end of a pipe closed) takes everything from then on, as a DOS console never fails.
using ConsoleSink = std::function<size_t(std::string_view)>;

// DOS error numbers as INT 21h returns them.
enum DosError : uint16_t {
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidAccess = 12,
};

// How the program sits in conventional memory: DOS and the command interpreter below it, then its PSP, code
// and data, the stack and the heap, in one block of fixed size.
constexpr uint16_t kProgramSegment = 0x0B10;
constexpr uint16_t kImageParagraphs = 0x0910;  // the PSP with the code and data
constexpr uint16_t kStackBytes = 3072;

// DOS (INT 21h) as far as the program uses it. The DOS current directory is a host folder, the user's, laid over
// a folder of data files that is only ever read (an installed game's, owned by root; none when its path is
// empty): a name is looked for in the user's folder first, and every file that is made or written is the user's.
// Names are matched without regard to letter case, as DOS does, and only regular files are files: a FIFO or a
// device under a file's name is access denied. Every call is a poll point of the machine; the keys come from the
// BIOS keyboard buffer, the vectors from the BIOS, and the free memory is what the machine's memory leaves above
// the program and its heap. Console output goes to the console sink and, when DOS is given a screen, also onto the
// screen through its BIOS teletype, a character at a time, as the console driver of DOS writes it: at no cost of
// emulated time, so that the program runs the same with and without it.
class Dos {
 public:
  static constexpr uint16_t kConsoleHandle = 1;

  Dos(PollPoints& machine, Bios& bios, KeyboardBuffer& keyboard, const Heap& heap, const ProfileInfo& profile,
      std::filesystem::path directory, std::filesystem::path dataDirectory, std::string commandTail,
      ConsoleSink console, Display* screen = nullptr);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // Function 07h: waits for a key and returns its byte; a key without a character code gives 0, then its scan
  // code on the next call.
  uint8_t ReadKey();
  // Function 0Bh: whether a byte is ready.
  bool KeyReady();

  // Functions 25h and 35h.
  void SetVector(uint8_t number, InterruptHandler handler);
  InterruptHandler GetVector(uint8_t number);

  // Function 48h asked for FFFFh paragraphs: it fails and answers with the largest block there is.
  uint16_t LargestFreeParagraphs();

  // Functions 3Dh (access 0 read, 1 write, 2 read and write), 3Ch, 3Fh, 40h and 3Eh. Each gives a handle or a
  // byte count, or the DOS error number. Handle 1 is the console. Create writes over a file that exists only
  // where this process may read and write it itself, and never over one without write permission (the read-only
  // attribute, for root as well): anything else is access denied, and the file stays as it was. A file of the
  // data folder opens for writing too, whatever its permissions on the disk: the first write copies it whole into
  // the user's folder, where the handle goes on; Create makes the user's own file in its place.
  struct Result {
    uint16_t error;  // 0 when the call succeeded
    uint16_t value;
  };
  Result Open(std::string_view name, uint8_t access);
  Result Create(std::string_view name);
  Result Read(uint16_t handle, std::span<uint8_t> buffer);
  Result Write(uint16_t handle, std::span<const uint8_t> data);
  Result Close(uint16_t handle);
  // Function 42h: moves the file pointer by `offset` from the start (origin 0), the present place (1) or the
  // end (2) and answers the new place.
  struct SeekResult {
    uint16_t error;
    uint32_t position;
  };
  SeekResult Seek(uint16_t handle, int32_t offset, uint8_t origin);

  // Where an open of `name` finds its file, as the host sees it: the user's, else the data folder's; none where
  // neither folder has one, or where the name can be no file's. `overData`: a user's file, over one of the data
  // folder's of the same name.
  struct Found {
    std::filesystem::path path;
    bool inData = false;
    bool overData = false;
  };
  std::optional<Found> Find(std::string_view name) const;
  // The names of the user's files that are found in place of one of the data folder's, in order.
  std::vector<std::string> UsersFilesOverData() const;

  // The command tail at PSP:80h: the parameters after the program name, at most 126 characters.
  const std::string& CommandTail() const { return commandTail_; }

  static constexpr size_t kMaxCommandTail = 126;
  static constexpr size_t kHandleCount = 20;

 private:
  struct OpenFile {
    int fd = -1;         // the host descriptor; -1 where the handle is free
    uint8_t access = 0;  // as the program opened it: 0 read, 1 write, 2 both
    // A created file is written under a fresh name beside the one it replaces (beside the target of a symbolic
    // link) and takes its place when it is closed, so that a write that fails (a full disk), a kill or a power
    // cut leaves the old file or the new one, never a part of either.
    std::filesystem::path replaces{};
    std::filesystem::path written{};
    bool failed = false;
    // A file of the data folder opened for writing is read there until the first write copies it to this name
    // in the user's folder.
    std::filesystem::path copyTo{};
  };
  // The host path of `name`: the user's file, else (when `lookInData`) the data folder's, else the name in the
  // user's folder, where a file would be made; or the DOS error that the name gives.
  struct Resolved {
    uint16_t error;
    std::filesystem::path path;
    bool inData = false;
  };
  Resolved Resolve(std::string_view name, bool lookInData) const;
  std::optional<uint16_t> FreeHandle() const;
  Result Adopt(OpenFile file);
  bool Finish(uint16_t handle);  // closes the handle; false when that failed
  int Fd(uint16_t handle) const { return handle < kHandleCount ? files_[handle].fd : -1; }

  PollPoints& machine_;
  Bios& bios_;
  KeyboardBuffer& keyboard_;
  const Heap& heap_;
  const ProfileInfo& profile_;
  std::filesystem::path directory_;
  std::filesystem::path dataDirectory_;
  std::string commandTail_;
  ConsoleSink console_;
  Display* screen_;
  std::array<OpenFile, kHandleCount> files_;
  std::optional<uint8_t> pendingScanCode_;
};

}  // namespace pc

#include "pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pc {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return upper(x) == upper(y); });
}

uint16_t ErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    default:
      return kAccessDenied;
  }
}

// Where a created file is written until it is closed: a name that DOS cannot give.
std::filesystem::path WrittenPath(const std::filesystem::path& replaces) {
  return replaces.parent_path() / ("." + replaces.filename().string() + ".new");
}

size_t WriteToStandardOutput(std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

Dos::Dos(PollPoints& machine, Bios& bios, KeyboardBuffer& keyboard, const Heap& heap, const ProfileInfo& profile,
         std::filesystem::path directory, std::string commandTail, ConsoleSink console)
    : machine_(machine),
      bios_(bios),
      keyboard_(keyboard),
      heap_(heap),
      profile_(profile),
      directory_(std::move(directory)),
      commandTail_(std::move(commandTail)),
      console_(console ? std::move(console) : ConsoleSink(WriteToStandardOutput)) {
  if (commandTail_.size() > kMaxCommandTail) commandTail_.resize(kMaxCommandTail);
}

Dos::~Dos() {
  // DOS closes what the program left open.
  for (uint16_t handle = 0; handle < kHandleCount; ++handle) {
    if (files_[handle].fd >= 0) Finish(handle);
  }
}

bool Dos::Finish(uint16_t handle) {
  OpenFile& file = files_[handle];
  bool done = ::close(file.fd) == 0 || errno == EINTR;
  if (!file.replaces.empty()) {
    std::error_code error;
    if (file.failed || !done) {
      std::filesystem::remove(file.written, error);
    } else {
      std::filesystem::rename(file.written, file.replaces, error);
      done = !error;
    }
  }
  file = OpenFile{};
  return done;
}

uint8_t Dos::ReadKey() {
  machine_.Poll();
  machine_.PollHost();
  if (pendingScanCode_) {
    const uint8_t scanCode = *pendingScanCode_;
    pendingScanCode_.reset();
    return scanCode;
  }
  while (keyboard_.Empty()) machine_.Idle();
  const uint16_t key = *keyboard_.Pop();
  if ((key & 0xFF) == 0) {
    pendingScanCode_ = static_cast<uint8_t>(key >> 8);
    return 0;
  }
  return static_cast<uint8_t>(key);
}

bool Dos::KeyReady() {
  machine_.Poll();
  machine_.PollHost();
  return pendingScanCode_.has_value() || !keyboard_.Empty();
}

void Dos::SetVector(uint8_t number, InterruptHandler handler) {
  machine_.Poll();
  bios_.SetVector(number, handler);
}

InterruptHandler Dos::GetVector(uint8_t number) {
  machine_.Poll();
  return bios_.Vector(number);
}

uint16_t Dos::LargestFreeParagraphs() {
  machine_.Poll();
  const uint32_t heapParagraphs = (heap_.Size() + 15) / 16;
  const uint32_t end = kProgramSegment + kImageParagraphs + kStackBytes / 16 + heapParagraphs;
  const uint32_t top = profile_.memoryTopSegment;
  return static_cast<uint16_t>(top > end ? top - end : 0);
}

Dos::Resolved Dos::Resolve(std::string_view name) const {
  // The current directory is the whole of the disk as far as the program goes: no drives, no subdirectories.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string_view::npos) {
    return {kPathNotFound, {}};
  }
  std::error_code error;
  if (!std::filesystem::is_directory(directory_, error)) return {kPathNotFound, {}};
  const std::filesystem::path exact = directory_ / std::string(name);
  if (std::filesystem::exists(exact, error)) return {0, exact};
  for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
    if (SameNameIgnoringCase(entry.path().filename().string(), name)) return {0, entry.path()};
  }
  return {0, exact};
}

std::optional<uint16_t> Dos::FreeHandle() const {
  // Handles 0 to 4 are the standard devices.
  for (uint16_t handle = 5; handle < kHandleCount; ++handle) {
    if (files_[handle].fd < 0) return handle;
  }
  return std::nullopt;
}

Dos::Result Dos::Adopt(int fd, std::filesystem::path replaces) {
  const std::optional<uint16_t> handle = FreeHandle();
  if (!handle) {
    ::close(fd);
    return {kTooManyOpenFiles, 0};
  }
  files_[*handle].fd = fd;
  if (!replaces.empty()) {
    files_[*handle].written = WrittenPath(replaces);
    files_[*handle].replaces = std::move(replaces);
  }
  return {0, *handle};
}

Dos::Result Dos::Open(std::string_view name, uint8_t access) {
  machine_.Poll();
  if (access > 2) return {kInvalidAccess, 0};
  const Resolved resolved = Resolve(name);
  if (resolved.error != 0) return {resolved.error, 0};
  struct stat status {};
  if (::stat(resolved.path.c_str(), &status) != 0) return {ErrorOf(errno), 0};
  if (S_ISDIR(status.st_mode)) return {kAccessDenied, 0};
  // The read-only attribute of DOS is a file without write permission, and it holds for root as well.
  if (access != 0 && (status.st_mode & 0222) == 0) return {kAccessDenied, 0};
  if (!FreeHandle()) return {kTooManyOpenFiles, 0};
  const int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  const int fd = ::open(resolved.path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return {ErrorOf(errno), 0};
  return Adopt(fd);
}

Dos::Result Dos::Create(std::string_view name) {
  machine_.Poll();
  const Resolved resolved = Resolve(name);
  if (resolved.error != 0) return {resolved.error, 0};
  struct stat status {};
  if (::stat(resolved.path.c_str(), &status) == 0 && (S_ISDIR(status.st_mode) || (status.st_mode & 0222) == 0)) {
    return {kAccessDenied, 0};
  }
  if (!FreeHandle()) return {kTooManyOpenFiles, 0};
  const int fd = ::open(WrittenPath(resolved.path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return {ErrorOf(errno), 0};
  return Adopt(fd, resolved.path);
}

Dos::Result Dos::Read(uint16_t handle, std::span<uint8_t> buffer) {
  machine_.Poll();
  const int fd = Fd(handle);
  if (fd < 0) return {kInvalidHandle, 0};
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {kAccessDenied, 0};
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return {0, static_cast<uint16_t>(done)};
}

Dos::Result Dos::Write(uint16_t handle, std::span<const uint8_t> data) {
  machine_.Poll();
  if (handle == kConsoleHandle) {
    // The host may have to make room for console text first (a terminal leaving the picture's screen).
    machine_.PollHost();
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    return {0, static_cast<uint16_t>(console_(text))};
  }
  const int fd = Fd(handle);
  if (fd < 0) return {kInvalidHandle, 0};
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EBADF) return {kAccessDenied, 0};  // the handle was opened for reading only
    if (n <= 0) break;  // a full disk: DOS reports the bytes it did write
    done += static_cast<size_t>(n);
  }
  if (done < data.size()) files_[handle].failed = true;
  return {0, static_cast<uint16_t>(done)};
}

Dos::Result Dos::Close(uint16_t handle) {
  machine_.Poll();
  if (Fd(handle) < 0) return {kInvalidHandle, 0};
  if (!Finish(handle)) return {kAccessDenied, 0};
  return {0, 0};
}

Dos::SeekResult Dos::Seek(uint16_t handle, int32_t offset, uint8_t origin) {
  machine_.Poll();
  if (Fd(handle) < 0) return {kInvalidHandle, 0};
  if (origin > 2) return {kInvalidFunction, 0};
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  const off_t position = ::lseek(Fd(handle), offset, whence);
  if (position < 0) return {kAccessDenied, 0};
  return {0, static_cast<uint32_t>(position)};
}

}  // namespace pc

#include "pc/dos.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

namespace pc {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return upper(x) == upper(y); });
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

// A created file is written until it is closed under a name that DOS cannot give: a dot, the name it replaces,
// a dot and eight hex digits, then ".new". Its writer holds a lock on it, so one whose lock is free was left by a
// program that was cut off before the close.
constexpr std::string_view kWrittenEnd = ".new";
constexpr size_t kWrittenTag = 9;  // the dot and the eight digits
constexpr int kFreshNameAttempts = 100;
constexpr int kMostLinksFollowed = 40;

bool IsWrittenName(std::string_view name) {
  if (name.size() <= 1 + kWrittenTag + kWrittenEnd.size() || name[0] != '.' || !name.ends_with(kWrittenEnd)) {
    return false;
  }
  const std::string_view tag = name.substr(name.size() - kWrittenEnd.size() - kWrittenTag, kWrittenTag);
  return tag[0] == '.' && std::all_of(tag.begin() + 1, tag.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Removes the files that programs cut off while writing left in `folder`. One that another copy of the program
// is writing at this moment is locked, and stays.
void RemoveAbandoned(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!IsWrittenName(entry.path().filename().string())) continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(entry.path().c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
      ::unlink(entry.path().c_str());
    }
    ::close(fd);
  }
}

// Creates the file that is written in place of `target`: under a fresh name in the target's folder, exclusively,
// never through a link, and locked. Answers its descriptor, or -1 with errno set.
int CreateWritten(const std::filesystem::path& target, std::filesystem::path& written) {
  std::random_device random;
  for (int attempt = 0; attempt < kFreshNameAttempts; ++attempt) {
    char tag[kWrittenTag + 1];
    std::snprintf(tag, sizeof tag, ".%08x", static_cast<unsigned>(random()));
    std::filesystem::path path =
        target.parent_path() / ("." + target.filename().string() + tag + std::string(kWrittenEnd));
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // Another copy of the program that starts may have removed the file before it was locked.
    struct stat status {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0) {
      written = std::move(path);
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// The file that `path` names: a symbolic link is followed to its target, which need not exist yet. None for a
// loop of links.
std::optional<std::filesystem::path> FollowLinks(std::filesystem::path path) {
  for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return std::nullopt;
    path = path.parent_path() / target;  // an absolute target replaces the whole path
  }
  return std::nullopt;
}

// Whether a file that exists may be written over: a regular file that this process may read and write, judged
// by the access the system gives it. Replacing one it cannot read would lose what it never saw.
bool MayWriteOver(const std::filesystem::path& path, const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & 0222) != 0 &&
         ::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
}

// The new file takes over the permissions of the one it replaces and, as far as this process may give them, its
// owner and group: root's run leaves the player's file the player's, and a table shared with a group stays shared.
void TakeOverAttributes(int fd, const struct stat& old) {
  ::fchmod(fd, old.st_mode & 0777);
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Makes a rename in `folder` last through a power cut.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Everything in the file `from` appended to `to`.
bool CopyContents(int from, int to) {
  std::array<uint8_t, 8192> buffer{};
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
    at += n;
  }
}

// A copy of the data file open on `from` made as `target`, as safely as a created file takes its place, and open
// for reading and writing at the place where `from` was: its descriptor, or -1.
int CopyInto(const std::filesystem::path& target, int from) {
  const off_t place = ::lseek(from, 0, SEEK_CUR);
  std::filesystem::path written;
  const int fd = place < 0 ? -1 : CreateWritten(target, written);
  if (fd < 0) return -1;
  if (!CopyContents(from, fd) || ::fsync(fd) != 0 || ::lseek(fd, place, SEEK_SET) != place ||
      ::rename(written.c_str(), target.c_str()) != 0) {
    ::unlink(written.c_str());
    ::close(fd);
    return -1;
  }
  SyncFolder(target.parent_path());
  return fd;
}

// The entry of `folder` that `name` names: the one of that very name, else one in another letter case.
std::optional<std::filesystem::path> EntryNamed(const std::filesystem::path& folder, std::string_view name) {
  std::error_code error;
  std::filesystem::path exact = folder / std::string(name);
  if (std::filesystem::exists(exact, error)) return exact;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (SameNameIgnoringCase(entry.path().filename().string(), name)) return entry.path();
  }
  return std::nullopt;
}

// Standard output as the console. Once its reader has gone away the rest of the text is taken without being
// written, as a DOS console never fails; any other failure comes back as a short count.
class StandardOutput {
 public:
  size_t operator()(std::string_view text) {
    size_t done = 0;
    while (!readerGone_ && done < text.size()) {
      const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EPIPE) {
        readerGone_ = true;
      } else if (n <= 0) {
        break;
      } else {
        done += static_cast<size_t>(n);
      }
    }
    return readerGone_ ? text.size() : done;
  }

 private:
  bool readerGone_ = false;
};

}  // namespace

Dos::Dos(PollPoints& machine, Bios& bios, KeyboardBuffer& keyboard, const Heap& heap, const ProfileInfo& profile,
         std::filesystem::path directory, std::filesystem::path dataDirectory, std::string commandTail,
         ConsoleSink console, Display* screen)
    : machine_(machine),
      bios_(bios),
      keyboard_(keyboard),
      heap_(heap),
      profile_(profile),
      directory_(std::move(directory)),
      dataDirectory_(std::move(dataDirectory)),
      commandTail_(std::move(commandTail)),
      console_(console ? std::move(console) : ConsoleSink(StandardOutput{})),
      screen_(screen) {
  if (commandTail_.size() > kMaxCommandTail) commandTail_.resize(kMaxCommandTail);
  RemoveAbandoned(directory_);
}

Dos::~Dos() {
  // DOS closes what the program left open.
  for (uint16_t handle = 0; handle < kHandleCount; ++handle) {
    if (files_[handle].fd >= 0) Finish(handle);
  }
}

bool Dos::Finish(uint16_t handle) {
  OpenFile& file = files_[handle];
  bool done = true;
  if (!file.replaces.empty()) {
    // On the disk before it takes the old file's place, and the folder after, so that a power cut leaves the
    // one or the other. The lock goes with the close, after the rename.
    const bool replaced =
        !file.failed && ::fsync(file.fd) == 0 && ::rename(file.written.c_str(), file.replaces.c_str()) == 0;
    if (replaced) {
      SyncFolder(file.replaces.parent_path());
    } else {
      ::unlink(file.written.c_str());
    }
    done = replaced || file.failed;
  }
  done = (::close(file.fd) == 0 || errno == EINTR) && done;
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

Dos::Resolved Dos::Resolve(std::string_view name, bool lookInData) const {
  // The current directory is the whole of the disk as far as the program goes: no drives, no subdirectories.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string_view::npos) {
    return {kPathNotFound, {}};
  }
  std::error_code error;
  const bool users = std::filesystem::is_directory(directory_, error);
  const bool data = lookInData && !dataDirectory_.empty() && std::filesystem::is_directory(dataDirectory_, error);
  if (!users && !data) return {kPathNotFound, {}};
  if (users) {
    if (auto found = EntryNamed(directory_, name)) return {0, std::move(*found)};
  }
  if (data) {
    if (auto found = EntryNamed(dataDirectory_, name)) return {0, std::move(*found), true};
  }
  return {0, directory_ / std::string(name)};
}

std::optional<Dos::Found> Dos::Find(std::string_view name) const {
  const Resolved resolved = Resolve(name, true);
  std::error_code error;
  if (resolved.error != 0 || !std::filesystem::exists(std::filesystem::symlink_status(resolved.path, error))) {
    return std::nullopt;
  }
  const bool overData = !resolved.inData && !dataDirectory_.empty() && EntryNamed(dataDirectory_, name);
  return Found{.path = resolved.path, .inData = resolved.inData, .overData = overData};
}

std::vector<std::string> Dos::UsersFilesOverData() const {
  std::vector<std::string> names;
  std::error_code error;
  if (dataDirectory_.empty() || !std::filesystem::is_directory(dataDirectory_, error)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
    std::string name = entry.path().filename().string();
    if (EntryNamed(dataDirectory_, name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<uint16_t> Dos::FreeHandle() const {
  // Handles 0 to 4 are the standard devices.
  for (uint16_t handle = 5; handle < kHandleCount; ++handle) {
    if (files_[handle].fd < 0) return handle;
  }
  return std::nullopt;
}

Dos::Result Dos::Adopt(OpenFile file) {
  const std::optional<uint16_t> handle = FreeHandle();
  if (!handle) {
    ::close(file.fd);
    return {kTooManyOpenFiles, 0};
  }
  files_[*handle] = std::move(file);
  return {0, *handle};
}

Dos::Result Dos::Open(std::string_view name, uint8_t access) {
  machine_.Poll();
  if (access > 2) return {kInvalidAccess, 0};
  const Resolved resolved = Resolve(name, true);
  if (resolved.error != 0) return {resolved.error, 0};
  struct stat status {};
  if (::stat(resolved.path.c_str(), &status) != 0) return {ErrorOf(errno), 0};
  if (!S_ISREG(status.st_mode)) return {kAccessDenied, 0};
  // The read-only attribute of DOS is a file of the user's without write permission, and it holds for root as
  // well. The data folder's files are read only on the disk, and are only ever read there.
  if (access != 0 && !resolved.inData && (status.st_mode & 0222) == 0) return {kAccessDenied, 0};
  if (!FreeHandle()) return {kTooManyOpenFiles, 0};
  const int flags = access == 0 || resolved.inData ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  // A FIFO put in the file's place since the look above cannot hold the open up, and is turned away below.
  const int fd = ::open(resolved.path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {ErrorOf(errno), 0};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return {kAccessDenied, 0};
  }
  OpenFile file{.fd = fd, .access = access};
  if (resolved.inData && access != 0) file.copyTo = directory_ / resolved.path.filename();
  return Adopt(std::move(file));
}

Dos::Result Dos::Create(std::string_view name) {
  machine_.Poll();
  const Resolved resolved = Resolve(name, false);
  if (resolved.error != 0) return {resolved.error, 0};
  // A symbolic link (a table shared between game directories) is written through, in the folder of its target.
  const std::optional<std::filesystem::path> target = FollowLinks(resolved.path);
  if (!target) return {kAccessDenied, 0};
  struct stat status {};
  const bool exists = ::stat(target->c_str(), &status) == 0;
  if (!exists && errno != ENOENT) return {ErrorOf(errno), 0};
  if (exists && !MayWriteOver(*target, status)) return {kAccessDenied, 0};
  if (!FreeHandle()) return {kTooManyOpenFiles, 0};
  RemoveAbandoned(target->parent_path());
  std::filesystem::path written;
  const int fd = CreateWritten(*target, written);
  if (fd < 0) return {ErrorOf(errno), 0};
  if (exists) TakeOverAttributes(fd, status);
  return Adopt({.fd = fd, .access = 2, .replaces = *target, .written = std::move(written)});
}

Dos::Result Dos::Read(uint16_t handle, std::span<uint8_t> buffer) {
  machine_.Poll();
  const int fd = Fd(handle);
  if (fd < 0) return {kInvalidHandle, 0};
  if (files_[handle].access == 1) return {kAccessDenied, 0};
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
    const size_t written = console_(text);
    if (screen_ != nullptr) {
      for (const uint8_t byte : data.first(written)) {
        Registers teletype{.ax = static_cast<uint16_t>(0x0E00 | byte)};
        screen_->VideoBios(teletype);
      }
    }
    return {0, static_cast<uint16_t>(written)};
  }
  if (Fd(handle) < 0) return {kInvalidHandle, 0};
  OpenFile& file = files_[handle];
  if (file.access == 0) return {kAccessDenied, 0};
  if (!file.copyTo.empty()) {
    // The user's copy takes the data file's place for this handle; none can be made where the user's folder
    // cannot be written.
    const int copy = CopyInto(file.copyTo, file.fd);
    if (copy < 0) return {kAccessDenied, 0};
    ::close(file.fd);
    file.fd = copy;
    file.copyTo.clear();
  }
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(file.fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a full disk: DOS reports the bytes it did write
    done += static_cast<size_t>(n);
  }
  if (done < data.size()) file.failed = true;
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

/*
 * Writes the host's own files through a held-back buffer and keeps one account of what failed. All
 * bytes of an OutputFile go through Put, whose first error is told by way of Fail and closes the
 * descriptor; from then on fd_ is -1 and later writes do nothing. NotSaved marks the innermost
 * HostFiles alive, which it finds through runFiles. FileIdentity stands apart and compares names.
 */
#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/user_text.h"

namespace host {
namespace {

// The account of the run, while there is one.
HostFiles* runFiles = nullptr;

// The symbolic links that Linux follows in one path before it calls it a loop.
constexpr int kMostLinksFollowed = 40;

}  // namespace

// These nest like a stack: each remembers the one before it and the destructor puts that back, so
// they must be destroyed in the reverse order of their making.
HostFiles::HostFiles() : outer_(runFiles) { runFiles = this; }

HostFiles::~HostFiles() { runFiles = outer_; }

void HostFiles::NotSaved(std::string_view program, std::string_view what, const std::filesystem::path& file,
                         std::string_view error) {
  TellUser(program, std::string(what) + " " + Quoted(file.native()) + " was not saved: " + std::string(error));
  if (runFiles != nullptr) runFiles->failed_ = true;
}

FileIdentity::FileIdentity(const std::filesystem::path& file) {
  std::error_code error;
  // From the working directory: "x" and "./x" are one.
  path_ = std::filesystem::absolute(file, error);
  // As many links as the system follows before it gives up.
  for (int followed = 0; followed < kMostLinksFollowed && std::filesystem::is_symlink(path_, error); ++followed) {
    const std::filesystem::path target = std::filesystem::read_symlink(path_, error);
    if (error) break;
    // An absolute target replaces the whole path here; a relative one counts from the link's own
    // folder: /a/link leading to ../b gives /a/../b.
    path_ = path_.parent_path() / target;
  }
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path_, error);
  if (!error) path_ = canonical;
  struct stat status {};
  if (::stat(path_.c_str(), &status) != 0) return;
  node_.emplace(uint64_t(status.st_dev), uint64_t(status.st_ino));
  special_ = !S_ISREG(status.st_mode);
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  if (node_ && other.node_) return node_ == other.node_;
  return path_ == other.path_;
}

OutputFile::OutputFile(std::string_view program, std::string_view what, std::filesystem::path file)
    : program_(program), what_(what), file_(std::move(file)) {
  fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    openError_ = std::strerror(errno);
    return;
  }
  seekable_ = ::lseek(fd_, 0, SEEK_CUR) >= 0;
  terminal_ = ::isatty(fd_) == 1;
}

OutputFile::~OutputFile() { Close(); }

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) return;
  heldBack_ += bytes;
  if (heldBack_.size() >= kBlock || terminal_) WriteHeldBack();
}

void OutputFile::Overwrite(uint64_t offset, std::string_view bytes) {
  if (fd_ < 0) return;
  WriteHeldBack();
  Put(bytes, offset);
}

void OutputFile::Flush() {
  if (fd_ >= 0) WriteHeldBack();
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  WriteHeldBack();
  // The write above may have failed and closed the file already, so fd_ is looked at again. It
  // becomes -1 before the result is judged, so the descriptor is closed once.
  if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0) Fail(errno);
}

void OutputFile::WriteHeldBack() {
  Put(heldBack_, std::nullopt);
  heldBack_.clear();
}

void OutputFile::Put(std::string_view bytes, std::optional<uint64_t> offset) {
  while (fd_ >= 0 && !bytes.empty()) {
    // pwrite leaves the file's own position alone, so the next Write goes on at the end and not
    // behind the overwritten bytes.
    const ssize_t written =
        offset ? ::pwrite(fd_, bytes.data(), bytes.size(), off_t(*offset)) : ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      Fail(written < 0 ? errno : EIO);
      ::close(std::exchange(fd_, -1));
      return;
    }
    // A short write is no error: of 65536 bytes with 4096 taken, 61440 go round again.
    bytes.remove_prefix(size_t(written));
    if (offset) *offset += uint64_t(written);
  }
}

void OutputFile::Fail(int error) { HostFiles::NotSaved(program_, what_, file_, std::strerror(error)); }

}  // namespace host

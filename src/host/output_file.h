#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace host {

// The files the host writes for the user beside the program's own: the trace, the screenshots, and whatever else
// a run is asked to save. One that cannot be written is told in one line that names it and the error; the run
// goes on to its orderly quit and then ends with kWriteFailed instead of the program's code. While a HostFiles
// exists it keeps that account for the run.
class HostFiles {
 public:
  HostFiles();
  ~HostFiles();
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // The code the run ends with, `programCode` unless a file was not saved.
  int ExitCode(int programCode) const { return failed_ ? kWriteFailed : programCode; }

  // Tells that `file`, which is `what` ("the trace"), was not saved because of `error`, and puts it on the
  // account of the run.
  static void NotSaved(std::string_view program, std::string_view what, const std::filesystem::path& file,
                       std::string_view error);

  static constexpr int kWriteFailed = 74;

 private:
  HostFiles* outer_;
  bool failed_ = false;
};

// The file that a name leads to, for telling when two names are one file: by its device and inode where it is
// there (through a symbolic link, or as another hard link), else by the path it will be made at, with the
// symbolic links on the way followed (also one that leads to no file yet) and "." and ".." taken out.
class FileIdentity {
 public:
  explicit FileIdentity(const std::filesystem::path& file);

  // Whether the two names lead to the same file.
  bool operator==(const FileIdentity& other) const;
  // Whether it is there and no regular file: a device such as /dev/null or a pipe takes what several write.
  bool Special() const { return special_; }
  // The path it leads to.
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::optional<std::pair<uint64_t, uint64_t>> node_;  // device and inode, where it is there
  bool special_ = false;
};

// A file of the host's that is written a piece at a time, such as the trace. The pieces are held back and
// written in large blocks, but to a terminal (as a person reads it, or the web page's console) each as it
// comes; the first write that fails is told (HostFiles::NotSaved) and the rest is dropped.
class OutputFile {
 public:
  // Creates `file` anew, or replaces what is there; OpenError says why it could not.
  OutputFile(std::string_view program, std::string_view what, std::filesystem::path file);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Empty when the file is open.
  const std::string& OpenError() const { return openError_; }

  void Write(std::string_view bytes);
  // Writes what is held back.
  void Flush();
  // Writes what is held back, then `bytes` over what the file has from `offset` on; for a file that can seek.
  void Overwrite(uint64_t offset, std::string_view bytes);
  // Writes what is held back and closes the file; nothing is written after it.
  void Close();

  // Whether the file can be written at any place, which a pipe cannot.
  bool Seekable() const { return seekable_; }

  static constexpr size_t kBlock = 64 * 1024;

 private:
  void WriteHeldBack();
  // Writes `bytes` at the end of what was written, or at `offset`; a failure is told and closes the file.
  void Put(std::string_view bytes, std::optional<uint64_t> offset);
  void Fail(int error);

  std::string program_;
  std::string what_;
  std::filesystem::path file_;
  std::string openError_;
  int fd_ = -1;
  bool seekable_ = false;
  bool terminal_ = false;
  std::string heldBack_;
};

}  // namespace host

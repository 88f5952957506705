#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test {

// A fresh directory for one test, removed with everything in it afterwards.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes `content` to `name`; a read-only file has its write permission bits off.
  void Write(std::string_view name, std::string_view content, bool readOnly = false) const;
  std::string Read(std::string_view name) const;
  void CopyFrom(const std::filesystem::path& file) const;

 private:
  std::filesystem::path path_;
};

}  // namespace test

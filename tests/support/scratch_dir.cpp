/*
 * Gives a test its own directory under the system's temporary one and deletes it with the object.
 * Files are written and read as binary, so bytes and line ends stay as given.
 */
#include "support/scratch_dir.h"

#include <fstream>
#include <iterator>
#include <random>

namespace test {

ScratchDir::ScratchDir() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("zuba-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(std::string_view name, std::string_view content, bool readOnly) const {
  const std::filesystem::path file = path_ / std::string(name);
  // An earlier read-only file of this name could refuse to be opened for writing, so it is removed
  // first; removing a missing file is no error.
  std::filesystem::remove(file);
  std::ofstream(file, std::ios::binary) << content;
  if (readOnly) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
}

// A file that cannot be opened reads as empty text.
std::string ScratchDir::Read(std::string_view name) const {
  std::ifstream in(path_ / std::string(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ScratchDir::CopyFrom(const std::filesystem::path& file) const {
  std::filesystem::copy_file(file, path_ / file.filename(), std::filesystem::copy_options::overwrite_existing);
}

}  // namespace test

/*
 * Turns rasters into RGB PNG files with libpng's simplified interface. Both ways of saving run
 * Encode and then Finish on an open file and carry the error as a string, empty for success; a
 * failed save removes the files it made. SaveNewPngs first claims a whole set of names at one
 * number by creating the files, and only then encodes the pictures into them.
 */
#include "host/png/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace host {
namespace {

constexpr int kMostNumbered = 9999;

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

std::string Upper(std::string text) {
  for (char& c : text) c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
  return text;
}

// Four digits and the closing zero fit the buffer: 7 becomes 0007, and kMostNumbered keeps numbers
// from growing longer.
std::string Digits(int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", number);
  return digits;
}

std::string Encode(std::FILE* file, const pc::Raster& raster) {
  // The pixel count must match the size, since libpng reads width times height triples from `rgb`
  // without being told its length.
  if (raster.width == 0 || raster.height == 0 || raster.pixels.size() != size_t{raster.width} * raster.height) {
    return "there is no picture";
  }
  std::vector<uint8_t> rgb;
  rgb.reserve(raster.pixels.size() * 3);
  for (const uint32_t pixel : raster.pixels) {
    // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFF8000 gives 255, 128, 0. The
    // top byte is dropped.
    rgb.push_back(uint8_t(pixel >> 16));
    rgb.push_back(uint8_t(pixel >> 8));
    rgb.push_back(uint8_t(pixel));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = raster.width;
  image.height = raster.height;
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) == 0) {
    std::string why = image.message;
    png_image_free(&image);
    return why;
  }
  return {};
}

// Buffered bytes may fail to reach the file only here, so both calls are checked, and the earliest
// error is the one kept. release() empties the handle, so its deleter does not close the file a
// second time.
std::string Finish(FileHandle file, std::string error) {
  if (std::fflush(file.get()) != 0 && error.empty()) error = std::strerror(errno);
  if (std::fclose(file.release()) != 0 && error.empty()) error = std::strerror(errno);
  return error;
}

}  // namespace

std::string WritePng(const std::filesystem::path& path, const pc::Raster& raster) {
  FileHandle file(std::fopen(path.c_str(), "wb"));
  if (!file) return std::strerror(errno);
  std::string error = Encode(file.get(), raster);
  error = Finish(std::move(file), std::move(error));
  if (!error.empty()) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return error;
}

// The suffixes must differ even in upper case: two equal names would meet EEXIST at every number.
// An empty span gives no paths and no error.
SavedPngs SaveNewPngs(const std::filesystem::path& directory, std::string_view stem,
                      std::span<const NumberedPicture> pictures) {
  // DOS sees names without regard to letter case: zuba0001.png is taken for ZUBA0001.PNG too.
  std::set<std::string> taken;
  std::error_code listing;
  for (const auto& entry : std::filesystem::directory_iterator(directory, listing)) {
    taken.insert(Upper(entry.path().filename().string()));
  }
  const auto name = [&stem](int number, std::string_view suffix) {
    return Upper(std::string(stem) + Digits(number) + std::string(suffix)) + ".PNG";
  };
  const auto removeAll = [](const std::vector<std::filesystem::path>& paths) {
    for (const std::filesystem::path& path : paths) {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  };
  for (int number = 1; number <= kMostNumbered; ++number) {
    if (std::any_of(pictures.begin(), pictures.end(),
                    [&](const NumberedPicture& picture) { return taken.contains(name(number, picture.suffix)); })) {
      continue;
    }
    std::vector<std::filesystem::path> paths;
    std::vector<FileHandle> files;
    int error = 0;
    for (const NumberedPicture& picture : pictures) {
      const std::filesystem::path path = directory / name(number, picture.suffix);
      // O_EXCL takes the name only if nobody has it, so a file that appears meanwhile is never overwritten.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) {
        error = errno;
        break;
      }
      // Noted before fdopen, so that a file that was made but gets no stream is removed too. Its
      // descriptor has no owner yet and is closed by hand.
      paths.push_back(path);
      files.emplace_back(::fdopen(fd, "wb"));
      if (!files.back()) {
        error = errno;
        ::close(fd);
        break;
      }
    }
    if (error != 0) {
      files.clear();
      removeAll(paths);
      // Somebody took the name since the listing, so the next number is tried; any other error
      // ends the search.
      if (error == EEXIST) continue;
      return {{}, std::strerror(error)};
    }
    for (size_t i = 0; i < files.size(); ++i) {
      std::string why = Encode(files[i].get(), pictures[i].raster);
      why = Finish(std::move(files[i]), std::move(why));
      if (!why.empty()) {
        // One failed picture undoes the whole set, also the files already finished.
        files.clear();
        removeAll(paths);
        return {{}, why};
      }
    }
    return {paths, {}};
  }
  return {{}, "every name from " + name(1, pictures.empty() ? "" : pictures.front().suffix) + " to " +
                  name(kMostNumbered, pictures.empty() ? "" : pictures.front().suffix) + " is taken"};
}

}  // namespace host

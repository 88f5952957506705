#include "host/png/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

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

std::string Digits(int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", number);
  return digits;
}

std::string Encode(std::FILE* file, const pc::Raster& raster) {
  if (raster.width == 0 || raster.height == 0 || raster.pixels.size() != size_t{raster.width} * raster.height) {
    return "there is no picture";
  }
  std::vector<uint8_t> rgb;
  rgb.reserve(raster.pixels.size() * 3);
  for (const uint32_t pixel : raster.pixels) {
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

SavedPng SaveNewPng(const std::filesystem::path& directory, std::string_view stem, const pc::Raster& raster) {
  // DOS sees names without regard to letter case: zuba0001.png is taken for ZUBA0001.PNG too.
  std::set<std::string> taken;
  std::error_code listing;
  for (const auto& entry : std::filesystem::directory_iterator(directory, listing)) {
    taken.insert(Upper(entry.path().filename().string()));
  }
  for (int number = 1; number <= kMostNumbered; ++number) {
    const std::string name = Upper(std::string(stem)) + Digits(number) + ".PNG";
    if (taken.contains(name)) continue;
    const std::filesystem::path path = directory / name;
    // O_EXCL takes the name only if nobody has it, so a file that appears meanwhile is never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {{}, std::strerror(errno)};
    FileHandle file(::fdopen(fd, "wb"));
    if (!file) {
      ::close(fd);
      return {{}, std::strerror(errno)};
    }
    std::string error = Encode(file.get(), raster);
    error = Finish(std::move(file), std::move(error));
    if (!error.empty()) {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      return {{}, error};
    }
    return {path, {}};
  }
  return {{},
          "every name from " + std::string(stem) + Digits(1) + ".PNG to " + std::string(stem) + Digits(kMostNumbered) +
              ".PNG is taken"};
}

}  // namespace host

#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace test {

// A WAV file as it was read back: the fields of its 44-byte header, and the samples after it.
struct WavRead {
  std::string riff, wave, fmt, data;  // the four tags
  uint32_t riffSize = 0;
  uint32_t formatSize = 0;
  uint16_t format = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
  uint32_t dataSize = 0;
  std::vector<int16_t> samples;  // everything after the header, left and right in turn
};

inline std::optional<WavRead> ReadWavBytes(const std::string& bytes) {
  if (bytes.size() < 44) return std::nullopt;
  const auto number = [&bytes](size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + size_t(i)]);
    return value;
  };
  WavRead wav{.riff = bytes.substr(0, 4),
              .wave = bytes.substr(8, 4),
              .fmt = bytes.substr(12, 4),
              .data = bytes.substr(36, 4),
              .riffSize = number(4, 4),
              .formatSize = number(16, 4),
              .format = uint16_t(number(20, 2)),
              .channels = uint16_t(number(22, 2)),
              .rate = number(24, 4),
              .byteRate = number(28, 4),
              .blockAlign = uint16_t(number(32, 2)),
              .bits = uint16_t(number(34, 2)),
              .dataSize = number(40, 4),
              .samples = {}};
  for (size_t at = 44; at + 1 < bytes.size(); at += 2) wav.samples.push_back(int16_t(number(at, 2)));
  return wav;
}

inline std::optional<WavRead> ReadWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return ReadWavBytes(std::string(std::istreambuf_iterator<char>(in), {}));
}

// The header of 16-bit stereo at 48000 Hz, counting the data there is after it.
inline bool IsWholeStereoWav(const WavRead& wav) {
  return wav.riff == "RIFF" && wav.wave == "WAVE" && wav.fmt == "fmt " && wav.data == "data" &&
         wav.formatSize == 16 && wav.format == 1 && wav.channels == 2 && wav.rate == 48000 &&
         wav.byteRate == 192000 && wav.blockAlign == 4 && wav.bits == 16 && wav.riffSize == wav.dataSize + 36 &&
         wav.dataSize == 2 * wav.samples.size();
}

}  // namespace test

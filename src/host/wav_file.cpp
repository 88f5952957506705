#include "host/wav_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace host {
namespace {

constexpr uint16_t kChannels = 2;
constexpr uint16_t kBytesPerFrame = kChannels * sizeof(int16_t);
// The most data that the header's 32-bit sizes can count, in whole frames.
constexpr uint64_t kMostData =
    (std::numeric_limits<uint32_t>::max() - (WavFile::kHeaderSize - 8)) / kBytesPerFrame * kBytesPerFrame;

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char(uint8_t(value >> (8 * i)));
}

std::string Header(uint64_t frames) {
  // The largest frame count, passed for a pipe, wraps when multiplied by 4 but stays far above
  // kMostData, so the cap still holds.
  const auto data = uint32_t(std::min(frames * kBytesPerFrame, kMostData));
  std::string header;
  header += "RIFF";
  // This size leaves out the first 8 bytes: 48000 frames are 192000 bytes of data, which gives
  // 192036 here.
  PutLittleEndian(header, WavFile::kHeaderSize - 8 + data, 4);
  header += "WAVEfmt ";
  PutLittleEndian(header, 16, 4);  // the size of the format
  PutLittleEndian(header, 1, 2);   // PCM
  PutLittleEndian(header, kChannels, 2);
  PutLittleEndian(header, pc::Mixer::kSampleRate, 4);
  PutLittleEndian(header, pc::Mixer::kSampleRate * kBytesPerFrame, 4);  // bytes a second
  PutLittleEndian(header, kBytesPerFrame, 2);
  PutLittleEndian(header, 16, 2);  // bits a sample
  header += "data";
  PutLittleEndian(header, data, 4);
  return header;
}

// Clamping comes first so that the result fits 16 bits: 1.0 gives 32767 and -1.0 gives -32767.
uint16_t Sample(float value) { return uint16_t(int16_t(std::lrint(std::clamp(value, -1.0f, 1.0f) * 32767.0f))); }

}  // namespace

WavFile::WavFile(std::string_view program, std::filesystem::path file)
    : file_(program, "the sound recording", std::move(file)) {
  // On the disk at once, so that the file is a WAV file from the moment it is there, even if the run is killed
  // before its first second of sound.
  file_.Write(Header(file_.Seekable() ? 0 : std::numeric_limits<uint64_t>::max()));
  file_.Flush();
}

void WavFile::Write(std::span<const pc::StereoFrame> frames) {
  if (closed_) return;
  samples_.clear();
  for (const pc::StereoFrame& frame : frames) {
    PutLittleEndian(samples_, Sample(frame.left), 2);
    PutLittleEndian(samples_, Sample(frame.right), 2);
  }
  file_.Write(samples_);
  frames_ += frames.size();
  if (frames_ - counted_ >= kHeaderInterval) PutHeader();
}

void WavFile::Close() {
  if (closed_) return;
  // Set before the work, so the destructor does nothing after an explicit Close.
  closed_ = true;
  PutHeader();
  file_.Close();
}

void WavFile::PutHeader() {
  if (!file_.Seekable()) return;
  file_.Overwrite(0, Header(frames_));
  counted_ = frames_;
}

}  // namespace host

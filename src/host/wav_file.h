#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "host/output_file.h"
#include "host/sound_sink.h"
#include "pc/mixer.h"

namespace host {

// The sound recorded as a WAV file: 16-bit PCM, stereo, 48000 frames a second, each sample clipped to the full
// scale. The header is on the disk as soon as the file is made, and counts the frames written when the file is
// closed, which every way out of a run does (its end, a run-time error, the orderly quit of Ctrl+C or of a closed
// window), and on the way at least once a second of sound, so that even the file of a run that was killed is a
// WAV file that plays up to about then. A pipe, which cannot
// go back to the header, gets one that counts as many frames as a WAV file can hold. A write that fails is told
// as for any file of the host's (HostFiles).
class WavFile final : public SoundSink {
 public:
  // `program` names the program in messages.
  WavFile(std::string_view program, std::filesystem::path file);
  ~WavFile() override { Close(); }
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // Empty when the file is open.
  const std::string& OpenError() const { return file_.OpenError(); }

  void Write(std::span<const pc::StereoFrame> frames) override;
  bool Playing() const override { return !closed_; }
  // Puts the header right and closes the file; nothing is written after it.
  void Close();

  uint64_t Frames() const { return frames_; }

  static constexpr uint32_t kHeaderSize = 44;
  static constexpr uint64_t kHeaderInterval = pc::Mixer::kSampleRate;  // frames between two updates of the header

 private:
  void PutHeader();

  OutputFile file_;
  uint64_t frames_ = 0;
  uint64_t counted_ = 0;  // the frames that the header in the file counts
  bool closed_ = false;
  std::string samples_;
};

}  // namespace host

/*
 * Checks the sound recording by reading back what was written: 16-bit stereo samples behind a
 * 44-byte header whose counts have to be right. The header is written at the opening, brought up
 * to date as sound comes in and finished when the WavFile is destroyed, so the tests close it in
 * an inner scope before they look at the final result. A failed write reaches the run's exit code
 * through HostFiles, which these tests create before the WavFile.
 */
#include "host/wav_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "e2e/wav_reading.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

TEST(WavFile, TheFramesComeBackAsSixteenBitStereoAfterAHeaderThatCountsThem) {
  const test::ScratchDir dir;
  dir.Write("sound.wav", std::string(100'000, 'x'));  // longer than what replaces it
  const HostFiles files;
  struct Case {
    float sample;
    int16_t written;
  };
  // Samples are scaled by 32767, rounded to the nearest and held within that range: 0.5 gives
  // 16383.5 and so 16384, -0.25 gives -8191.75 and so -8192. Since -32768 never comes up, the
  // right side can be checked as the negated left.
  const std::vector<Case> cases{
      {0.0f, 0},         {1.0f, 32767},      {-1.0f, -32767},   {0.5f, 16384},     {-0.25f, -8192},
      {1e-6f, 0},        {2.0f, 32767},      {-7.5f, -32767},   {0.99999f, 32767}, {-0.00002f, -1},
  };
  std::vector<pc::StereoFrame> frames;
  for (const Case& c : cases) frames.push_back({c.sample, -c.sample});
  {
    WavFile wav("zuba", dir.Path() / "sound.wav");
    ASSERT_EQ(wav.OpenError(), "");
    wav.Write(std::span(frames).first(3));
    // An empty write adds no frames: 3 + 0 + 7 makes the 10 counted below.
    wav.Write({});
    wav.Write(std::span(frames).subspan(3));
    EXPECT_EQ(wav.Frames(), cases.size());
  }
  const auto read = test::ReadWav(dir.Path() / "sound.wav");
  ASSERT_TRUE(read);
  EXPECT_TRUE(test::IsWholeStereoWav(*read));
  ASSERT_EQ(read->samples.size(), 2 * cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(read->samples[2 * i], cases[i].written) << cases[i].sample;
    EXPECT_EQ(read->samples[2 * i + 1], int16_t(-cases[i].written)) << cases[i].sample;
  }
  EXPECT_EQ(files.ExitCode(0), 0);
}

TEST(WavFile, WhileItIsWrittenTheHeaderCountsTheSoundUpToASecondAgo) {
  const test::ScratchDir dir;
  WavFile wav("zuba", dir.Path() / "sound.wav");
  // A WAV file from the moment it is there, for a run killed at once.
  auto read = test::ReadWav(dir.Path() / "sound.wav");
  ASSERT_TRUE(read);
  EXPECT_TRUE(test::IsWholeStereoWav(*read));
  EXPECT_EQ(read->dataSize, 0u);
  const std::vector<pc::StereoFrame> tenth(4800, {0.5f, -0.5f});
  // Before a second of sound the file holds a header that counts nothing yet, and what it counts plays.
  for (int i = 0; i < 9; ++i) wav.Write(tenth);
  read = test::ReadWav(dir.Path() / "sound.wav");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->dataSize, 0u);
  // The tenth write brings the sound to 48,000 frames, and the header is put right while the file
  // is still open. Each frame takes 4 bytes, two samples of two.
  wav.Write(tenth);
  read = test::ReadWav(dir.Path() / "sound.wav");
  ASSERT_TRUE(read);
  EXPECT_TRUE(test::IsWholeStereoWav(*read));
  EXPECT_EQ(read->dataSize, 4 * WavFile::kHeaderInterval);
}

TEST(WavFile, AFileThatCannotBeWrittenIsToldOnceAndPutOnTheAccountOfTheRun) {
  const HostFiles files;
  testing::internal::CaptureStderr();
  {
    // /dev/full opens without complaint and then refuses what is written to it, so the error shows
    // only after OpenError was empty.
    WavFile wav("zuba", "/dev/full");
    ASSERT_EQ(wav.OpenError(), "");
    // More than a second of sound: the header is put right on the way, and again at the close.
    const std::vector<pc::StereoFrame> second(48'000);
    wav.Write(second);
    wav.Write(second);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zuba: the sound recording /dev/full was not saved: No space left on device\n");
  EXPECT_EQ(files.ExitCode(0), HostFiles::kWriteFailed);
}

TEST(WavFile, APipeGetsAHeaderThatCountsAllAWavFileCanHoldAndTheFramesAfterIt) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const HostFiles files;
  {
    // A pipe cannot be wound back to correct the header, so the counts have to be settled before
    // the length is known.
    WavFile wav("zuba", "/dev/fd/" + std::to_string(ends[1]));
    ASSERT_EQ(wav.OpenError(), "");
    wav.Write(std::vector<pc::StereoFrame>(10, {0.5f, 0.5f}));
  }
  close(ends[1]);
  std::string bytes(200, '\0');
  const ssize_t got = read(ends[0], bytes.data(), bytes.size());
  close(ends[0]);
  ASSERT_EQ(got, 44 + 10 * 4);
  bytes.resize(size_t(got));
  const auto wav = test::ReadWavBytes(bytes);
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->dataSize % 4, 0u);
  EXPECT_GT(wav->dataSize, 0xFFFF'FF00u);
  // The RIFF size leaves out its own 8 bytes of tag and length: 44 - 8 = 36 bytes of header, plus
  // the data.
  EXPECT_EQ(wav->riffSize, wav->dataSize + 36);
  EXPECT_EQ(wav->samples, std::vector<int16_t>(20, 16384));
  EXPECT_EQ(files.ExitCode(0), 0);
}

TEST(WavFile, AFileThatCannotBeMadeSaysWhy) {
  const test::ScratchDir dir;
  const WavFile wav("zuba", dir.Path());
  EXPECT_EQ(wav.OpenError(), "Is a directory");
}

}  // namespace
}  // namespace host

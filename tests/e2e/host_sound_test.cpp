/*
 * Runs the game programs with sound options and checks the WAV file they leave, their exit code
 * and what they print. Most tests record to sound.wav in a game directory of their own and read it
 * back once the process has ended, either through FramesOf for its length or directly for its
 * samples. The rest make the recording or the audio device fail, and check whether the game goes
 * on or does not start at all. SDL's drivers are chosen through environment variables, which must
 * be set before the run they are meant for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/expected_output.h"
#include "e2e/wav_reading.h"
#include "support/program_run.h"

namespace test {
namespace {

// The recording has 48,000 frames a second, so 3000 ms of emulated time are 144,000 frames.
constexpr uint32_t kFramesPerMs = 48;

// The frames of the recording in the game directory, when it is a whole WAV file.
std::optional<uint32_t> FramesOf(const GameDir& game) {
  const auto wav = ReadWav(game.Path() / "sound.wav");
  // A missing file and a broken one give the same empty answer; callers that use value_or(0) count
  // both as no sound.
  if (!wav || !IsWholeStereoWav(*wav)) return std::nullopt;
  // A frame is one 16-bit sample for each of two channels, 4 bytes: 576,000 bytes of data are
  // 144,000 frames.
  return wav->dataSize / 4;
}

TEST(HostSound, TheRecordingIsAWholeWavFileOfTheRunHoweverItEnds) {
  struct Case {
    std::string program;
    std::vector<std::string> arguments;
    int exitCode;
    uint32_t leastMs;  // the emulated time the run takes at least
  };
  for (const Case& c : std::vector<Case>{
           // The orderly quit.
           {kZuba, {"--keys=@500 ENTER", "--quit-after=3000"}, 0, 3000},
           {kZubaTandy, {"--quit-after=2500"}, 0, 0},
           // ESC on the title screen: the end of the program's own.
           {kZuba, {"--keys=@1500 ESC", "--quit-after=60000"}, 0, 1500},
           // A run-time error before the game: the heap cannot hold the picture.
           {kZuba, {"--heap=9999"}, 203, 0},
       }) {
    const GameDir game;
    std::vector<std::string> arguments{game.DirOption(), "--wav=" + (game.Path() / "sound.wav").string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult run = RunProgram(c.program, arguments);
    SCOPED_TRACE(c.arguments.front());
    EXPECT_EQ(run.exitCode, c.exitCode);
    // Only the run-time error has its line, which says what it was about.
    EXPECT_EQ(run.err.empty(), c.exitCode == 0) << run.err;
    const std::optional<uint32_t> frames = FramesOf(game);
    // Stops the test here, since the optional is dereferenced in the next checks.
    ASSERT_TRUE(frames);
    EXPECT_GE(*frames, c.leastMs * kFramesPerMs);
    // The upper bound shows what ended the run. With ESC at 1500 ms at most 552,000 frames may
    // come, while a run that missed the key and went on to 60000 ms would have 2,880,000.
    EXPECT_LE(*frames, (c.leastMs + 10'000) * kFramesPerMs);
  }
}

TEST(HostSound, TheRecordingIsAtTheVolume) {
  // Every call repeats the same keys and length in a fresh game directory and changes only the
  // volume, so the recordings can be compared sample by sample.
  const auto record = [](std::string_view volume) {
    const GameDir game;
    const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--keys=@500 ENTER", "--quit-after=3000",
                                                 "--volume=" + std::string(volume),
                                                 "--wav=" + (game.Path() / "sound.wav").string()});
    EXPECT_EQ(run.exitCode, 0) << volume;
    return ReadWav(game.Path() / "sound.wav").value_or(WavRead{}).samples;
  };
  const std::vector<int16_t> loudest = record("100");
  // Guards the comparisons below: a recording that was silent at full volume would pass them all.
  ASSERT_GT(*std::max_element(loudest.begin(), loudest.end()), 8000) << "the start tune plays";
  // Half the level is a quarter of the samples, to within their rounding; 0 is silence.
  const std::vector<int16_t> half = record("50");
  ASSERT_EQ(half.size(), loudest.size());
  // A sample of 8001 at full volume should be 2000.25 at half, so 2000 and 2001 both pass. The
  // equal sizes checked above keep the index inside both recordings.
  for (size_t i = 0; i < half.size(); ++i) ASSERT_NEAR(half[i], loudest[i] / 4.0, 1.0) << "sample " << i;
  const std::vector<int16_t> silent = record("0");
  // all_of is true of an empty list, so the size has to be checked before the silence.
  ASSERT_EQ(silent.size(), loudest.size());
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int16_t sample) { return sample == 0; }));
}

TEST(HostSound, TheRecordingIsWholeAfterAnInterruptOnTheRealClock) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const GameDir game;
    // On the real clock --quit-after=600000 is ten minutes away, so it is the signal that ends the
    // run. /debug brings the prompt that the test waits for.
    StartedProgram program(kZuba, {game.DirOption(), "/debug", "--clock=real", "--quit-after=600000",
                                   "--wav=" + (game.Path() / "sound.wav").string()});
    // The signal must not be sent earlier: the prompt shows that the program is up and waiting for
    // a key.
    ASSERT_TRUE(program.WaitForOutput("Press any key to continue"));
    program.Signal(signal);
    const ProgramResult run = program.Wait();
    // Code 0 means the program caught the signal and ended by itself instead of being killed by
    // it.
    EXPECT_EQ(run.exitCode, 0) << signal;
    EXPECT_NE(run.out.find(kShutDownLine), std::string::npos) << signal;
    EXPECT_GT(FramesOf(game).value_or(0), 0u) << signal;
  }
}

TEST(HostSound, ARecordingThatCannotBeWrittenIsToldOnceAndTheGameGoesOnToItsOrderlyEndWithCode74) {
  const GameDir game;
  // On Linux /dev/full can be opened, but writes to it fail for lack of space, so the failure
  // comes after the game has been let start.
  const ProgramResult run =
      RunProgram(kZuba, {game.DirOption(), "--keys=@500 ENTER", "--quit-after=3000", "--wav=/dev/full"});
  EXPECT_EQ(run.exitCode, 74);
  // The whole error text is compared, so a second report of the same failure would fail the test.
  EXPECT_EQ(run.err, "zuba: the sound recording /dev/full was not saved: No space left on device\n");
  EXPECT_NE(run.out.find(kShutDownLine), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Thank you for playing"), std::string::npos) << run.out;
  // The game still wrote its own score file, although the recording was lost.
  EXPECT_EQ(game.Read("SCORES.DAT").size(), 49u);
}

TEST(HostSound, ARecordingThatCannotBeMadeEndsWithCode64BeforeTheProgramStarts) {
  const GameDir game;
  // A folder already has the recording's name, so it cannot be opened for writing. The tab in the
  // name must come out as \t in the message.
  std::filesystem::create_directory(game.Path() / "sound\t.wav");
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--wav=" + (game.Path() / "sound\t.wav").string()});
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zuba: --wav=" + game.Path().string() + "/sound\\t.wav: cannot write it: Is a directory\n"
                     "zuba: name a file in a folder that exists and may be written\n");
  // The run that reaches its orderly end leaves this file, so its absence shows that the game
  // never got going.
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "SCORES.DAT"));
}

TEST(HostSound, TheAudioDevicePlaysOnTheRealClockBesideTheRecording) {
  // SDL's dummy driver takes the sound without any hardware.
  const EnvironmentVariable driver("SDL_AUDIODRIVER", "dummy");
  const GameDir game;
  // Nothing is shown: --audio=sdl makes the clock real.
  const ProgramResult run = RunProgram(
      kZuba, {game.DirOption(), "--audio=sdl", "--quit-after=300", "--wav=" + (game.Path() / "sound.wav").string()});
  if (run.exitCode == 69) GTEST_SKIP() << "SDL's dummy audio did not open: " << run.err;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  // 300 ms make at least 14,400 frames; a missing or broken file counts as 0 and fails.
  EXPECT_GE(FramesOf(game).value_or(0), 300 * kFramesPerMs);
}

TEST(HostSound, AnAudioDeviceThatCannotBeHadIsTold) {
  // SDL has no driver of this name, so opening a device fails whatever hardware is present.
  const EnvironmentVariable driver("SDL_AUDIODRIVER", "no such driver");
  const GameDir game;
  // Asked for: the program does not start.
  const ProgramResult asked = RunProgram(kZuba, {game.DirOption(), "--audio=sdl", "--quit-after=300"});
  EXPECT_EQ(asked.exitCode, 69);
  EXPECT_EQ(asked.out, "");
  EXPECT_EQ(asked.err,
            "zuba: no sound can be played: Audio target 'no such driver' not available\n"
            "zuba: start the game without --audio=sdl, and it plays on without sound\n");
  // With nothing shown, auto does not even look for one.
  const ProgramResult headless = RunProgram(kZuba, {game.DirOption(), "--clock=real", "--quit-after=300"});
  EXPECT_EQ(headless.exitCode, 0);
  // The bad driver name is still set, so an attempt to open a device would have left a message
  // here.
  EXPECT_EQ(headless.err, "");
}

TEST(HostSound, AutoInTheWindowGoesOnWithoutSoundWhereNoDeviceOpens) {
  // SDL's video that shows nothing: the window host without a display.
  const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
  const EnvironmentVariable driver("SDL_AUDIODRIVER", "no such driver");
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--video=sdl", "--quit-after=300"});
  if (run.exitCode == 69) GTEST_SKIP() << "SDL's offscreen video did not start: " << run.err;
  EXPECT_EQ(run.exitCode, 0);
  // The same failure that ends the run under --audio=sdl is only a notice here, and the exit code
  // stays 0.
  EXPECT_EQ(run.err, "zuba: the game goes on without sound: Audio target 'no such driver' not available\n");
  EXPECT_NE(run.out.find(kShutDownLine), std::string::npos) << run.out;
}

TEST(HostSound, WithoutCardsTheProbesFindOnlyTheSpeaker) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--cards=none"});
  EXPECT_EQ(run.exitCode, 0);
  // The first line shows that the card was probed for, not chosen by a switch.
  EXPECT_TRUE(run.out.starts_with("Autodetecting Sound\r\nSound Card: PC Speaker\r\nBase Port: 0x061\r\n")) << run.out;
}

}  // namespace
}  // namespace test

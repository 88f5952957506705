#include "host/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

TEST(SdlAudio, TheQueueNeverHoldsMoreThanItsHighMarkHoweverMuchComesAtOnce) {
  // Over SDL_AUDIODRIVER too: the test is the same whatever the environment asks for.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  SdlLibrary sdl;
  SdlAudio audio(sdl);
  if (!audio.Opened()) GTEST_SKIP() << "SDL's dummy audio did not open: " << audio.Error();
  EXPECT_TRUE(audio.Playing());
  audio.Write(std::vector<pc::StereoFrame>(10, {0.5f, 0.5f}));
  EXPECT_LE(audio.Queued(), AudioQueue::kTarget);
  // A second at once, as after the host held the game up.
  audio.Write(std::vector<pc::StereoFrame>(48'000, {0.5f, 0.5f}));
  EXPECT_LE(audio.Queued(), AudioQueue::kHighMark);
  // After the fade nothing more is played.
  audio.Stop();
  EXPECT_FALSE(audio.Playing());
  const size_t queued = audio.Queued();
  audio.Write(std::vector<pc::StereoFrame>(480));
  EXPECT_LE(audio.Queued(), queued);
}

TEST(SdlAudio, ADeviceThatDoesNotOpenSaysWhyOnlyWhenAsked) {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no such driver", SDL_HINT_OVERRIDE);
  SdlLibrary sdl;
  testing::internal::CaptureStderr();
  SdlAudio audio(sdl);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(audio.Opened());
  EXPECT_FALSE(audio.Playing());
  EXPECT_NE(audio.Error().find("no such driver"), std::string::npos) << audio.Error();
  audio.Write(std::vector<pc::StereoFrame>(480));
  EXPECT_EQ(audio.Queued(), 0u);
}

}  // namespace
}  // namespace host

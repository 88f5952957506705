// The cores in a front end of our own, against the programs they are built of: the same keys give the same
// pictures and the same sound, a state loaded gives the same game again, and the high scores are saved.

#include <libretro-common/libretro.h>
#include <png.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/wav_reading.h"
#include "gtest/gtest.h"
#include "libretro/frontend.h"
#include "support/program_run.h"
#include "support/scratch_dir.h"

namespace {

struct Picture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<uint32_t> dots;  // 0xRRGGBB
  bool operator==(const Picture&) const = default;
};

std::optional<Picture> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return std::nullopt;
  Picture picture{image.width, image.height, {}};
  for (size_t dot = 0; dot + 2 < rgb.size(); dot += 3) {
    picture.dots.push_back(uint32_t(rgb[dot]) << 16 | uint32_t(rgb[dot + 1]) << 8 | rgb[dot + 2]);
  }
  return picture;
}

Picture Shown(const test::Frontend& frontend) { return {frontend.Width(), frontend.Height(), frontend.Picture()}; }

// What a player does at one call of retro_run, counted from 0, and the key the program's script gives for it at
// the call's start: the calls that start on a whole millisecond are those of a multiple of three.
struct Press {
  unsigned call;
  uint16_t buttons;
  std::vector<std::pair<unsigned, uint32_t>> typed;
  std::string scripted;
};

constexpr uint16_t Button(unsigned id) { return uint16_t(1u << id); }

const std::vector<Press> kPlay = {
    {30, Button(RETRO_DEVICE_ID_JOYPAD_START), {}, "ENTER"},
    {120, Button(RETRO_DEVICE_ID_JOYPAD_LEFT), {}, "LEFT"},
    {180, Button(RETRO_DEVICE_ID_JOYPAD_UP), {}, "UP"},
    {210, 0, {{RETROK_o, 'o'}}, "o"},
    {255, Button(RETRO_DEVICE_ID_JOYPAD_RIGHT), {}, "RIGHT"},
};
constexpr unsigned kCalls = 300;
// The calls after which the pictures are compared, each on a whole millisecond.
const std::vector<unsigned> kLooks = {1, 60, 150, 240, 300};

unsigned Milliseconds(unsigned calls) { return calls * 50 / 3; }

struct Edition {
  std::string name;
  std::string core;
  std::string program;
  std::map<std::string, std::string> variables;
  std::vector<std::string> options;  // the program's, for the same machine
};

const std::vector<Edition> kEditions = {
    {"General", ZUBA_CORE, ZUBA_PROGRAM, {}, {}},
    {"GeneralOnCgaWithSpeaker", ZUBA_CORE, ZUBA_PROGRAM,
     {{"zuba_machine", "cga"}, {"zuba_sound", "/speaker"}}, {"--machine=cga", "--switches=/speaker"}},
    {"GeneralWithAdlibOnEga", ZUBA_CORE, ZUBA_PROGRAM,
     {{"zuba_machine", "ega"}, {"zuba_cards", "adlib"}}, {"--machine=ega", "--cards=adlib", "--switches="}},
    {"Tandy", ZUBATANDY_CORE, ZUBATANDY_PROGRAM, {}, {}},
    {"TandyOnPcjr", ZUBATANDY_CORE, ZUBATANDY_PROGRAM, {{"zubatandy_machine", "pcjr"}}, {"--machine=pcjr"}},
};

void PrintTo(const Edition& edition, std::ostream* out) { *out << edition.name; }

class CoreTest : public testing::TestWithParam<Edition> {
 protected:
  std::filesystem::path System() const { return scratch_.Path() / "system"; }
  std::filesystem::path Saves() const { return scratch_.Path() / "saves"; }

  test::ScratchDir scratch_;
};

// Runs `frontend` through `calls` calls of the play, from call `first` on, and keeps each call's picture and all
// the sound.
struct Played {
  std::vector<Picture> pictures;
  std::vector<int16_t> sound;
};
Played Play(test::Frontend& frontend, unsigned first, unsigned end) {
  Played played;
  for (unsigned call = first; call < end; ++call) {
    const auto press = std::find_if(kPlay.begin(), kPlay.end(), [call](const Press& p) { return p.call == call; });
    if (press != kPlay.end()) {
      frontend.Run(press->buttons, press->typed);
    } else {
      frontend.Run();
    }
    played.pictures.push_back(Shown(frontend));
    played.sound.insert(played.sound.end(), frontend.Sound().begin(), frontend.Sound().end());
  }
  return played;
}

TEST_P(CoreTest, ShowsAndSoundsAsTheProgramOnTheSameKeys) {
  const Edition& edition = GetParam();
  std::filesystem::create_directories(System());
  Played core;
  {
    test::Frontend frontend(edition.core, System(), Saves(), edition.variables);
    ASSERT_TRUE(frontend.LoadGame()) << frontend.Log();
    const retro_system_av_info av = frontend.AvInfo();
    EXPECT_DOUBLE_EQ(av.timing.fps, 60.0);
    EXPECT_DOUBLE_EQ(av.timing.sample_rate, 48000.0);
    EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 4.0f / 3.0f);
    core = Play(frontend, 0, kCalls);
  }
  test::GameDir dir;
  std::string keys;
  for (const Press& press : kPlay) keys += "@" + std::to_string(Milliseconds(press.call)) + " " + press.scripted + " ";
  std::vector<std::string> arguments = {dir.DirOption(), "--keys=" + keys, "--wav=" + (dir.Path() / "all.wav").string(),
                                        "--quit-after=" + std::to_string(Milliseconds(kCalls) + 500)};
  for (const unsigned look : kLooks) {
    arguments.push_back("--screenshot=" + std::to_string(Milliseconds(look)) + ":" +
                        (dir.Path() / ("at" + std::to_string(look) + ".png")).string());
  }
  arguments.insert(arguments.end(), edition.options.begin(), edition.options.end());
  const test::ProgramResult result = test::RunProgram(edition.program, arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  for (const unsigned look : kLooks) {
    const std::optional<Picture> program = ReadPng(dir.Path() / ("at" + std::to_string(look) + ".png"));
    ASSERT_TRUE(program) << look;
    EXPECT_EQ(core.pictures[look - 1].width, program->width) << "after call " << look;
    EXPECT_EQ(core.pictures[look - 1].height, program->height) << "after call " << look;
    EXPECT_TRUE(core.pictures[look - 1] == *program) << "the picture after call " << look << " differs";
  }
  const std::optional<test::WavRead> wav = test::ReadWav(dir.Path() / "all.wav");
  ASSERT_TRUE(wav);
  ASSERT_EQ(core.sound.size(), size_t(kCalls) * 800 * 2);
  ASSERT_GE(wav->samples.size(), core.sound.size());
  const auto differs = std::mismatch(core.sound.begin(), core.sound.end(), wav->samples.begin());
  EXPECT_TRUE(differs.first == core.sound.end())
      << "the sound differs from frame " << (differs.first - core.sound.begin()) / 2;
  // The game made some sound to compare: the start tune.
  EXPECT_TRUE(std::any_of(core.sound.begin(), core.sound.end(), [](int16_t sample) { return sample != 0; }));
}

TEST_P(CoreTest, StateLoadedGivesTheSameGameAgain) {
  const Edition& edition = GetParam();
  test::Frontend frontend(edition.core, System(), Saves(), edition.variables);
  ASSERT_TRUE(frontend.LoadGame()) << frontend.Log();
  Play(frontend, 0, 150);
  const std::vector<uint8_t> state = frontend.Save();
  ASSERT_FALSE(state.empty());
  const Played first = Play(frontend, 150, kCalls);

  ASSERT_TRUE(frontend.Restore(state)) << frontend.Log();
  EXPECT_EQ(frontend.Save(), state);
  const Played again = Play(frontend, 150, kCalls);
  for (size_t call = 0; call < first.pictures.size(); ++call) {
    ASSERT_TRUE(first.pictures[call] == again.pictures[call]) << "the picture after call " << 150 + call << " differs";
  }
  ASSERT_EQ(first.sound.size(), again.sound.size());
  const auto differs = std::mismatch(first.sound.begin(), first.sound.end(), again.sound.begin());
  EXPECT_TRUE(differs.first == first.sound.end())
      << "the sound differs from frame " << (differs.first - first.sound.begin()) / 2;
}

INSTANTIATE_TEST_SUITE_P(Editions, CoreTest, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<Edition>& info) { return info.param.name; });

// A state that is not one of this game is refused, and the game goes on as if nothing had been given.
TEST(CoreStates, RefusesWhatIsNotAStateOfTheGame) {
  test::ScratchDir scratch;
  std::vector<uint8_t> tandyState;
  {
    test::Frontend tandy(ZUBATANDY_CORE, scratch.Path(), scratch.Path());
    ASSERT_TRUE(tandy.LoadGame());
    Play(tandy, 0, 40);
    tandyState = tandy.Save();
  }
  test::Frontend frontend(ZUBA_CORE, scratch.Path(), scratch.Path());
  ASSERT_TRUE(frontend.LoadGame());
  Play(frontend, 0, 40);
  const std::vector<uint8_t> state = frontend.Save();
  std::vector<uint8_t> cut(state.begin(), state.end() - 3);
  std::vector<uint8_t> garbled = state;
  garbled[3] ^= 0x20;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } refused[] = {{"nothing", {}}, {"cut short", cut}, {"garbled", garbled}, {"the other edition's", tandyState}};
  for (const auto& [what, bytes] : refused) {
    EXPECT_FALSE(frontend.Restore(bytes)) << what;
    EXPECT_EQ(frontend.Save(), state) << what;
  }
  EXPECT_NE(frontend.Log().find("not a saved state"), std::string::npos);
}

// A key of the front end's keyboard that it also maps onto the pad (ENTER onto Start, the cursor keys onto the
// d-pad, S onto X) reaches the game once, as the key typed: the pad's press in the same call is the keyboard's.
TEST(CoreInput, AKeyTheFrontEndAlsoPressesOnThePadIsGivenOnce) {
  const auto played = [](uint16_t buttons, const std::vector<std::pair<unsigned, uint32_t>>& typed) {
    const test::ScratchDir scratch;
    test::Frontend frontend(ZUBA_CORE, scratch.Path() / "system", scratch.Path() / "saves");
    EXPECT_TRUE(frontend.LoadGame());
    for (unsigned call = 0; call < 40; ++call) {
      if (call == 30) {
        frontend.Run(buttons, typed);
      } else {
        frontend.Run();
      }
    }
    return frontend.Save();
  };
  const struct {
    const char* what;
    uint16_t buttons;
    std::vector<std::pair<unsigned, uint32_t>> typed;
  } cases[] = {
      {"ENTER on Start", Button(RETRO_DEVICE_ID_JOYPAD_START), {{RETROK_RETURN, '\r'}}},
      {"up on the d-pad", Button(RETRO_DEVICE_ID_JOYPAD_UP), {{RETROK_UP, 0}}},
      {"S on X", Button(RETRO_DEVICE_ID_JOYPAD_X), {{RETROK_s, 's'}}},
  };
  for (const auto& [what, buttons, typed] : cases) {
    EXPECT_EQ(played(buttons, typed), played(0, typed)) << what;
  }
  // Alone, the pad's press is a key of its own.
  EXPECT_NE(played(Button(RETRO_DEVICE_ID_JOYPAD_START), {}), played(0, {}));
}

// The core lives in the front end's process: the signals that end a program stay the front end's.
TEST(CoreSignals, TheFrontEndsSignalsStayItsOwn) {
  struct sigaction before[3] {};
  const int signals[] = {SIGINT, SIGTERM, SIGPIPE};
  for (size_t i = 0; i < std::size(signals); ++i) sigaction(signals[i], nullptr, &before[i]);
  test::ScratchDir scratch;
  test::Frontend frontend(ZUBA_CORE, scratch.Path() / "system", scratch.Path() / "saves");
  ASSERT_TRUE(frontend.LoadGame());
  Play(frontend, 0, 40);
  for (size_t i = 0; i < std::size(signals); ++i) {
    struct sigaction during {};
    sigaction(signals[i], nullptr, &during);
    EXPECT_EQ(during.sa_handler, before[i].sa_handler) << strsignal(signals[i]);
  }
}

// The high scores are kept in the front end's saves, written when the game is unloaded in the middle of play or
// ends by itself.
TEST(CoreScores, SavedInTheSaveFolder) {
  test::ScratchDir scratch;
  const std::filesystem::path scores = scratch.Path() / "saves" / "zuba" / "SCORES.DAT";
  {
    test::Frontend frontend(ZUBA_CORE, scratch.Path() / "system", scratch.Path() / "saves");
    ASSERT_TRUE(frontend.LoadGame());
    Play(frontend, 0, 200);
    EXPECT_FALSE(std::filesystem::exists(scores));
  }
  EXPECT_TRUE(std::filesystem::exists(scores));
  // A state's run plays in a folder of its own with the table the state's run found, and hands its table on.
  std::filesystem::remove(scores);
  {
    test::Frontend frontend(ZUBA_CORE, scratch.Path() / "system", scratch.Path() / "saves");
    ASSERT_TRUE(frontend.LoadGame());
    Play(frontend, 0, 100);
    const std::vector<uint8_t> state = frontend.Save();
    ASSERT_TRUE(frontend.Restore(state));
    EXPECT_TRUE(std::filesystem::exists(scores)) << "the run before the state's saved no table";
    std::filesystem::remove(scores);
    Play(frontend, 100, 200);
  }
  EXPECT_TRUE(std::filesystem::exists(scores)) << "the state's run saved no table in the player's folder";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scores.parent_path()), {}), 1);
  std::filesystem::remove(scores);
  test::Frontend frontend(ZUBA_CORE, scratch.Path() / "system", scratch.Path() / "saves");
  ASSERT_TRUE(frontend.LoadGame());
  frontend.Run();
  unsigned calls = 0;
  // ESC on the title screen ends the program, which the front end is told of.
  for (; calls < 600 && !frontend.ShutdownAsked(); ++calls) {
    frontend.Run(calls % 30 == 29 ? Button(RETRO_DEVICE_ID_JOYPAD_SELECT) : 0);
  }
  EXPECT_TRUE(frontend.ShutdownAsked());
  EXPECT_TRUE(std::filesystem::exists(scores));
  frontend.Run();
  EXPECT_TRUE(std::all_of(frontend.Sound().begin(), frontend.Sound().end(), [](int16_t s) { return s == 0; }));
}

}  // namespace

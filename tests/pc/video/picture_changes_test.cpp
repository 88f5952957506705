// Whether the hosts can tell from the display's count of changes that the picture has changed, without
// rendering it.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "pc/machine.h"
#include "render_helpers.h"
#include "setup_sequences.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

class PictureChangesTest : public MachineTest {
 protected:
  uint64_t Changes() { return machine().display().PictureChanges(); }
  void WaitFrames(double frames) {
    machine().clock().Advance(static_cast<uint64_t>(frames * 1e6 / machine().display().RefreshRate()));
  }
};

TEST_F(PictureChangesTest, DisplayMemoryIsSeenChangedOnlyWhereABytesValueChanged) {
  for (const pc::Profile profile : {pc::Profile::cga, pc::Profile::tandy1000, pc::Profile::ega, pc::Profile::vga}) {
    SCOPED_TRACE(pc::InfoOf(profile).name);
    Boot(video::Options(profile));
    video::SetUp100Rows(profile);
    video::FillPattern();
    const pc::DisplayMemory memory = pc::VideoMemory();
    const uint64_t filled = Changes();
    EXPECT_EQ(Changes(), filled) << "nothing changed in between";
    WaitFrames(40);
    EXPECT_EQ(Changes(), filled) << "time alone changes nothing without blinking";
    memory[321] = memory[321];
    EXPECT_EQ(Changes(), filled) << "the same value written again";
    memory[321] ^= 0x10;
    const uint64_t changed = Changes();
    EXPECT_NE(changed, filled);
    EXPECT_EQ(Changes(), changed);
    // The last byte of display memory counts too.
    memory[pc::kDisplayMemorySize - 1] ^= 0xFF;
    EXPECT_NE(Changes(), changed);
  }
}

struct WriteCase {
  const char* name;
  pc::Profile profile;
  std::function<void()> write;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class RegisterWriteTest : public PictureChangesTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RegisterWriteTest, IsSeenAsAChange) {
  const WriteCase& c = GetParam();
  Boot(video::Options(c.profile));
  video::SetUp100Rows(c.profile);
  video::FillPattern();
  const uint64_t before = Changes();
  c.write();
  EXPECT_NE(Changes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, RegisterWriteTest,
    ::testing::Values(WriteCase{"cgaStartAddress", pc::Profile::cga, [] { pc::OutWord(0x3D4, 0x280D); }},
                      WriteCase{"cgaModeControl", pc::Profile::cga, [] { pc::Out(0x3D8, 0x29); }},
                      WriteCase{"mdaModeControl", pc::Profile::mda, [] { pc::Out(0x3B8, 0x21); }},
                      WriteCase{"mcgaCharHeight", pc::Profile::mcga, [] { pc::OutWord(0x3D4, 0x0309); }},
                      WriteCase{"pcjrPalette", pc::Profile::pcjr,
                                [] {
                                  pc::In(0x3DA);
                                  pc::Out(0x3DA, 0x11);
                                  pc::Out(0x3DA, 0x04);
                                }},
                      WriteCase{"tandyPalette", pc::Profile::tandy1000,
                                [] {
                                  pc::Out(0x3DA, 0x11);
                                  pc::Out(0x3DE, 0x04);
                                }},
                      WriteCase{"egaSequencer", pc::Profile::ega, [] { pc::OutWord(0x3C4, 0x0001); }},
                      WriteCase{"vgaStartAddress", pc::Profile::vga, [] { pc::OutWord(0x3D4, 0x280D); }},
                      WriteCase{"vgaBiosPalette", pc::Profile::vga, [] { video::Int10(0x1000, 0x0401); }},
                      WriteCase{"vgaBiosBlink", pc::Profile::vga, [] { video::Int10(0x1003, 0x0001); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureChangesTest, BlinkingIsAChangeAtEveryTurnWhileItIsOn) {
  for (const pc::Profile profile : {pc::Profile::cga, pc::Profile::vga}) {
    SCOPED_TRACE(pc::InfoOf(profile).name);
    Boot(video::Options(profile));
    video::Int10(0x0003);  // blinking on, as the BIOS sets it
    video::PutCell(pc::VideoMemory(), 0, 0, 'A', 0x8F);
    uint64_t before = Changes();
    // The cycle is 32 frames, half of them with the character shown.
    WaitFrames(16.5);
    EXPECT_NE(Changes(), before);
    before = Changes();
    WaitFrames(16);
    EXPECT_NE(Changes(), before);
    before = Changes();
    WaitFrames(4);
    EXPECT_EQ(Changes(), before) << "within a half of the cycle";
  }
  Boot(video::Options(pc::Profile::tandy1000));
  video::Int10(0x0008);
  const uint64_t graphics = Changes();
  WaitFrames(16.5);
  EXPECT_EQ(Changes(), graphics) << "the 16-colour graphics do not blink";
}

}  // namespace
}  // namespace test

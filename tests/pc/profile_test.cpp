/*
 * Ties machine profiles to their names and to what their BIOS lets a program read. The first test
 * takes a row of the case table, looks its name up, builds a BIOS for that profile alone, without
 * booting a machine, and reads the identifying bytes back. Two plain tests then check the name
 * table itself, in both directions and against near misses.
 */
#include "pc/profile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "pc/bios.h"

namespace test {
namespace {

struct ProfileCase {
  const char* name;
  pc::Profile profile;
  uint8_t modelByte;
  uint8_t signatureByte;
  bool systemConfiguration;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

class ProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileTest, BiosShowsWhichMachineItIs) {
  const ProfileCase& c = GetParam();
  // The lookup gives an optional, so an unknown name fails here as a mismatch.
  ASSERT_EQ(pc::ProfileNamed(c.name), c.profile);
  const pc::Bios bios(c.profile);
  EXPECT_EQ(bios.PeekByte(0xF000, 0xFFFE), c.modelByte);
  EXPECT_EQ(bios.PeekByte(0xFC00, 0x0000), c.signatureByte);
  EXPECT_EQ(bios.SystemConfiguration(), c.systemConfiguration);
  EXPECT_EQ(pc::InfoOf(c.profile).name, c.name);
}

// What the program's detection reads: the PCjr by its model byte, the Tandy 1000 by model 0xFF with 0x21 at
// FC00:0000, and the TL/SL apart from the first Tandy 1000 by the INT 15h C0h service.
INSTANTIATE_TEST_SUITE_P(Machines, ProfileTest,
                         ::testing::Values(ProfileCase{"vga", pc::Profile::vga, 0xFC, 0x00, true},
                                           ProfileCase{"ega", pc::Profile::ega, 0xFC, 0x00, true},
                                           ProfileCase{"cga", pc::Profile::cga, 0xFE, 0x00, false},
                                           ProfileCase{"mcga", pc::Profile::mcga, 0xFA, 0x00, true},
                                           ProfileCase{"pcjr", pc::Profile::pcjr, 0xFD, 0x00, false},
                                           ProfileCase{"tandy1000", pc::Profile::tandy1000, 0xFF, 0x21, false},
                                           ProfileCase{"tandy-sl", pc::Profile::tandySl, 0xFF, 0x21, true},
                                           ProfileCase{"mda", pc::Profile::mda, 0xFE, 0x00, false}),
                         [](const auto& info) {
                           // GoogleTest takes no hyphen in a test name, so "tandy-sl" is
                           // registered as "tandysl".
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

TEST(Profile, EveryProfileHasOneNameThatLeadsBackToIt) {
  std::set<std::string_view> names;
  for (const pc::ProfileInfo& info : pc::AllProfiles()) {
    // insert() reports false in second for a name already in the set, which catches two profiles
    // sharing one.
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    EXPECT_EQ(pc::ProfileNamed(info.name), info.profile);
    EXPECT_EQ(pc::InfoOf(info.profile).profile, info.profile) << info.name;
  }
  // The count is fixed by hand: a ninth profile must change it, and needs its own ProfileCase
  // above.
  EXPECT_EQ(names.size(), 8u);
}

TEST(Profile, UnknownNamesAreRefused) {
  // The match is exact: case, a trailing blank and a missing hyphen are enough to refuse a name,
  // and a prefix such as "tandy" does not stand for "tandy1000".
  for (const std::string_view name : {"", "VGA", "tandy", "tandy1000 ", "herc", "tandysl"}) {
    EXPECT_EQ(pc::ProfileNamed(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace test

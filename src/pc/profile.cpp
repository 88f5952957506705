#include "pc/profile.h"

#include <array>

namespace pc {
namespace {

// The Tandy 1000 and the PCjr take their display memory from the top 16 KB of system memory, which DOS then
// does not see.
constexpr std::array<ProfileInfo, 8> PROFILES{{
    {Profile::vga, "vga", 0xFC, 0x00, true, 0xA000},
    {Profile::ega, "ega", 0xFC, 0x00, true, 0xA000},
    {Profile::cga, "cga", 0xFE, 0x00, false, 0xA000},
    {Profile::mcga, "mcga", 0xFA, 0x00, true, 0xA000},
    {Profile::pcjr, "pcjr", 0xFD, 0x00, false, 0x9C00},
    {Profile::tandy1000, "tandy1000", 0xFF, 0x21, false, 0x9C00},
    {Profile::tandySl, "tandy-sl", 0xFF, 0x21, true, 0x9C00},
    {Profile::mda, "mda", 0xFE, 0x00, false, 0xA000},
}};

}  // namespace

const ProfileInfo& InfoOf(Profile profile) { return PROFILES[static_cast<size_t>(profile)]; }

std::optional<Profile> ProfileNamed(std::string_view name) {
  for (const ProfileInfo& info : PROFILES) {
    if (info.name == name) return info.profile;
  }
  return std::nullopt;
}

std::span<const ProfileInfo> AllProfiles() { return PROFILES; }

}  // namespace pc

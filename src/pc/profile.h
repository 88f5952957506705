#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pc {

// Which PC the virtual machine is. The display and sound sides of each profile live with their devices; this
// table holds what the system BIOS shows of the machine.
enum class Profile : uint8_t { vga, ega, cga, mcga, pcjr, tandy1000, tandySl, mda };

struct ProfileInfo {
  Profile profile;
  std::string_view name;       // as given to --machine
  uint8_t modelByte;           // ROM byte at F000:FFFE
  uint8_t signatureByte;       // ROM byte at FC00:0000; 0x21 on every Tandy 1000
  bool systemConfiguration;    // INT 15h AH=C0h answers with carry clear
  uint16_t memoryTopSegment;   // first paragraph above conventional memory that DOS can use
};

const ProfileInfo& InfoOf(Profile profile);
std::optional<Profile> ProfileNamed(std::string_view name);
std::span<const ProfileInfo> AllProfiles();

}  // namespace pc

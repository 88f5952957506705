#pragma once

#include <string>

namespace test {

// What the programs print on the console at their start and end, as a player sees it.
inline std::string Banner(const std::string& program, const std::string& tagline) {
  return "\r\n" + program + " " ZUBA_VERSION "\r\n" + tagline + "\r\n\r\n";
}
inline const std::string kZubaBanner = Banner("zuba", "A maze chase in sixteen colours for the IBM PC and compatibles");
inline const std::string kZubaTandyBanner =
    Banner("zubatandy", "A maze chase in sixteen colours for the Tandy 1000 and the PCjr");

// zuba's sound start-up when no switch chooses: an Adlib is found on every machine but the PCjr and the Tandy
// 1000s, which have their own chip.
inline const std::string kAdlibFound = "Autodetecting Sound\r\nSound Card: Adlib\r\nBase Port: 0x388\r\n";
inline const std::string kTandyChipFound = "Autodetecting Sound\r\nSound Card: Tandy/PCJr\r\nBase Port: 0x0C0\r\n";

// zuba's video start-up takes the two 8000-byte pixel buffers and the refresh-spot list from the heap.
inline const std::string kZubaStart = kAdlibFound + "Video card detected: VGA\r\n" + kZubaBanner;
inline constexpr int kZubaVideoHeap = 16008;

inline const std::string kStartUpLines =
    "Loading Data\r\nInitializing Sprites System\r\n\r\nStarting Timer - Complete\r\nStarting Sound - Complete\r\n";

// zubatandy has no sound report, and tells of each data file it loads.
inline const std::string kZubaTandyStart = "Video card detected: Tandy 1000\r\n" + kZubaTandyBanner;
inline const std::string kTandyStartUpLines =
    "Loading Data\r\nattempting MAP - done\r\nattempting MAPTILES - done\r\nattempting SPRITES - done\r\n"
    "Initializing Sprites System\r\n\r\nStarting Timer - Complete\r\nStarting Sound - Complete\r\n";
inline const std::string kShutDownLine = "Halted: Graphics Sound Timer - Releasing Memory - Complete\r\n";

// What the host says after it refuses a host option on the command line: what to do about it.
inline std::string OptionExplained(const std::string& program) {
  return program + ": mend the option, or leave it out; '" + program +
         " --help' lists the options and what they take\n";
}

inline size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace test

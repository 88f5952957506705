/*
 * Checks which sound device the program settles on, by command-line switch first and by hardware
 * probe otherwise, and what that choice prints, allocates and writes to the ports. Each scenario
 * boots an emulated machine through Start with a profile, a command tail and a set of cards, then
 * calls the selection code inside Run, which also carries out the exit procedures. The outcome
 * shows in SoundDevice, soundPort and the console text.
 */
#include "sound/devices/sound_selection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pc/bus.h"
#include "pc/devices/sound_devices.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "sound/devices/voice_driver.h"
#include "sound/sound_backend.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

using Cards = std::vector<pc::SoundCard>;
constexpr pc::SoundCard ADLIB{pc::SoundCard::Kind::adlib, 0x388};

// Expected only where no switch decided, so it tells a probed device from one that was asked for.
const std::string AUTO = "Autodetecting Sound\r\n";
std::string Report(const std::string& name, const std::string& port) {
  return "Sound Card: " + name + "\r\nBase Port: 0x" + port + "\r\n";
}

class SoundSelectionTest : public MachineTest {
 protected:
  void Start(pc::Profile profile, const std::string& tail, std::optional<Cards> cards = std::nullopt) {
    pc::MachineOptions options;
    options.profile = profile;
    options.commandTail = tail;
    // No value and an empty list differ: with nullopt the vga machine has an Adlib for the probes
    // to find, with Cards{} it has none.
    options.cards = std::move(cards);
    Boot(options);
  }
};

TEST_F(SoundSelectionTest, ASwitchChoosesTheDeviceElseTheProbesDo) {
  struct Case {
    const char* what;
    pc::Profile profile;
    std::string tail;
    std::optional<Cards> cards;
    std::string console;
    uint16_t device;
    uint16_t port;
  };
  // Devices 1 to 4 are the speaker, the Tandy chip, the CMS and the Adlib. Switches match in
  // either case, and a switch wins even where the hardware is absent. An unaccepted one such as
  // /cms:270 falls through to the probes.
  const Case CASES[] = {
      {"an Adlib is found first", pc::Profile::vga, "", std::nullopt, AUTO + Report("Adlib", "388"), 4, 0x388},
      {"no card and no chip", pc::Profile::vga, "", Cards{}, AUTO + Report("PC Speaker", "061"), 1, 0x61},
      {"the PCjr's chip", pc::Profile::pcjr, "", std::nullopt, AUTO + Report("Tandy/PCJr", "0C0"), 2, 0xC0},
      {"a Tandy with an Adlib in it", pc::Profile::tandy1000, "", Cards{ADLIB}, AUTO + Report("Adlib", "388"), 4,
       0x388},
      {"a CMS at a port, in capitals", pc::Profile::vga, "/CMS:240", std::nullopt,
       Report("CMS/Creative Game Blaster", "240"), 3, 0x240},
      {"the plain CMS switch before the speaker's", pc::Profile::vga, "/speaker /cms", std::nullopt,
       Report("CMS/Creative Game Blaster", "220"), 3, 0x220},
      {"the plain CMS switch before a port form", pc::Profile::vga, "/cms:260 /cms", std::nullopt,
       Report("CMS/Creative Game Blaster", "220"), 3, 0x220},
      {"no Adlib switch, no CMS port beyond 260", pc::Profile::vga, "/adlib /cms:270 /gm /mt32", std::nullopt,
       AUTO + Report("Adlib", "388"), 4, 0x388},
      {"the Tandy switch where there is no chip", pc::Profile::vga, "/tandysound", std::nullopt,
       Report("Tandy/PCJr", "0C0"), 2, 0xC0},
      {"the speaker switch", pc::Profile::tandy1000, "/Speaker", std::nullopt, Report("PC Speaker", "061"), 1, 0x61},
  };
  for (const Case& c : CASES) {
    Start(c.profile, c.tail, c.cards);
    // Drops what earlier cases and the boot printed, since the whole text is compared below.
    console.clear();
    EXPECT_EQ(Run([&] {
                InitSound();
                EXPECT_EQ(SoundDevice(), c.device) << c.what;
                EXPECT_EQ(soundPort, c.port) << c.what;
              }),
              0);
    EXPECT_EQ(console, c.console) << c.what;
  }
}

TEST_F(SoundSelectionTest, TheCmsTakesItsOctaveShadowFromTheHeapAndTheExitGivesItBack) {
  Start(pc::Profile::vga, "/cms");
  uint32_t before = 0, after = 0;
  EXPECT_EQ(Run([&] {
              before = pc::MemAvail();
              InitSound();
              after = pc::MemAvail();
            }),
            0);
  // Only a lower bound is asked for here; the exact check is that the free total returns to its
  // earlier value after the run.
  EXPECT_GE(before - after, 12u);
  EXPECT_EQ(machine().heap().TotalFree(), before) << "the exit procedure freed it";
}

// An Adlib's status port that shows a timer flag at once, before any timer runs.
class BusyStatus : public pc::Device {
 public:
  // Bits 7, 6 and 5 are the interrupt flag and the two timer flags. Writes are ignored, so
  // resetting the timers cannot clear them.
  uint8_t In(uint16_t) override { return 0xE0; }
  void Out(uint16_t, uint8_t) override {}
};

TEST_F(SoundSelectionTest, AStatusWithAFlagAlreadySetIsNoAdlibAndNoTimerIsStarted) {
  Start(pc::Profile::vga, "", Cards{});
  BusyStatus status;
  machine().bus().Attach(0x388, 0x389, status);
  EXPECT_EQ(Run([&] {
              // Made inside the run, so port writes from the boot are not recorded.
              const pc::BusRecorder recorder(machine().bus());
              EXPECT_FALSE(DetectAdlib());
              EXPECT_EQ(soundPort, 0);
              std::vector<uint8_t> registers;
              uint16_t last = 0;
              for (const auto& [port, value] : recorder.Writes()) {
                // Port 0x388 selects a register and 0x389 writes its data, so each data write is
                // listed under the register selected last. Register 4 controls the timers; loading
                // a timer's count would add register 2 or 3 to the list.
                if (port == 0x388) last = value;
                if (port == 0x389) registers.push_back(static_cast<uint8_t>(last));
              }
              EXPECT_EQ(registers, (std::vector<uint8_t>{0x04, 0x04})) << "only the two resets of the timers";
            }),
            0);
}

}  // namespace
}  // namespace test

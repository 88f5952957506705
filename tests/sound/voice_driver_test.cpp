/*
 * Checks what the sound drivers send to the hardware when a voice is set or the sound is started
 * or stopped, by comparing recorded bus traffic with expected bytes. OnDevice starts a device on
 * the virtual machine, records a test body and hands back its port writes. SpeakerDivisor,
 * CmsRegisters and AdlibRegisters then turn those raw writes into a tone or a list of register
 * values. Tests that need the start-up traffic, the interrupts or the port reads call Run
 * themselves and place their own recorder, after the device is chosen.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "pc/bus.h"
#include "pc/machine.h"
#include "sound/devices/voice_driver.h"
#include "sound/sound_backend.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// The voices on one device, started as the program starts them, with the bus recorded from then on.
class VoiceDriverTest : public MachineTest {
 protected:
  // Runs `body` with the device chosen and started; answers the writes that `body` made.
  Writes OnDevice(uint16_t device, uint16_t port, const std::function<void()>& body) {
    Writes writes;
    EXPECT_EQ(Run([&] {
                SelectSoundDevice(device, port);
                ReadySoundDevice();
                StartSound();
                // The recorder is made after StartSound so that the start-up writes stay out of
                // the answer, and it is read before the lambda ends because it does not outlive
                // it.
                const pc::BusRecorder recorder(machine().bus());
                body();
                writes = recorder.Writes();
              }),
              0);
    return writes;
  }
};

// What the speaker was left playing: the divisor last written to channel 2, 0 when port 61h has it off.
uint16_t SpeakerDivisor(const Writes& writes) {
  uint16_t divisor = 0;
  bool on = false;
  std::vector<uint8_t> count;
  for (const auto& [port, value] : writes) {
    // The speaker sounds when bits 0 (timer gate) and 1 (speaker data) of port 61h are both set,
    // so one bit alone counts as off.
    if (port == 0x61) on = (value & 0x03) == 0x03;
    if (port == 0x42) count.push_back(value);
  }
  // The divisor goes out low byte first, so the last two bytes make up the current one: 0x52 then
  // 0x09 give 0x0952, which is 2386. Fewer than two bytes leave it at 0.
  if (count.size() >= 2) divisor = static_cast<uint16_t>(count[count.size() - 2] | count.back() << 8);
  return on ? divisor : 0;
}

TEST_F(VoiceDriverTest, TheSpeakerPlaysTheVoiceOfTheHighestPriorityAndTheLowestOnATie) {
  struct Call {
    uint16_t voice, frequency, volume, priority;
    uint16_t divisor;  // what the speaker plays after the call, 0 for off
  };
  constexpr std::array<Call, 6> CALLS{{
      {1, 500, 15, 1, 2386},  // 1193182 / 500
      {0, 300, 15, 0, 2386},  // weight 2 beats weight 1
      {1, 0, 0, 0, 3977},     // weights 1 and 1: voice 0 wins, 300 Hz
      {0, 0, 0, 0, 0},
      {1, 200, 15, 0, 0},     // voice 0, silent, still wins the tie
      {0, 440, 0, 0, 2711},   // the volume does not matter
  }};
  std::vector<Writes> afterEach;
  OnDevice(SOUND_DEVICE_SPEAKER, 0x61, [&] {
    const pc::BusRecorder recorder(machine().bus());
    for (const Call& call : CALLS) {
      SetVoice(call.voice, call.frequency, call.volume, call.priority);
      // The recorder is not restarted between calls, so each entry holds the writes from the first
      // call on. That way a call that leaves the speaker alone still shows the tone set before it.
      afterEach.push_back(recorder.Writes());
    }
  });
  for (size_t i = 0; i < CALLS.size(); ++i) EXPECT_EQ(SpeakerDivisor(afterEach[i]), CALLS[i].divisor) << "call " << i;
  // A tone programs channel 2 as a square wave.
  EXPECT_EQ(afterEach[0][1], (std::pair<uint16_t, uint8_t>{0x43, 0xB6}));
}

TEST_F(VoiceDriverTest, TheTandyChipGetsThreeBytesAVoice) {
  struct Case {
    uint16_t voice, frequency, volume;
    std::array<uint8_t, 3> bytes;
  };
  // The first byte is 0x80 plus the voice in bits 5-6 and the divider's low four bits, the second
  // the divider shifted right by four, the third the attenuation. Divider 254 is 0xFE: 0x8E, then
  // 0x0F. Divider 2033 is 0x7F1: 0xC1 for voice 2, then 0x7F, which is more than the six bits the
  // chip takes.
  for (const Case& c : {Case{0, 440, 15, {0x8E, 0x0F, 0x90}},  // divider 254
                        Case{0, 440, 0, {0x8E, 0x0F, 0x9F}},   // volume 0 is attenuation 15
                        Case{1, 0, 15, {0xA0, 0x00, 0xBF}},    // frequency 0: divider 0, silent
                        Case{2, 55, 15, {0xC1, 0x7F, 0xD0}}}) {  // divider 2033, beyond the chip's ten bits
    const Writes writes = OnDevice(SOUND_DEVICE_TANDY, 0xC0, [&] { SetVoice(c.voice, c.frequency, c.volume, 0); });
    EXPECT_EQ(writes, (Writes{{0xC0, c.bytes[0]}, {0xC0, c.bytes[1]}, {0xC0, c.bytes[2]}})) << c.frequency;
  }
}

TEST_F(VoiceDriverTest, TheTandyChipIsRoutedToTheSpeakerAtTheStartAndItsTonesSilencedAtTheStop) {
  ASSERT_EQ(Run([&] {
              SelectSoundDevice(SOUND_DEVICE_TANDY, 0xC0);
              const pc::BusRecorder recorder(machine().bus());
              StartSound();
              using Interrupts = std::vector<pc::BusRecorder::Interrupt>;
              EXPECT_EQ(recorder.Interrupts(), (Interrupts{{0x1A, 0x8003, 0}, {0x1A, 0x8003, 0}}));
              EXPECT_EQ(recorder.Writes(), (Writes{{0x61, 0x6C}}));
              // A second recorder separates the writes of StopSound from those of StartSound. The
              // three bytes set attenuation 15 on tone channels 0, 1 and 2; the same byte for the
              // noise channel would be 0xFF.
              const pc::BusRecorder stop(machine().bus());
              StopSound();
              EXPECT_EQ(stop.Writes(), (Writes{{0xC0, 0x9F}, {0xC0, 0xBF}, {0xC0, 0xDF}})) << "the noise is left alone";
            }),
            0);
}

// The registers of chip 0 of a CMS at `base` as written: (register, value).
Writes CmsRegisters(const Writes& writes, uint16_t base = 0x240) {
  Writes registers;
  uint8_t selected = 0;
  for (const auto& [port, value] : writes) {
    // Port base + 1 latches a register number and port base writes its data, so a value belongs to
    // the register selected last. The result reuses Writes with the register number in place of
    // the port.
    if (port == base + 1) selected = value;
    if (port == base) registers.push_back({selected, value});
  }
  return registers;
}

TEST_F(VoiceDriverTest, TheCmsTakesOctaveAndNoteFromItsTable) {
  struct Case {
    uint16_t voice, frequency, volume;
    Writes registers;
  };
  // The frequency-enable register reads back as whatever the card answers (0xFF on ours): the voice's bit is set.
  for (const Case& c : {Case{0, 440, 15, {{0x00, 0xFF}, {0x08, 227}, {0x10, 0x03}, {0x14, 0xFF}}},
                        Case{1, 440, 10, {{0x01, 0xAA}, {0x09, 227}, {0x10, 0x30}, {0x14, 0xFF}}},
                        Case{0, 31, 15, {{0x00, 0x00}, {0x08, 0}, {0x10, 0x00}, {0x14, 0xFF}}},
                        Case{0, 7824, 15, {{0x00, 0x00}, {0x08, 0}, {0x10, 0x00}, {0x14, 0xFF}}},
                        Case{0, 440, 0, {{0x00, 0x00}, {0x08, 0}, {0x10, 0x00}, {0x14, 0xFF}}},
                        Case{2, 7823, 15, {{0x02, 0xFF}, {0x0A, 255}, {0x11, 0x07}, {0x14, 0xFF}}}}) {
    // Volume fills both nibbles of the amplitude register, one for each stereo side: 15 gives 0xFF
    // and 10 gives 0xAA. The cases at 31 and 7824 lie outside the playable range and at 7823 still
    // inside; out of range gives the same zeros as volume 0.
    const Writes writes = OnDevice(SOUND_DEVICE_CMS, 0x240, [&] { SetVoice(c.voice, c.frequency, c.volume, 0); });
    EXPECT_EQ(CmsRegisters(writes), c.registers) << c.voice << " " << c.frequency << " " << c.volume;
  }
}

TEST_F(VoiceDriverTest, TheCmsKeepsTheOtherChannelsOctaveInTheSharedRegister) {
  const Writes writes = OnDevice(SOUND_DEVICE_CMS, 0x240, [] {
    SetVoice(0, 440, 15, 0);   // octave 3 in bits 0-2
    SetVoice(1, 1760, 15, 0);  // octave 5 in bits 4-6
    SetVoice(0, 110, 15, 0);   // octave 1, the odd channel's 5 kept
  });
  Writes octaves;
  for (const auto& reg : CmsRegisters(writes)) {
    if (reg.first == 0x10) octaves.push_back(reg);
  }
  // Voices 0 and 1 share register 10h, a nibble each. Octave 3 gives 0x03, adding octave 5 for
  // voice 1 gives 0x53, and moving voice 0 to octave 1 must change the low nibble alone: 0x51.
  EXPECT_EQ(octaves, (Writes{{0x10, 0x03}, {0x10, 0x53}, {0x10, 0x51}}));
}

// The Adlib's registers as written: (register, value).
Writes AdlibRegisters(const Writes& writes) {
  Writes registers;
  uint8_t selected = 0;
  for (const auto& [port, value] : writes) {
    // Port 388h latches the register and 389h writes its data, so the selection has to be carried
    // from one write to the next.
    if (port == 0x388) selected = value;
    if (port == 0x389) registers.push_back({selected, value});
  }
  return registers;
}

TEST_F(VoiceDriverTest, TheAdlibTakesAnFNumberAndABlock) {
  struct Case {
    uint16_t frequency, volume;
    Writes registers;
  };
  // A0h takes the low eight bits of the F-number; B0h takes key-on (0x20), the block shifted left
  // by two and the top two bits. For 293 (0x125) in block 5 that is 0x25, then 0x20 + 0x14 + 0x01
  // = 0x35. A silent voice gets a single write that clears key-on.
  for (const Case& c : {Case{440, 15, {{0xA0, 0x25}, {0xB0, 0x35}}},    // fnum 293, block 5
                        Case{1536, 15, {{0xA0, 0x00}, {0xB0, 0x3A}}},   // 1024 halved to 512, block 6
                        Case{3100, 15, {{0xA0, 0x04}, {0xB0, 0x3E}}},   // 2066 halved twice to 516, block 7
                        Case{440, 0, {{0xB0, 0x00}}}, Case{31, 15, {{0xB0, 0x00}}}, Case{7824, 15, {{0xB0, 0x00}}}}) {
    const Writes writes = OnDevice(SOUND_DEVICE_ADLIB, 0x388, [&] { SetVoice(0, c.frequency, c.volume, 0); });
    EXPECT_EQ(AdlibRegisters(writes), c.registers) << c.frequency;
  }
}

TEST_F(VoiceDriverTest, AnAdlibRegisterWriteWaitsSixStatusReadsAfterTheAddressAndThirtyFiveAfterTheData) {
  ASSERT_EQ(Run([&] {
              SelectSoundDevice(SOUND_DEVICE_ADLIB, 0x388);
              const pc::BusRecorder recorder(machine().bus());
              // A silent voice needs one register write, and StartSound is not called, so the
              // recorded events are exactly one address, its reads, one data byte and its reads.
              SetVoice(2, 0, 0, 0);
              std::vector<std::pair<pc::BusEvent::Kind, uint16_t>> shape;
              for (const pc::BusEvent& event : recorder.Events()) shape.push_back({event.kind, event.port});
              using Kind = pc::BusEvent::Kind;
              std::vector<std::pair<Kind, uint16_t>> expected{{Kind::out, 0x388}};
              expected.insert(expected.end(), 6, {Kind::in, 0x388});
              expected.push_back({Kind::out, 0x389});
              expected.insert(expected.end(), 35, {Kind::in, 0x388});
              EXPECT_EQ(shape, expected);
            }),
            0);
}

TEST_F(VoiceDriverTest, StoppingTheAdlibLeavesOnlyTheWaveformAndRhythmBitsSet) {
  const Writes writes = OnDevice(SOUND_DEVICE_ADLIB, 0x388, [] {
    SetVoice(0, 440, 15, 0);
    StopSound();
  });
  std::map<uint8_t, uint8_t> last;
  // Later writes replace earlier ones, so the map ends with what each written register was left
  // holding after the note and the stop.
  for (const auto& [reg, value] : AdlibRegisters(writes)) last[reg] = value;
  for (int reg = 0x02; reg <= 0xF4; ++reg) {
    if (reg == 0xBD) continue;
    EXPECT_EQ(last[static_cast<uint8_t>(reg)], 0) << std::hex << reg;
  }
  EXPECT_EQ(last[0x01], 0x20);
  // In BDh, 0xC0 sets the tremolo and vibrato depth bits and leaves bit 5, rhythm mode, clear.
  EXPECT_EQ(last[0xBD], 0xC0);
  EXPECT_EQ(last.size(), 0xF4u) << "every register from 01h to F4h was written";
}

TEST_F(VoiceDriverTest, TheAdlibStartsWithOneInstrumentOnItsThreeChannels) {
  ASSERT_EQ(Run([&] {
              SelectSoundDevice(SOUND_DEVICE_ADLIB, 0x388);
              const pc::BusRecorder recorder(machine().bus());
              StartSound();
              std::map<uint8_t, uint8_t> last;
              for (const auto& [reg, value] : AdlibRegisters(recorder.Writes())) last[reg] = value;
              for (uint8_t channel = 0; channel < 3; ++channel) {
                // On the first three channels the modulator's registers sit at offsets 0-2 and the
                // carrier's at 3-5, so adding the channel to 0x20 or 0x23 reaches the right
                // operator. This simple sum does not hold from channel 3 on.
                const auto at = [&](int reg) { return last[static_cast<uint8_t>(reg + channel)]; };
                EXPECT_EQ(at(0x20), 0x61);
                EXPECT_EQ(at(0x23), 0x42);
                EXPECT_EQ(at(0x63), 0xD0);
                EXPECT_EQ(at(0x83), 0xDE);
                EXPECT_EQ(at(0xE3), 0x11);
                EXPECT_EQ(at(0xC0), 0x01);
              }
              EXPECT_EQ(last[0x01], 0x20);
              EXPECT_EQ(last[0xBD], 0xC0);
            }),
            0);
}

TEST_F(VoiceDriverTest, StopSoundOnTheSpeakerAndTheCmsLeavesThemSilent) {
  Writes writes = OnDevice(SOUND_DEVICE_SPEAKER, 0x61, [] {
    SetVoice(0, 440, 15, 0);
    StopSound();
  });
  EXPECT_EQ(SpeakerDivisor(writes), 0);
  writes = OnDevice(SOUND_DEVICE_CMS, 0x220, [] {
    SetVoice(0, 440, 15, 0);
    StopSound();
  });
  const Writes reset = CmsRegisters(writes, 0x220);
  // This has to stop the test when it fails, since stepping back 33 entries from the end of a
  // shorter list would be invalid.
  ASSERT_GE(reset.size(), 33u);
  const Writes tail(reset.end() - 33, reset.end());
  // The reset ends with 33 writes: zeros to registers 00h to 1Fh in rising order, then 0x03 to
  // 1Ch, which had just been cleared with the others.
  for (uint8_t reg = 0; reg <= 0x1F; ++reg) EXPECT_EQ(tail[reg], (std::pair<uint16_t, uint8_t>{reg, 0}));
  EXPECT_EQ(tail.back(), (std::pair<uint16_t, uint8_t>{0x1C, 0x03})) << "sound on, generators reset";
}

}  // namespace
}  // namespace test

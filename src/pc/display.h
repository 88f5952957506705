#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/profile.h"
#include "pc/registers.h"

namespace pc {

// Display memory at segment B800h, as much as any of the colour adapters decodes there.
inline constexpr uint16_t kDisplaySegment = 0xB800;
inline constexpr size_t kDisplayMemorySize = 0x8000;
using DisplayMemory = std::span<uint8_t, kDisplayMemorySize>;

// What the monitor shows: `width` by `height` dots in 0xRRGGBB, meant to fill a 4:3 screen.
struct Raster {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> pixels;  // row after row
};

// Lines of a raster, from `first` up to `end` and not including it.
struct Lines {
  uint16_t first = 0;
  uint16_t end = 0;
  bool operator==(const Lines&) const = default;
};
inline constexpr Lines kEveryLine{0, UINT16_MAX};

// The game's picture as 160 by 100 colour numbers 0 to 15 (row after row), with the colour each number shows
// on this machine: what the terminal host draws.
struct PictureGrid {
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 100;
  std::array<uint8_t, kWidth * kHeight> colours{};
  std::array<uint32_t, 16> palette{};  // 0xRRGGBB
};

// The display adapter with its monitor and its video BIOS: it answers its ports, INT 10h, and renders what the
// monitor would show from display memory and its registers.
class Display : public Device {
 public:
  // INT 10h.
  virtual void VideoBios(Registers& registers) = 0;

  // False while the monitor shows a text mode as the BIOS set it, where the program's console lines belong;
  // true once the program has made something else of it (its picture).
  virtual bool ShowsPicture() const = 0;
  // Draws `lines` of the picture (cut at its height) into a raster that has the picture's size and leaves its
  // other lines as they are; a raster of another size is made the picture's size and drawn whole.
  virtual void Render(Raster& raster, Lines lines) const = 0;
  void Render(Raster& raster) const { Render(raster, kEveryLine); }
  // The picture as 160 by 100 colours; only meaningful while ShowsPicture.
  virtual void RenderGrid(PictureGrid& grid) const = 0;
  // A count that moves on whenever the picture may have changed: at a write to a register it depends on, at a
  // change of display memory since the last call, at a turn of the blinking. The same count as at an earlier
  // call means the same picture as then, so a host need not render a frame to find out that nothing changed.
  virtual uint64_t PictureChanges() = 0;
  // The lines of the raster where the picture at the last call of PictureChanges may differ from the picture at
  // the count `since`: runs top to bottom, apart from each other; none when `since` is the last count. The
  // display tells them only across its last step, when nothing but display memory changed in it (`since` is
  // the count of the call before the last); for any other count it answers kEveryLine. A host that renders
  // these lines into the raster it has of `since`, before the program runs on, has the whole picture.
  virtual std::vector<Lines> ChangedLines(uint64_t since) const = 0;
  // Frames a second of the adapter's own timing.
  virtual double RefreshRate() const = 0;
};

// The adapter of a machine profile, drawing on `memory`.
std::unique_ptr<Display> MakeDisplay(Profile profile, const Clock& clock, DisplayMemory memory);

}  // namespace pc

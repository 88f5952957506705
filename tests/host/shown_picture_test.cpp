#include "host/shown_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {

// A display of the test's: the picture is what the test puts in it, and every change tells of the lines it
// touched. It renders only the lines it is asked for, so that a picture taken from too few of them shows it.
class PictureDisplay : public pc::Display {
 public:
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t, uint8_t) override {}
  void VideoBios(pc::Registers&) override {}
  bool ShowsPicture() const override { return true; }
  void Render(pc::Raster& raster, pc::Lines lines) const override {
    if (raster.width != picture.width || raster.height != picture.height) {
      raster = {picture.width, picture.height, std::vector<uint32_t>(picture.pixels.size())};
      lines = pc::kEveryLine;
    }
    const auto end = std::min<ptrdiff_t>(lines.end, picture.height) * picture.width;
    std::copy(picture.pixels.begin() + ptrdiff_t{lines.first} * picture.width, picture.pixels.begin() + end,
              raster.pixels.begin() + ptrdiff_t{lines.first} * picture.width);
  }
  void RenderGrid(pc::PictureGrid&) const override {}
  uint64_t PictureChanges() override { return changes.size(); }
  std::vector<pc::Lines> ChangedLines(uint64_t since) const override {
    return std::vector<pc::Lines>(changes.begin() + ptrdiff_t(since), changes.end());
  }
  double RefreshRate() const override { return 60.0; }

  void Set(int x, int y, uint32_t colour) {
    picture.pixels[size_t(y) * picture.width + size_t(x)] = colour;
    changes.push_back({uint16_t(y), uint16_t(y + 1)});
  }
  // A picture of another size, all of it new.
  void Resize(int width, int height) {
    picture = {uint16_t(width), uint16_t(height), std::vector<uint32_t>(size_t(width) * size_t(height), kBlue)};
    changes.push_back(pc::kEveryLine);
  }

  static constexpr uint32_t kBlue = 0x0000AA;
  pc::Raster picture{640, 200, std::vector<uint32_t>(640 * 200, kBlue)};
  std::vector<pc::Lines> changes;  // the lines of each change, in order
};

std::vector<Box> Changed(const ShownPicture& picture) { return {picture.changed().begin(), picture.changed().end()}; }

TEST(ShownPicture, OnlyTheAreasThatChangedSinceTheLastDrawingAreToBeDrawnAgain) {
  PictureDisplay display;
  ShownPicture picture(display);
  EXPECT_TRUE(picture.Empty());
  picture.Take();
  ASSERT_FALSE(picture.Empty());
  EXPECT_EQ(Changed(picture), (std::vector<Box>{{0, 0, 640, 200}})) << "the first picture is new everywhere";
  picture.Drawn();
  picture.Take();
  EXPECT_TRUE(picture.changed().empty()) << "nothing has changed";

  display.Set(20, 5, 0xFFFF55);
  display.Set(40, 5, PictureDisplay::kBlue);  // set to what it was: nothing to draw there
  display.Set(300, 199, 0xFFFF55);
  picture.Take();
  // Tiles cut at the lines that changed.
  EXPECT_EQ(Changed(picture), (std::vector<Box>{{16, 5, 8, 1}, {296, 199, 8, 1}}));
  EXPECT_EQ(picture.shown().pixels, display.picture.pixels);
  // Changes that were not drawn yet add up.
  display.Set(20, 5, PictureDisplay::kBlue);
  picture.Take();
  EXPECT_EQ(Changed(picture), (std::vector<Box>{{16, 5, 8, 1}, {296, 199, 8, 1}, {16, 5, 8, 1}}));
  picture.Drawn();

  // A picture of another size is new everywhere, whatever lines the display tells of.
  display.Resize(320, 200);
  display.Set(0, 0, 0xFFFFFF);
  picture.Take();
  EXPECT_EQ(Changed(picture), (std::vector<Box>{{0, 0, 320, 200}}));
  EXPECT_EQ(picture.shown().pixels, display.picture.pixels);
  picture.Drawn();

  picture.Forget();
  picture.Take();
  EXPECT_EQ(Changed(picture), (std::vector<Box>{{0, 0, 320, 200}})) << "nothing shown is known to be there";
}

// The note of a pause over a VGA text screen's 400 lines: a row is 16 lines, so the note's characters are the ROM
// font's 16 lines tall.
TEST(ShownPicture, ANoteOverThePictureStaysUntilTheDisplayIsLookedAtAgain) {
  PictureDisplay display;
  display.Resize(640, 400);
  ShownPicture picture(display);
  picture.Take();
  picture.Drawn();
  picture.Note(" PAUSED ", 12);
  const Box note{288, 192, 64, 16};
  EXPECT_EQ(Changed(picture), std::vector<Box>{note});
  const auto at = [&](int x, int y) { return picture.shown().pixels[size_t(y) * 640 + size_t(x)]; };
  EXPECT_EQ(at(note.x, note.y), 0xAAAAAAu) << "the light grey of the blank before the word";
  EXPECT_EQ(at(note.x - 1, note.y), PictureDisplay::kBlue);
  EXPECT_EQ(at(note.x + 63, note.y + 15), 0xAAAAAAu);
  EXPECT_EQ(at(note.x + 64, note.y + 15), PictureDisplay::kBlue);
  const auto inked = std::count(picture.shown().pixels.begin(), picture.shown().pixels.end(), 0x000000u);
  EXPECT_GT(inked, 6 * 16) << "the word, in dark characters";
  picture.Drawn();

  picture.Take();
  EXPECT_TRUE(picture.changed().empty()) << "the display has not changed: the note stays";
  picture.LookAgain();
  picture.Take();
  EXPECT_EQ(Changed(picture), (std::vector<Box>{{288, 192, 64, 16}})) << "the note goes";
  EXPECT_EQ(picture.shown().pixels, display.picture.pixels);
}

// Over the 200 lines of the CGA and the Tandy, the 300 of the EGA's careful set-up, the 350 of its own and the
// 400 of the VGA, and over the VGA's text screen of 720 dots.
TEST(ShownPicture, TheNoteOfAPauseIsInTheMiddleOfThePicture) {
  for (const auto& [width, height] : {std::pair{640, 200}, std::pair{640, 300}, std::pair{640, 350},
                                      std::pair{640, 400}, std::pair{720, 400}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    PictureDisplay display;
    display.Resize(width, height);
    ShownPicture picture(display);
    picture.Take();
    picture.Drawn();
    picture.Note(" PAUSED ", 12);
    ASSERT_EQ(picture.changed().size(), 1u);
    const Box note = picture.changed()[0];
    EXPECT_EQ(2 * note.x + note.width, width);
    EXPECT_EQ(2 * note.y + note.height, height);
  }
}

TEST(ShownPicture, ANoteIsCutAtTheEdgesOfAPictureTooSmallForIt) {
  struct Case {
    int width;
    int height;
    int row;
    Box area;
  };
  for (const Case& c : std::vector<Case>{
           {640, 200, 24, {288, 192, 64, 8}},  // the last row of a CGA text screen
           {640, 200, 40, {288, 192, 64, 8}},  // a row beyond the screen: on the last lines
           {40, 6, 12, {0, 0, 40, 6}},         // narrower than the note, and not as tall as its characters
       }) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " row " << c.row);
    PictureDisplay display;
    display.Resize(c.width, c.height);
    ShownPicture picture(display);
    picture.Take();
    picture.Drawn();
    picture.Note(" PAUSED ", c.row);
    EXPECT_EQ(Changed(picture), std::vector<Box>{c.area});
    EXPECT_EQ(picture.shown().pixels.size(), size_t(c.width) * size_t(c.height));
  }
}

}  // namespace
}  // namespace host

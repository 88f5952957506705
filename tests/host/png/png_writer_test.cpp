/*
 * Checks PNG files by reading them back with libpng, and the numbered names that screenshots get.
 * WritePng saves one raster under a given path and returns an empty string or the reason it could
 * not. SaveNewPngs finds one free number for a group of pictures and returns their paths or an
 * error. Neither may leave a file behind on failure. Pixels are 0xRRGGBB values row by row, an
 * order that Gradient and ReadPng share.
 */
#include "host/png/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "support/scratch_dir.h"

namespace host {
namespace {

// Red follows x, green follows y and blue both, so swapped channels, rows or columns change the
// picture. The dot at x 3, y 2 has red 21, green 26 and blue 1: 0x151A01.
pc::Raster Gradient(uint16_t width, uint16_t height) {
  pc::Raster raster{width, height, {}};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x)
      raster.pixels.push_back((x * 7 % 256) << 16 | (y * 13 % 256) << 8 | (x ^ y) % 256);
  }
  return raster;
}

// The PNG at `path` read back into a raster, with libpng.
std::optional<pc::Raster> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  // libpng's simplified interface wants the version set and the rest of the structure zero before
  // the first call.
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // Belongs between the two calls: the first fills in the format of the file, and changing it asks
  // the second to convert to three bytes a dot. PNG_IMAGE_SIZE depends on the format, so the
  // buffer is sized only afterwards.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows without padding, which the loop below relies on when it steps by
  // 3.
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return std::nullopt;
  pc::Raster raster{uint16_t(image.width), uint16_t(image.height), {}};
  for (size_t at = 0; at < rgb.size(); at += 3) {
    raster.pixels.push_back(uint32_t(rgb[at]) << 16 | uint32_t(rgb[at + 1]) << 8 | rgb[at + 2]);
  }
  return raster;
}

TEST(PngWriter, TheFileHoldsTheRasterDotForDot) {
  const test::ScratchDir dir;
  for (const pc::Raster& raster : {Gradient(640, 200), Gradient(720, 350), Gradient(1, 1)}) {
    // One path for all three rasters, so each later picture has to replace the one before it.
    const std::filesystem::path path = dir.Path() / "shot.png";
    ASSERT_EQ(WritePng(path, raster), "");
    const auto read = ReadPng(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, raster.width);
    EXPECT_EQ(read->height, raster.height);
    EXPECT_TRUE(read->pixels == raster.pixels) << raster.width << "x" << raster.height;
  }
}

TEST(PngWriter, WhatCannotBeSavedSaysWhyAndLeavesNoFile) {
  const test::ScratchDir dir;
  EXPECT_NE(WritePng(dir.Path() / "missing" / "shot.png", Gradient(4, 4)), "");
  EXPECT_NE(WritePng(dir.Path() / "empty.png", pc::Raster{}), "");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "empty.png"));
  pc::Raster torn = Gradient(8, 8);
  // The raster still claims 8 by 8, or 64 dots, but holds 10. It must be refused before anything
  // reads past the end.
  torn.pixels.resize(10);
  EXPECT_NE(WritePng(dir.Path() / "torn.png", torn), "");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "torn.png"));
}

// One picture at a time, and two that take one number.
TEST(PngWriter, NumberedScreenshotsNeverOverwriteAFile) {
  const test::ScratchDir dir;
  dir.Write("ZUBA0001.PNG", "a player's own file");
  dir.Write("zuba0003.png", "another");
  dir.Write("ZUBA0004-SHOWN.PNG", "one of a pair");
  const pc::Raster small = Gradient(16, 8);
  const pc::Raster large = Gradient(32, 24);
  const std::array one{NumberedPicture{"", small}};
  const SavedPngs second = SaveNewPngs(dir.Path(), "ZUBA", one);
  ASSERT_EQ(second.error, "");
  EXPECT_EQ(second.paths, std::vector{dir.Path() / "ZUBA0002.PNG"});
  EXPECT_EQ(dir.Read("ZUBA0001.PNG"), "a player's own file");
  EXPECT_EQ(ReadPng(second.paths[0])->width, 16);

  // zuba0003.png is the same name to DOS, and a pair takes a number only where both of its names are free.
  const std::array two{NumberedPicture{"", small}, NumberedPicture{"-shown", large}};
  // Prefix and suffix are given in small letters here, and the names still come out in capitals.
  // Numbers 1 and 2 are taken by the player's file and the first save, 3 and 4 by the files
  // written above, which leaves 5.
  const SavedPngs pair = SaveNewPngs(dir.Path(), "zuba", two);
  ASSERT_EQ(pair.error, "");
  EXPECT_EQ(pair.paths, (std::vector{dir.Path() / "ZUBA0005.PNG", dir.Path() / "ZUBA0005-SHOWN.PNG"}));
  EXPECT_EQ(dir.Read("zuba0003.png"), "another");
  EXPECT_EQ(dir.Read("ZUBA0004-SHOWN.PNG"), "one of a pair");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ZUBA0004.PNG"));
  // The paths come in the order of the pictures given: the small one first, then the large.
  EXPECT_EQ(ReadPng(pair.paths[0])->width, 16);
  EXPECT_EQ(ReadPng(pair.paths[1])->width, 32);
}

TEST(PngWriter, AScreenshotThatCannotBeSavedSaysWhyAndLeavesNoFile) {
  const test::ScratchDir dir;
  const pc::Raster picture = Gradient(2, 2);
  // No width, no height and no dots: a picture that cannot be written.
  const pc::Raster none;
  const SavedPngs nowhere = SaveNewPngs(dir.Path() / "gone", "ZUBA", std::array{NumberedPicture{"", picture}});
  EXPECT_TRUE(nowhere.paths.empty());
  EXPECT_NE(nowhere.error, "");
  // The second of a pair fails: the first goes too.
  const SavedPngs nothing =
      SaveNewPngs(dir.Path(), "ZUBA", std::array{NumberedPicture{"", picture}, NumberedPicture{"-SHOWN", none}});
  EXPECT_TRUE(nothing.paths.empty());
  EXPECT_NE(nothing.error, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
}  // namespace host

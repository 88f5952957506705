#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A picture drawn by the rules that the game draws its own with, so that the art can be seen, and measured, as
// the player will see it: images from their odd or even form by the parity of x, glyphs that lose their eighth
// column at an odd x, texts with colour escapes. It may be larger than the game's 160 by 100 pixels.

namespace datac {

class Screen {
 public:
  Screen(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), 0) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint8_t At(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
  void PutPixel(int x, int y, uint8_t colour);
  void FillBox(int x1, int y1, int x2, int y2, uint8_t colour);
  void FrameBox(int x1, int y1, int x2, int y2, uint8_t colour);

  // Record `number` of an array of TileImage (3 pixels) or SpriteImage (5 pixels) records; bytes past the end of
  // the array draw nothing.
  void DrawTile(int x, int y, std::string_view images, int number) { DrawImage(x, y, images, number, 3); }
  void DrawSprite(int x, int y, std::string_view images, int number) { DrawImage(x, y, images, number, 5); }

  // The font is FONTS.FNT as it is in the file; the pen runs in 8 bits as the game's does.
  void DrawGlyph(int x, int y, uint8_t character, uint8_t colour, std::string_view font);
  void DrawText(int x, int y, std::string_view text, uint8_t colour, std::string_view font);
  void DrawTextCentred(int x, int y, std::string_view text, uint8_t colour, std::string_view font);
  void DrawNumberPadded(int x, int y, int32_t value, uint8_t colour, std::string_view font);

 private:
  void DrawImage(int x, int y, std::string_view images, int number, int pixels);
  // One byte of two pixels, as the game writes it: (old AND mask) OR colour.
  void Apply(int x, int y, uint8_t colour, uint8_t mask);

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;  // one colour a pixel
};

// The width of a text as the game measures it, with its colour escapes and no more than 40 characters.
uint16_t TextWidth(std::string_view text, std::string_view font);

}  // namespace datac

#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// A terminal screen as far as the terminal host drives one: cursor positioning, colours (kept as the SGR
// parameters that chose them), clearing, the alternate screen, the cursor's visibility and synchronized
// updates. Tests feed it what the host wrote and look at the cells, as a person would look at the screen.
class TerminalScreen {
 public:
  struct Cell {
    std::string glyph = " ";
    std::string foreground;  // "" for the terminal's default
    std::string background;
    bool operator==(const Cell&) const = default;
  };

  TerminalScreen(int columns, int rows) : columns_(columns), rows_(rows), cells_(size_t(columns) * size_t(rows)) {}

  void Feed(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
      const char c = bytes[at];
      if (c == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        size_t end = at + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end == bytes.size()) return;
        Control(bytes.substr(at + 2, end - at - 2), bytes[end]);
        at = end + 1;
      } else if (c == '\r') {
        column_ = 0;
        ++at;
      } else if (c == '\n') {
        row_ = std::min(row_ + 1, rows_ - 1);
        ++at;
      } else {
        const auto lead = static_cast<unsigned char>(c);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        Put(std::string(bytes.substr(at, length)));
        at += length;
      }
    }
  }

  const Cell& At(int row, int column) const { return cells_[size_t(row) * size_t(columns_) + size_t(column)]; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // The characters of a row, for reading what the screen says.
  std::string Text(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) text += At(row, column).glyph;
    return text;
  }

  bool alternate = false;
  bool cursorHidden = false;
  bool inUpdate = false;  // between the start and the end of a synchronized update
  bool scrolled = false;  // something was written past the bottom right corner
  int clears = 0;

 private:
  void Put(std::string glyph) {
    if (column_ >= columns_) {
      column_ = 0;
      if (row_ == rows_ - 1) {
        scrolled = true;
      } else {
        ++row_;
      }
    }
    cells_[size_t(row_) * size_t(columns_) + size_t(column_)] = {std::move(glyph), foreground_, background_};
    ++column_;
  }

  static std::vector<std::string> Split(std::string_view parameters) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
      const size_t semicolon = parameters.find(';', start);
      parts.emplace_back(parameters.substr(start, semicolon - start));
      if (semicolon == std::string_view::npos) return parts;
      start = semicolon + 1;
    }
  }

  void Control(std::string_view parameters, char final) {
    if (final == 'H') {
      const std::vector<std::string> parts = Split(parameters);
      row_ = parts[0].empty() ? 0 : std::stoi(parts[0]) - 1;
      column_ = parts.size() < 2 || parts[1].empty() ? 0 : std::stoi(parts[1]) - 1;
    } else if (final == 'J' && parameters == "2") {
      for (Cell& cell : cells_) cell = {" ", "", background_};
      ++clears;
    } else if (final == 'm') {
      Colours(Split(parameters));
    } else if ((final == 'h' || final == 'l') && parameters.starts_with('?')) {
      const bool set = final == 'h';
      if (parameters == "?1049") alternate = set;
      if (parameters == "?25") cursorHidden = !set;
      if (parameters == "?2026") inUpdate = set;
    }
  }

  void Colours(const std::vector<std::string>& parts) {
    for (size_t at = 0; at < parts.size(); ++at) {
      const int code = parts[at].empty() ? 0 : std::stoi(parts[at]);
      if (code == 0) {
        foreground_.clear();
        background_.clear();
      } else if (code == 38 || code == 48) {
        const size_t count = parts[at + 1] == "5" ? 2 : 4;
        std::string colour = parts[at];
        for (size_t more = 1; more <= count; ++more) colour += ";" + parts[at + more];
        (code == 38 ? foreground_ : background_) = colour;
        at += count;
      } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
        foreground_ = parts[at];
      } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
        background_ = parts[at];
      }
    }
  }

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  int row_ = 0;
  int column_ = 0;
  std::string foreground_;
  std::string background_;
};

}  // namespace test

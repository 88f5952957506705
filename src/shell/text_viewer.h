#pragma once

#include <string_view>

// The console texts of TEXTS.TDT: a section runs from a line "@name" to a line "@end", and a line "****" in
// it waits for a key.

inline constexpr size_t TEXT_LINE_MAX = 80;

// Copies section `name` (cut to 20 characters, looked up in lower case) to standard output; a missing section
// shows nothing.
void ShowText(std::string_view name);

#include "host/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/key_codes.h"

namespace host {
namespace {

TEST(WebKeys, TheBrowsersNamesOfKeysAreTheGamesBiosWords) {
  struct Case {
    std::string key;
    std::optional<uint16_t> bios;
  };
  for (const Case& c : std::vector<Case>{
           {"Enter", keys::kEnter},
           {"Escape", keys::kEscape},
           {"Backspace", keys::kBackspace},
           {"ArrowUp", keys::kUp},
           {"ArrowLeft", keys::kLeft},
           {"PageDown", keys::kPageDown},
           {"Delete", keys::kDelete},
           {"F1", keys::Function(1)},
           {"F10", keys::Function(10)},
           // What a key types, as the keyboard's layout has it.
           {"z", keys::Typing('z')},
           {"Z", keys::Typing('Z')},
           {"8", keys::Typing('8')},
           {" ", keys::kSpace},
           // The page's own keys, and those the game has no word for.
           {"F11", std::nullopt},
           {"F12", std::nullopt},
           {"Pause", std::nullopt},
           {"Tab", std::nullopt},
           {"Shift", std::nullopt},
           {"Dead", std::nullopt},
           {"\xC3\xA9", std::nullopt},  // é, beyond ASCII
           {"", std::nullopt},
       }) {
    EXPECT_EQ(BiosKeyOfWebKey(c.key), c.bios) << c.key;
  }
}

}  // namespace
}  // namespace host

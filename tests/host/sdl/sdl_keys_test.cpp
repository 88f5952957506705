/*
 * Checks how SDL's key presses and text are shared out between the game and the window. DosKeyOf
 * gives the game's key word for a press that types no text, WindowKeyOf names the action that the
 * window keeps for itself, and TypedKeys turns a piece of text input into key words. Whatever a
 * translation leaves alone comes back as nullopt, WindowKey::none or an empty list. The tests
 * compare plain values in tables and need no window.
 */
#include "host/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include "host/key_codes.h"

namespace host {
namespace {

// Num Lock decides about the keypad's digits but not about its Enter, which gives kEnter with
// KMOD_NUM set too. Ctrl with Down still gives the plain kDown. Function keys count up from F1 at
// 0x3B, so F5 is 0x3B + 4 = 0x3F and F10 is 0x3B + 9 = 0x44.
TEST(SdlKeys, KeysThatTypeNoTextAreTranslatedToBiosWords) {
  struct Case {
    SDL_Keycode key;
    uint16_t modifiers;
    std::optional<uint16_t> dos;
  };
  for (const Case& c : std::vector<Case>{
           {SDLK_RETURN, KMOD_NONE, keys::kEnter},
           {SDLK_KP_ENTER, KMOD_NUM, keys::kEnter},
           {SDLK_ESCAPE, KMOD_NONE, keys::kEscape},
           {SDLK_BACKSPACE, KMOD_NONE, keys::kBackspace},
           {SDLK_UP, KMOD_NONE, keys::kUp},
           {SDLK_DOWN, KMOD_LCTRL, keys::kDown},
           {SDLK_LEFT, KMOD_NONE, keys::kLeft},
           {SDLK_RIGHT, KMOD_NONE, keys::kRight},
           {SDLK_HOME, KMOD_NONE, keys::kHome},
           {SDLK_END, KMOD_NONE, keys::kEnd},
           {SDLK_PAGEUP, KMOD_NONE, keys::kPageUp},
           {SDLK_PAGEDOWN, KMOD_NONE, keys::kPageDown},
           {SDLK_INSERT, KMOD_NONE, keys::kInsert},
           {SDLK_DELETE, KMOD_NONE, keys::kDelete},
           {SDLK_F1, KMOD_NONE, keys::Extended(0x3B)},
           {SDLK_F5, KMOD_NONE, keys::Extended(0x3F)},
           {SDLK_F10, KMOD_NONE, keys::Extended(0x44)},
           // The keypad steers while Num Lock is off; with it on, its digits come as text.
           {SDLK_KP_8, KMOD_NONE, keys::kUp},
           {SDLK_KP_2, KMOD_NONE, keys::kDown},
           {SDLK_KP_4, KMOD_NONE, keys::kLeft},
           {SDLK_KP_6, KMOD_NONE, keys::kRight},
           {SDLK_KP_0, KMOD_NONE, keys::kInsert},
           {SDLK_KP_PERIOD, KMOD_NONE, keys::kDelete},
           {SDLK_KP_8, KMOD_NUM, std::nullopt},
           // Keys that type are the text input's; keys the game has no byte for give none.
           {SDLK_a, KMOD_NONE, std::nullopt},
           {SDLK_SPACE, KMOD_NONE, std::nullopt},
           {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
           {SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
           {SDLK_PRINTSCREEN, KMOD_NONE, std::nullopt},
           // TAB is the window's: it pauses.
           {SDLK_TAB, KMOD_NONE, std::nullopt},
       }) {
    EXPECT_EQ(DosKeyOf(c.key, c.modifiers), c.dos) << SDL_GetKeyName(c.key);
  }
}

// Enter hangs on its modifiers: either Alt makes it the full screen key, while plain or with Ctrl
// the window leaves it alone.
TEST(SdlKeys, FullScreenScreenshotAndPauseKeysAreTheWindowsOwn) {
  struct Case {
    SDL_Keycode key;
    uint16_t modifiers;
    WindowKey windowKey;
  };
  for (const Case& c : std::vector<Case>{
           {SDLK_F11, KMOD_NONE, WindowKey::fullscreen},
           {SDLK_RETURN, KMOD_LALT, WindowKey::fullscreen},
           {SDLK_RETURN, KMOD_RALT, WindowKey::fullscreen},
           {SDLK_KP_ENTER, KMOD_LALT, WindowKey::fullscreen},
           {SDLK_F12, KMOD_NONE, WindowKey::screenshot},
           {SDLK_PAUSE, KMOD_NONE, WindowKey::pause},
           {SDLK_PAUSE, KMOD_LCTRL, WindowKey::pause},
           // TAB for the keyboards without a Pause key, with Shift or Ctrl too; Alt+TAB is the desktop's.
           {SDLK_TAB, KMOD_NONE, WindowKey::pause},
           {SDLK_TAB, KMOD_LSHIFT, WindowKey::pause},
           {SDLK_TAB, KMOD_RCTRL, WindowKey::pause},
           {SDLK_TAB, KMOD_LALT, WindowKey::none},
           {SDLK_RETURN, KMOD_NONE, WindowKey::none},
           {SDLK_RETURN, KMOD_LCTRL, WindowKey::none},
           {SDLK_F10, KMOD_NONE, WindowKey::none},
           {SDLK_p, KMOD_NONE, WindowKey::none},  // the initials take letters
           {SDLK_SPACE, KMOD_NONE, WindowKey::none},
       }) {
    EXPECT_EQ(WindowKeyOf(c.key, c.modifiers), c.windowKey) << SDL_GetKeyName(c.key) << " with " << c.modifiers;
  }
}

TEST(SdlKeys, TextInputTypesAsciiOnly) {
  EXPECT_EQ(TypedKeys("a"), std::vector<uint16_t>{'a'});
  // The parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(TypedKeys("Q "), (std::vector<uint16_t>{'Q', keys::kSpace}));
  // The first two bytes are one accented letter in UTF-8. Both have to go, since a byte passed on
  // alone would type a wrong character, and the '!' behind them must survive.
  EXPECT_EQ(TypedKeys("\xc3\xa9!"), std::vector<uint16_t>{'!'});
  EXPECT_EQ(TypedKeys(""), std::vector<uint16_t>{});
}

}  // namespace
}  // namespace host

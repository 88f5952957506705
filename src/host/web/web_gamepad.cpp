/*
 * Polls the page's gamepad and reports a change only when the state differs from the last one
 * kept.
 */
#include "host/web/web_gamepad.h"

#include <array>

#include "host/web/page.h"

namespace host {

bool WebGamepad::Pump() {
  std::array<double, 4> axes{};
  std::array<int, 4> buttons{};
  pc::Sticks now;
  if (zuba_page_gamepad(axes.data(), buttons.data()) != 0) {
    for (size_t axis = 0; axis < axes.size(); ++axis) now.axes[axis] = axes[axis];
    for (size_t button = 0; button < buttons.size(); ++button) now.buttons[button] = buttons[button] != 0;
  }
  // Without a pad `now` keeps its initial state, so losing a pad in use counts as a change.
  if (now == sticks_) return false;
  sticks_ = now;
  return true;
}

}  // namespace host

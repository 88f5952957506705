#pragma once

#include <string_view>

#include "host/failure_report.h"

namespace host {

// The window system's message box, through SDL: an error's, with a button to close it. SDL shows one without a
// window of the program's and before or after its video runs, which the failures before the window opens need.
class SdlMessageBox final : public MessageBox {
 public:
  void Show(std::string_view title, std::string_view text) override;
};

}  // namespace host

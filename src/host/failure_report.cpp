#include "host/failure_report.h"

#include "host/user_text.h"

namespace host {
namespace {

// A message box of the window system does not break its lines itself: a long one would make it wider than the
// screen.
constexpr size_t kBoxColumns = 80;

// `text` with every line longer than kBoxColumns broken at its last blank before then; a word longer than that is
// left whole.
std::string Broken(std::string_view text) {
  std::string broken;
  for (const std::string_view whole : Lines(text, "")) {
    std::string_view line = whole;
    while (line.size() > kBoxColumns) {
      const size_t blank = line.rfind(' ', kBoxColumns);
      if (blank == std::string_view::npos || blank == 0) break;
      broken += std::string(line.substr(0, blank)) + "\n";
      line.remove_prefix(blank + 1);
    }
    broken += std::string(line) + "\n";
  }
  broken.pop_back();
  return broken;
}

}  // namespace

FailureReport::FailureReport(std::string_view program, MessageBox* box, bool errorIsTerminal)
    : program_(program), box_(box), errorIsTerminal_(errorIsTerminal) {}

FailureReport::~FailureReport() {
  if (box_ != nullptr && !errorIsTerminal_ && !told_.empty()) box_->Show(program_, Broken(told_));
}

void FailureReport::Tell(std::string_view message) {
  TellUser(program_, message);
  Keep(program_ + ": " + std::string(message));
}

void FailureReport::Keep(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) return;
  if (!told_.empty()) told_ += '\n';
  told_ += line;
}

}  // namespace host

#include "host/failure_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

// A message box of the test's own, which keeps what it is asked to show.
class KeptBox final : public MessageBox {
 public:
  void Show(std::string_view title, std::string_view text) override {
    shown.push_back(std::string(title) + "|" + std::string(text));
  }
  std::vector<std::string> shown;
};

// Standard error has every line as it comes; the box, asked only where standard error is no terminal, has them
// all at the end, and is not asked when nothing was told.
TEST(FailureReport, TheBoxIsAskedForExactlyWhenStandardErrorIsNoTerminalAndSomethingWasTold) {
  struct Case {
    bool errorIsTerminal;
    bool told;
    std::vector<std::string> shown;
  };
  // The long line is broken for the box, between its words.
  const std::string line = "MAP.DAT in /home/ann/.local/share/zuba holds 100 bytes, fewer than the game reads from it: "
                           "it is damaged, or not this game's; put the game's own MAP.DAT there";
  const std::string boxed = "Runtime error 100 at 9647:0023.\nzuba: MAP.DAT in /home/ann/.local/share/zuba holds 100 "
                            "bytes, fewer than the\ngame reads from it: it is damaged, or not this game's; put the "
                            "game's own\nMAP.DAT there";
  for (const Case& c : {Case{false, true, {"zuba|" + boxed}}, Case{true, true, {}}, Case{false, false, {}}}) {
    SCOPED_TRACE(testing::Message() << "terminal " << c.errorIsTerminal << ", told " << c.told);
    KeptBox box;
    testing::internal::CaptureStderr();
    {
      FailureReport report("zuba", &box, c.errorIsTerminal);
      if (c.told) {
        report.Keep("Runtime error 100 at 9647:0023.\r\n");
        report.Tell(line);
      }
      EXPECT_EQ(box.shown, std::vector<std::string>{}) << "not before the end";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told ? "zuba: " + line + "\n" : "") << "a line as it is";
    EXPECT_EQ(box.shown, c.shown);
  }
}

}  // namespace
}  // namespace host

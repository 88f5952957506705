#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/command_line.h"

namespace host {
namespace {

// The option that heads each tagged paragraph (.TP) of the manual page's section HOST OPTIONS, in roff's
// escapes: ".BI \-\-heap= bytes" heads --heap.
std::vector<std::string> OptionsInManualPage(std::istream& page) {
  std::vector<std::string> names;
  bool hostOptions = false;
  bool tag = false;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH ")) {
      hostOptions = line == ".SH HOST OPTIONS";
    } else if (tag) {
      const size_t start = line.find(' ') + 1;
      std::string name = line.substr(start, line.find_first_of("= ", start) - start);
      for (size_t at = name.find("\\-"); at != std::string::npos; at = name.find("\\-", at + 1)) name.erase(at, 1);
      names.push_back(name);
    }
    tag = hostOptions && line == ".TP";
  }
  return names;
}

TEST(ManualPage, NamesTheOptionsOfHelpInTheSameOrder) {
  std::ifstream page(std::filesystem::path(ZUBA_README).parent_path() / "packaging/zuba.6");
  ASSERT_TRUE(page);
  const std::vector<std::string_view> table = HostOptionNames();
  EXPECT_EQ(OptionsInManualPage(page), std::vector<std::string>(table.begin(), table.end()));
}

}  // namespace
}  // namespace host

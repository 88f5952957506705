#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "support/program_run.h"

extern char** environ;

namespace test {
namespace {

// zuba run headless with `arguments`, its standard input from /dev/null and its output and errors into files of
// `dir`, but for the standard stream `closed`, which it gets closed (as with `>&-`). Answers its exit code.
int RunWithClosed(std::optional<int> closed, const std::vector<std::string>& arguments, const ScratchDir& dir) {
  std::vector<std::string> argv{kZuba, "--video=none"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (std::string& argument : argv) args.push_back(argument.data());
  args.push_back(nullptr);
  const std::string out = (dir.Path() / "out").string();
  const std::string err = (dir.Path() / "err").string();
  posix_spawn_file_actions_t streams;
  posix_spawn_file_actions_init(&streams);
  posix_spawn_file_actions_addopen(&streams, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&streams, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&streams, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (closed) posix_spawn_file_actions_addclose(&streams, *closed);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &streams, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&streams);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HostStreams, AClosedStandardStreamTakesNothingThatTheProgramOpens) {
  // A short game with a trace, and a screenshot that cannot be saved (a folder has its name), so that the host
  // has something to say on standard error.
  const auto arguments = [](const GameDir& game) {
    std::filesystem::create_directory(game.Path() / "shot.png");
    return std::vector<std::string>{game.DirOption(), "--keys=@500 ENTER", "--quit-after=8000",
                                    "--trace=" + (game.Path() / "trace").string(),
                                    "--screenshot=1000:" + (game.Path() / "shot.png").string()};
  };
  const GameDir open;
  const int code = RunWithClosed(std::nullopt, arguments(open), open);
  const std::string trace = open.Read("trace");
  ASSERT_NE(trace.find("\"score\""), std::string::npos);
  ASSERT_NE(open.Read("err"), "");

  for (const int closed : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE(testing::Message() << "descriptor " << closed << " closed");
    const GameDir game;
    EXPECT_EQ(RunWithClosed(closed, arguments(game), game), code);
    EXPECT_EQ(game.Read("trace"), trace) << "nothing but the trace in the trace";
  }
}

}  // namespace
}  // namespace test

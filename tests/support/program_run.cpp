/*
 * Starts real programs as child processes for tests and collects their exit code and output.
 * StartedProgram spawns the child with its output sent to files, so a test can poll it with
 * WaitForOutput, send it a signal, and then call Wait for the result. A pid_ of -1 means there is
 * no child to deal with, either because the start failed or because Wait has reaped it. RunProgram
 * does the whole sequence in one call.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <chrono>
#include <string_view>
#include <thread>

extern char** environ;

namespace test {
namespace {

constexpr auto kLongestRun = std::chrono::minutes(1);

// The programs that the tests start never read the settings file of the user who runs the tests: their
// XDG_CONFIG_HOME is an empty folder of this process's own, unless a test sets one of its own.
class NoUserSettings final : public testing::Environment {
 public:
  void SetUp() override {
    folder_.emplace();
    // StartedProgram copies this process's environment for the child, so setting the variable here
    // reaches the programs started later.
    setenv("XDG_CONFIG_HOME", folder_->Path().c_str(), 1);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::optional<ScratchDir> folder_;
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object, so it must not be deleted here.
[[maybe_unused]] testing::Environment* const kNoUserSettings = testing::AddGlobalTestEnvironment(new NoUserSettings);

}  // namespace

GameDir::GameDir() {
  for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) CopyFrom(entry.path());
}

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& stdoutPath, const Unset& unset) {
  const std::string outPath = stdoutPath.empty() ? (capture_.Path() / "out").string() : stdoutPath;
  const std::string errPath = (capture_.Path() / "err").string();

  std::vector<std::string> argv{program, "--video=none"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // The pointers lead into the strings of argv, so they are taken once argv is complete; growing
  // it afterwards could move the strings.
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Files rather than pipes: the child never blocks on a full pipe, and its output can be read
  // while it runs.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The programs never see the desktop of whoever runs the tests: one that fails there would wait for its message
  // box to be closed.
  Unset dropping = unset;
  dropping.insert(dropping.end(), {"DISPLAY", "WAYLAND_DISPLAY"});
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text(*variable);
    const bool dropped = std::any_of(dropping.begin(), dropping.end(), [&](const std::string& name) {
      // The '=' must follow the name directly, so DISPLAY drops "DISPLAY=:0" but keeps
      // "DISPLAY_MODE=1".
      return text.starts_with(name) && text.size() > name.size() && text[name.size()] == '=';
    });
    if (!dropped) environment.push_back(*variable);
  }
  environment.push_back(nullptr);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, pointers.data(), environment.data()) != 0) {
    pid_ = -1;
    startError_ = "could not start " + program;
  }
  posix_spawn_file_actions_destroy(&actions);
}

bool StartedProgram::WaitForOutput(const std::string& text) const {
  const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Out().find(text) != std::string::npos) return true;
    // The output is read again once the child has ended, because it may have printed the text
    // between the first look and its exit.
    if (pid_ < 0 || Ended()) return Out().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool StartedProgram::Ended() const {
  siginfo_t info{};
  // WNOWAIT leaves the child unreaped, so Wait can still fetch its exit status. With WNOHANG,
  // si_pid stays 0 while the child runs; a failing call counts as ended.
  return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

StartedProgram::~StartedProgram() {
  // The guard matters because kill with -1 would signal every process the user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void StartedProgram::Signal(int number) const {
  if (pid_ > 0) kill(pid_, number);
}

ProgramResult StartedProgram::Wait() {
  ProgramResult result;
  if (pid_ < 0) {
    result.err = startError_;
    return result;
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // A child past the time limit is killed and reaped here; it did not exit by itself, so
      // exitCode keeps its initial value.
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Once reaped, the number may be reused by another process, so the destructor and Signal must
  // not use it again.
  pid_ = -1;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = Out();
  result.err = capture_.Read("err");
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const Unset& unset) {
  return StartedProgram(program, arguments, {}, unset).Wait();
}

}  // namespace test

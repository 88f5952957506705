#include "host/libretro/core_run.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/failure_report.h"

namespace host {

// Takes all the sound that the run makes, as a file would: the run's own steps hand it over.
class CoreRun::StepSound final : public SoundSink {
 public:
  explicit StepSound(std::vector<pc::StereoFrame>& made) : made_(made) {}
  void Write(std::span<const pc::StereoFrame> frames) override {
    made_.insert(made_.end(), frames.begin(), frames.end());
  }
  bool Playing() const override { return true; }

 private:
  std::vector<pc::StereoFrame>& made_;
};

// The machine's host: the session's poll, and no sleep, as the clock is fast.
class CoreRun::StepHost final : public Host {
 public:
  explicit StepHost(Session& session) : session_(session) {}
  void Poll() override { session_.Poll(); }
  void Sleep(std::chrono::microseconds) override {}

 private:
  Session& session_;
};

CoreRun::CoreRun(const Program& program, Options options, GameFolders folders, pc::ConsoleSink console)
    : options_(std::move(options)),
      fiber_([this, &program, folders = std::move(folders), console = std::move(console)]() mutable {
        Body(program, std::move(folders), std::move(console));
      }) {
  fiber_.Resume();
  Look();
}

CoreRun::~CoreRun() {
  if (Ended()) return;
  session_->Quit();
  fiber_.Resume();
}

void CoreRun::Body(const Program& program, GameFolders folders, pc::ConsoleSink console) {
  FailureReport report(program.name, nullptr, false);
  HostSide side{
      .sinks = {},
      .writePicture = {},
      .makeHost = [this](Session& session, SoundOutput& sound) -> std::unique_ptr<Host> {
        session_ = &session;
        output_ = &sound;
        machine_ = &session.machine();
        // The first poll point: the machine as it is switched on, before the program has done anything.
        WaitAt(0);
        return std::make_unique<StepHost>(session);
      },
      // The front end's process: its signals are its own.
      .takeSignals = false,
  };
  auto sink = std::make_unique<StepSound>(made_);
  stepSound_ = sink.get();
  side.sinks.push_back(std::move(sink));
  exitCode_ = RunGame(program, options_,
                      MachineOptionsFor(program, options_, folders, pc::ClockMode::fast, std::move(console), true),
                      std::move(side), report);
  machine_ = nullptr;
}

void CoreRun::WaitAt(uint64_t time) {
  machine_->At(time, [this] { fiber_.Suspend(); });
}

void CoreRun::Step(const FrameInput& input, bool look) {
  if (Ended()) {
    std::fill(sound_.begin(), sound_.end(), int16_t(0));
    return;
  }
  // Input reaches the program at the step's start, where the machine waits: at the same poll point as a script's
  // key at that time, in the same order.
  const uint64_t start = StepEnd(steps_);
  pc::Machine& machine = *machine_;
  for (const uint16_t key : input.keys) machine.At(start, [&machine, key] { machine.keyboard().Push(key); });
  if (input.sticks) machine.At(start, [&machine, sticks = *input.sticks] { machine.gamePort().Set(sticks); });
  ++steps_;
  WaitAt(StepEnd(steps_));
  fiber_.Resume();
  if (!Ended()) output_->TakeAll();
  // The program waited at the step's end, or a little after it, in the middle of a busy loop: the sound past
  // the end waits for the next step.
  sound_.assign(kFramesPerStep * 2, 0);
  const size_t handed = std::min(made_.size(), kFramesPerStep);
  for (size_t frame = 0; frame < handed; ++frame) {
    sound_[frame * 2] = int16_t(std::lrint(std::clamp(made_[frame].left, -1.0f, 1.0f) * 32767.0f));
    sound_[frame * 2 + 1] = int16_t(std::lrint(std::clamp(made_[frame].right, -1.0f, 1.0f) * 32767.0f));
  }
  made_.erase(made_.begin(), made_.begin() + ptrdiff_t(handed));
  if (look) Look();
}

void CoreRun::Look() {
  if (machine_ == nullptr) return;
  pc::Display& display = machine_->display();
  const uint64_t count = display.PictureChanges();
  if (looked_ && count == pictureCount_) return;
  // The lines changed since the last look, when the display still knows them; all of them else.
  const std::vector<pc::Lines> changed = looked_ ? display.ChangedLines(pictureCount_) : std::vector{pc::kEveryLine};
  for (const pc::Lines& lines : changed) display.Render(picture_, lines);
  pictureCount_ = count;
  looked_ = true;
}

}  // namespace host

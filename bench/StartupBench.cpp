// Start-up of a program linked to the platform library, beside /bin/true:
// spawning it and waiting for its end.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"

// The process environment, declared here and passed to each child so it starts with the same
// variables.
extern char** environ;

namespace {

// Each iteration spawns Program with only its own path as argument and waits for it to end, so the
// time covers start, run and exit. A failed spawn, or an exit that is abnormal or nonzero, skips
// the benchmark with an error and stops the loop.
void RunToEnd(benchmark::State& State, const std::string& Program) {
  for (auto _ : State) {
    char* Argv[] = {const_cast<char*>(Program.c_str()), nullptr};
    pid_t Child = 0;
    if (posix_spawn(&Child, Program.c_str(), nullptr, nullptr, Argv, environ) != 0) {
      State.SkipWithError(("cannot start " + Program).c_str());
      return;
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
      State.SkipWithError((Program + " failed").c_str());
      return;
    }
  }
}

void ProgramLinkedToPlatform(benchmark::State& State) {
  // The linked program is looked up in the folder of the running benchmark executable.
  RunToEnd(State, ExtractFilePath(ProgramFileName()) + "bench_linked_program");
}
BENCHMARK(ProgramLinkedToPlatform)->Unit(benchmark::kMillisecond);

void BinTrue(benchmark::State& State) { RunToEnd(State, "/bin/true"); }
BENCHMARK(BinTrue)->Unit(benchmark::kMillisecond);

}  // namespace

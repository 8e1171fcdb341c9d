// Peak resident memory of `toolkr-cli detail-tape convert` on 16 MiB and 1 GiB inputs: the
// conversion streams through fixed buffers, so its peak must not grow with the input (at most
// 32 MB). The program runs as a child process, measured by wait4's maximum resident set size;
// the input is a generated print stream written to a temporary folder (1 GiB of disk).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;

// toolkr-cli beside this benchmark in the build's bin folder.
fs::path cliProgram() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "toolkr-cli";
}

// `size` bytes of documents with every kind of control sequence the conversion handles.
void writeInput(const fs::path& path, std::uint64_t size) {
    const std::string document =
        "\x1B@KORVEN COMERCIO LTDA\nCNPJ 00.000.000/0001-91\r\n\x0E"
        "CUPOM FISCAL\x14\n001 PRODUTO 000123\x7F"
        "1 UN x 2,50\n\x1BW\x01TOTAL R$ 2,50\n\x1BW\x00\x80-----------------\n"
        "\x1B"
        "a0001234\n\x0F\x12\x18\x9D\x9E\x1B"
        "E\x01"
        "BR  MD5: 0123456789ABCDEF\n"s;  // a std::string literal: it holds zero bytes
    std::string block;
    while (block.size() < (1U << 20)) {
        block += document;
    }
    std::ofstream out(path, std::ios::binary);
    for (std::uint64_t written = 0; written < size;) {
        const auto count =
            static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), size - written));
        out.write(block.data(), count);
        written += static_cast<std::uint64_t>(count);
    }
}

struct ChildRun {
    int exitCode = -1;
    long peakResidentKb = 0;
    double seconds = 0;
};

ChildRun runChild(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    // The program's summary would mix with the benchmark's table.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakResidentKb = usage.ru_maxrss;
    return run;
}

void BM_ConvertPeakResident(benchmark::State& state) {
    const auto size = static_cast<std::uint64_t>(state.range(0)) << 20;
    const fs::path program = cliProgram();
    if (!fs::exists(program)) {
        state.SkipWithError("toolkr-cli is not built beside the benchmark");
        return;
    }
    std::array<char, 64> pattern{};
    std::snprintf(pattern.data(), pattern.size(), "%s", "/tmp/toolkr-convert-XXXXXX");
    const char* folder = ::mkdtemp(pattern.data());
    if (folder == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir(folder);
    const fs::path input = dir / "fita.bin";
    const fs::path output = dir / "fita.txt";
    writeInput(input, size);
    ChildRun run;
    for (auto _ : state) {
        run = runChild({program.string(), "detail-tape", "convert", input.string(), output.string(),
                        "--model", "KR-11"});
        state.SetIterationTime(run.seconds);
    }
    fs::remove_all(dir);
    if (run.exitCode != 0) {
        state.SkipWithError("toolkr-cli detail-tape convert failed");
        return;
    }
    state.counters["input_mib"] = static_cast<double>(state.range(0));
    state.counters["peak_resident_mb"] = static_cast<double>(run.peakResidentKb) * 1024.0 / 1e6;
    state.counters["input_mb_per_s"] = static_cast<double>(size) / 1e6 / run.seconds;
}
BENCHMARK(BM_ConvertPeakResident)
    ->Arg(16)
    ->Arg(1024)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

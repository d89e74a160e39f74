#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace hw::test {

struct RunResult {
    int status = -1;
    std::string output;  // standard error and output together
};

/// Runs the built runner with `args` through the shell (paths in `args` are quoted by the caller).
inline RunResult RunHollowick(const std::string& args) {
    const std::string command =
        std::string("'") + HW_HOLLOWICK_EXE + "' " + args + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

/// A fresh scratch folder for one test of this process.
inline std::string ScratchDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("hollowick-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace hw::test

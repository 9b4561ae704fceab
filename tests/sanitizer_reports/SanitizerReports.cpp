// Linked into every test program. Under AddressSanitizer no report may be lost to a test that
// captures stderr, its own (CaptureStderr) or a child's (a pipe it reads):
// - this program's reports go to a copy of the stderr it started with, which ctest shows;
// - its children's AddressSanitizer and leak reports go to files under the build folder named
//   after this program, and each one found fails the test that was running, with the report in
//   its output (a test program started by another, as a probe, reports to that one's files).
// A child's UBSan report still goes to the child's stderr (GCC's UBSan runtime ignores log_path
// beside ASan's), but it ends the child with status 1, which the test checks.
#include <gtest/gtest.h>

#include "tests/support/Sanitizers.h"

#if defined(TESS_ADDRESS_SANITIZER)

#include <sanitizer/common_interface_defs.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {
namespace sanitizer_reports {

namespace fs = std::filesystem;

// A copy of this program's stderr as it started, left out of its children.
void* stderrCopy() {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)));
}

// Each runtime gets a copy of its own: UBSan's first report points ASan's report file back at
// stderr, closing the descriptor it held.
void reportToStderrAsStarted() {
    __sanitizer_set_report_fd(stderrCopy());
    // UBSan is a runtime of its own, with its own report file; its setter is reached through its
    // library, since the plain call resolves to ASan's.
    if (void* ubsan = dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        using SetReportFd = void (*)(void*);
        if (void* set = dlsym(ubsan, "__sanitizer_set_report_fd")) reinterpret_cast<SetReportFd>(set)(stderrCopy());
        dlclose(ubsan);
    }
}

// Where ASan's reports go by the environment: "" for stderr.
std::string reportPathByEnvironment() {
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string text = options ? options : "";
    const auto at = text.rfind("log_path=");
    if (at == std::string::npos) return {};
    const auto start = at + std::strlen("log_path=");
    return text.substr(start, text.find_first_of(": ", start) - start);
}

void appendOption(const char* variable, const std::string& option) {
    const char* current = std::getenv(variable);
    const std::string options = current && *current ? std::string(current) + ":" + option : option;
    setenv(variable, options.c_str(), 1);
}

// The reports of this program's children: files named "<prefix>.<child's pid>" in the reports
// folder. Each one fails the test that was running when it was found.
class ChildReports {
public:
    ChildReports(fs::path folder, std::string prefix) : folder_(std::move(folder)), prefix_(std::move(prefix) + ".") {}

    void failOnNewReports() {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder_, error)) {
            if (!entry.path().filename().string().starts_with(prefix_) || !seen_.insert(entry.path()).second) continue;
            std::ostringstream report;
            report << std::ifstream(entry.path()).rdbuf();
            ADD_FAILURE() << "a child process's sanitizer report (" << entry.path().string() << "):\n" << report.str();
        }
    }

private:
    fs::path folder_;
    std::string prefix_;
    std::set<fs::path> seen_;
};

class EachTest : public ::testing::EmptyTestEventListener {
public:
    explicit EachTest(std::shared_ptr<ChildReports> reports) : reports_(std::move(reports)) {}
    void OnTestEnd(const ::testing::TestInfo&) override { reports_->failOnNewReports(); }

private:
    std::shared_ptr<ChildReports> reports_;
};

// A child's report written after its test ended still fails the program.
class AtTheEnd : public ::testing::Environment {
public:
    explicit AtTheEnd(std::shared_ptr<ChildReports> reports) : reports_(std::move(reports)) {}
    void TearDown() override { reports_->failOnNewReports(); }

private:
    std::shared_ptr<ChildReports> reports_;
};

// Before main: no other thread runs yet to read the environment.
const bool kRegistered = [] {
    const fs::path folder(TESS_SANITIZER_REPORTS);
    // A program that starts itself again keeps its prefix; a file left under it is from an earlier
    // program that had the same process id, and was reported there.
    const std::string prefix = std::string(program_invocation_short_name) + "-" + std::to_string(getpid());
    // Started by another test program (as a probe of its own): that one's tests read what this
    // one reports, and what its children do.
    const std::string inherited = reportPathByEnvironment();
    if (inherited.starts_with((folder / "").string()) && inherited != (folder / prefix).string()) return false;
    reportToStderrAsStarted();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return false;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().starts_with(prefix + ".")) fs::remove(entry.path(), error);
    }
    appendOption("ASAN_OPTIONS", "log_path=" + (folder / prefix).string());
    const auto reports = std::make_shared<ChildReports>(folder, prefix);
    // gtest owns and frees both.
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachTest(reports));
    ::testing::AddGlobalTestEnvironment(new AtTheEnd(reports));
    return true;
}();

}  // namespace sanitizer_reports
}  // namespace

#endif

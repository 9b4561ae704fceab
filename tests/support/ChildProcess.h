#pragma once
// A child process with its stdin and stdout on pipes, for tests of what a whole process does
// (its exit, the files it leaves, its environment).

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tess::test {

class ChildProcess {
public:
    // args[0] is the program's path; `environment` entries ("NAME=value") are added to ours.
    explicit ChildProcess(std::vector<std::string> args, std::vector<std::string> environment = {});
    ~ChildProcess();   // waits for the child
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool say(const std::string& line);   // one line to the child's stdin
    std::string hear();                  // one line of its stdout, "" at its end
    bool signal(int number);             // sends it a signal, as kill(1) does
    int exitStatus();                    // waits; 128 + signal when killed

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    std::FILE* fromChild_ = nullptr;
};

}  // namespace tess::test

#pragma once

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace tess::testing {

// What Orca says, read from its debug log (tests/accessibility/run-with-orca.sh names it in
// TESS_ORCA_LOG): every sentence it speaks is logged as "<time> - SPEECH OUTPUT: '<sentence>'",
// then its voice ("{'established': False}"); a key it echoes as its name and a space ('d ').
class OrcaLog {
public:
    static bool running() { return !qEnvironmentVariableIsEmpty("TESS_ORCA_LOG"); }

    // Every sentence said so far, in order.
    const std::vector<std::string>& spoken() {
        readOn();
        return spoken_;
    }
    // How many sentences were said so far: a mark to read on from.
    std::size_t mark() { return spoken().size(); }
    // Whether a sentence since `from` holds `part`.
    bool said(std::size_t from, const std::string& part) {
        return count(from, [&](const std::string& sentence) { return sentence.find(part) != std::string::npos; }) > 0;
    }
    // How many sentences since `from` are `whole`, spaces around left out.
    int saidAlone(std::size_t from, const std::string& whole) {
        return count(from, [&](const std::string& sentence) { return trimmed(sentence) == whole; });
    }
    static std::string trimmed(const std::string& sentence) {
        const std::size_t first = sentence.find_first_not_of(' ');
        if (first == std::string::npos) return {};
        return sentence.substr(first, sentence.find_last_not_of(' ') - first + 1);
    }
    std::string describe(std::size_t from = 0) {
        std::string text;
        const auto& all = spoken();
        for (std::size_t i = from; i < all.size(); ++i) text += "\n  '" + all[i] + "'";
        return text;
    }

private:
    template <typename Test>
    int count(std::size_t from, Test test) {
        const auto& all = spoken();
        return static_cast<int>(
            std::count_if(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end(), test));
    }

    void readOn() {
        std::ifstream file(qEnvironmentVariable("TESS_ORCA_LOG").toStdString());
        file.seekg(read_);
        std::string line;
        // A line still being written is read again next time.
        while (std::getline(file, line) && !file.eof()) {
            read_ = file.tellg();
            take(line);
        }
    }

    void take(const std::string& line) {
        static const std::string kSaid = "SPEECH OUTPUT: '";
        const std::size_t start = line.find(kSaid);
        if (start == std::string::npos) return;
        const std::size_t from = start + kSaid.size();
        // The sentence ends where its voice begins.
        std::size_t end = std::min(line.find("'{", from), line.find("' {", from));
        if (end == std::string::npos) end = line.rfind('\'');
        if (end == std::string::npos || end < from) return;
        spoken_.push_back(line.substr(from, end - from));
    }

    std::streamoff read_ = 0;
    std::vector<std::string> spoken_;
};

}  // namespace tess::testing

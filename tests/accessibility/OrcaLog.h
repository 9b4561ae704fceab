#pragma once

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tess::testing {

// What Orca says, read from its debug log (tests/accessibility/run-with-orca.sh names it in
// TESS_ORCA_LOG): every sentence it speaks is logged as "<time> - SPEECH OUTPUT: '<sentence>'",
// then its voice ("{'established': False}"); a key it echoes as its name and a space ('d '). A
// sentence that holds a line break goes on over the log's next lines, each indented. Where its focus
// goes is logged as "ORCA: Changing locusOfFocus from [role | name] to [role | name]. Notify: …".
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
    // Where Orca's focus went so far ("[role | name]"), in order, whether or not it said it.
    const std::vector<std::string>& focuses() {
        readOn();
        return focuses_;
    }
    // Whether Orca's focus went to an object named `name` since `from` (a count of focuses()).
    bool tookFocus(std::size_t from, const std::string& name) {
        const auto& all = focuses();
        return std::any_of(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end(),
                           [&](const std::string& focus) { return focus.ends_with("| " + name + "]"); });
    }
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
        static const std::string kFocusTo = " to [";
        if (line.find("ORCA: Changing locusOfFocus from ") != std::string::npos) {
            const std::size_t to = line.rfind(kFocusTo);
            const std::size_t end = line.rfind(']');
            if (to != std::string::npos && end != std::string::npos && end > to) focuses_.push_back(line.substr(to + 4, end - to - 3));
        }
        // An entry of its own begins at the line's start: a sentence still open ended before it.
        if (open_ && !line.starts_with(' ')) {
            spoken_.push_back(std::move(*open_));
            open_.reset();
        }
        std::size_t from = 0;
        if (!open_) {
            const std::size_t start = line.find(kSaid);
            if (start == std::string::npos) return;
            from = start + kSaid.size();
        } else {
            // Orca indents the lines a sentence goes on over.
            from = std::min(line.find_first_not_of(' '), line.size());
            *open_ += '\n';
        }
        // The sentence ends where its voice begins.
        const std::size_t end = std::min(line.find("'{", from), line.find("' {", from));
        std::string& sentence = open_ ? *open_ : open_.emplace();
        if (end == std::string::npos) {
            sentence += line.substr(from);
            return;
        }
        sentence += line.substr(from, end - from);
        spoken_.push_back(std::move(sentence));
        open_.reset();
    }

    std::streamoff read_ = 0;
    // A sentence whose end is on a line still to come.
    std::optional<std::string> open_;
    std::vector<std::string> spoken_;
    std::vector<std::string> focuses_;
};

}  // namespace tess::testing

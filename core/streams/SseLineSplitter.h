#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tess {

// Splits an event feed into lines as its bytes arrive. CR LF, LF alone and CR alone are one
// break each, also when a CR ends one piece and its LF starts the next; the break is removed and
// empty lines are kept. Only the unfinished last line is held between pieces, and never beyond
// kMaxLineLength: a longer line is skipped as it arrives, up to its break, and never given.
class SseLineSplitter {
public:
    // The service relays short encrypted texts: the longest message this app writes (a full
    // compose field, 32,767 characters) is under 200 KB of hexadecimal on its data line. 1 MiB
    // leaves room for other writers and bounds what a feed that never breaks its line can make
    // the reader hold.
    static constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

    enum class Fed {
        taken,    // the whole piece was read
        stopped,  // onLine asked to stop
    };

    // Calls onLine for every line the piece completes, in order, and stops as soon as onLine
    // returns false. A line that lies inside the piece comes as a std::string_view into it; one
    // that began in an earlier piece comes as the held std::string, an rvalue the callee may keep.
    // onOverlong() is called once for a line that grows beyond kMaxLineLength, where it does; the
    // rest of that line is skipped, and reading goes on after its break.
    template <class OnLine, class OnOverlong>
    Fed feed(std::string_view piece, OnLine&& onLine, OnOverlong&& onOverlong) {
        std::size_t pos = 0;
        if (afterCarriageReturn_ && !piece.empty()) {
            afterCarriageReturn_ = false;
            if (piece.front() == '\n') pos = 1;
        }
        while (pos < piece.size()) {
            const std::size_t brk = piece.find_first_of("\r\n", pos);
            const std::size_t end = brk == std::string_view::npos ? piece.size() : brk;
            if (!skipping_ && partial_.size() + (end - pos) > kMaxLineLength) {
                std::string().swap(partial_);
                skipping_ = true;
                onOverlong();
            }
            if (brk == std::string_view::npos) {
                if (!skipping_) partial_.append(piece.substr(pos));
                return Fed::taken;
            }
            bool more = true;
            if (skipping_) {
                skipping_ = false;  // the skipped line ends here
            } else if (partial_.empty()) {
                more = onLine(piece.substr(pos, brk - pos));
            } else {
                partial_.append(piece.substr(pos, brk - pos));
                std::string line = std::move(partial_);
                partial_.clear();
                more = onLine(std::move(line));
            }
            pos = brk + 1;
            if (piece[brk] == '\r') {
                if (pos < piece.size()) {
                    if (piece[pos] == '\n') ++pos;
                } else {
                    afterCarriageReturn_ = true;
                }
            }
            if (!more) return Fed::stopped;
        }
        return Fed::taken;
    }

    // Forgets the unfinished line (a new connection).
    void reset() {
        std::string().swap(partial_);
        afterCarriageReturn_ = false;
        skipping_ = false;
    }

private:
    std::string partial_;
    bool afterCarriageReturn_ = false;
    bool skipping_ = false;  // inside a line beyond the cap
};

}  // namespace tess

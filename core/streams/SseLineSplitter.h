#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tess {

// Splits an event feed into lines as its bytes arrive. CR LF, LF alone and CR alone are one
// break each, also when a CR ends one piece and its LF starts the next; the break is removed and
// empty lines are kept. Only the unfinished last line is held between pieces, and never beyond
// kMaxLineLength.
class SseLineSplitter {
public:
    // The service relays short encrypted texts: the longest message this app writes (a full
    // compose field, 32,767 characters) is under 200 KB of hexadecimal on its data line. 1 MiB
    // leaves room for other writers and bounds what a feed that never breaks its line can make
    // the reader hold.
    static constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

    enum class Fed {
        taken,     // the whole piece was read
        stopped,   // onLine asked to stop
        overlong,  // a line grew beyond kMaxLineLength: the feed is unusable until reset()
    };

    // Calls onLine for every line the piece completes, in order, and stops as soon as onLine
    // returns false. A line that lies inside the piece comes as a std::string_view into it; one
    // that began in an earlier piece comes as the held std::string, an rvalue the callee may keep.
    template <class OnLine>
    Fed feed(std::string_view piece, OnLine&& onLine) {
        if (overlong_) return Fed::overlong;
        std::size_t pos = 0;
        if (afterCarriageReturn_ && !piece.empty()) {
            afterCarriageReturn_ = false;
            if (piece.front() == '\n') pos = 1;
        }
        while (pos < piece.size()) {
            const std::size_t brk = piece.find_first_of("\r\n", pos);
            const std::size_t end = brk == std::string_view::npos ? piece.size() : brk;
            if (partial_.size() + (end - pos) > kMaxLineLength) return overflow();
            if (brk == std::string_view::npos) {
                partial_.append(piece.substr(pos));
                return Fed::taken;
            }
            const std::string_view rest = piece.substr(pos, brk - pos);
            bool more = true;
            if (partial_.empty()) {
                more = onLine(rest);
            } else {
                partial_.append(rest);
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
        overlong_ = false;
    }

private:
    Fed overflow() {
        std::string().swap(partial_);
        overlong_ = true;
        return Fed::overlong;
    }

    std::string partial_;
    bool afterCarriageReturn_ = false;
    bool overlong_ = false;
};

}  // namespace tess

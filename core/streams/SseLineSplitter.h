#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tess {

// Splits an event feed into lines as its bytes arrive. CR LF, LF alone and CR alone are one
// break each, also when a CR ends one piece and its LF starts the next; the break is removed and
// empty lines are kept. Only the unfinished last line is held between pieces.
class SseLineSplitter {
public:
    // Calls onLine(std::string_view) for every line the piece completes, in order. Stops and
    // returns false as soon as onLine returns false; true when the whole piece was taken.
    template <class OnLine>
    bool feed(std::string_view piece, OnLine&& onLine) {
        std::size_t pos = 0;
        if (afterCarriageReturn_ && !piece.empty()) {
            afterCarriageReturn_ = false;
            if (piece.front() == '\n') pos = 1;
        }
        while (pos < piece.size()) {
            const std::size_t brk = piece.find_first_of("\r\n", pos);
            if (brk == std::string_view::npos) {
                partial_.append(piece.substr(pos));
                return true;
            }
            const std::string_view rest = piece.substr(pos, brk - pos);
            bool more = true;
            if (partial_.empty()) {
                more = onLine(rest);
            } else {
                partial_.append(rest);
                const std::string line = std::move(partial_);
                partial_.clear();
                more = onLine(std::string_view(line));
            }
            pos = brk + 1;
            if (piece[brk] == '\r') {
                if (pos < piece.size()) {
                    if (piece[pos] == '\n') ++pos;
                } else {
                    afterCarriageReturn_ = true;
                }
            }
            if (!more) return false;
        }
        return true;
    }

    // Forgets the unfinished line (a new connection).
    void reset() {
        partial_.clear();
        afterCarriageReturn_ = false;
    }

private:
    std::string partial_;
    bool afterCarriageReturn_ = false;
};

}  // namespace tess

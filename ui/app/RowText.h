#pragma once

#include <QString>

#include <optional>
#include <string>

namespace tess {

// What a dashboard row shows of a record's fields.
struct RowText {
    RowText() = delete;

    // The title, or "Untitled Note" when there is none.
    static QString title(const std::optional<std::string>& title);
    // The first ten characters of a date as the service sent it (the date part), all of a shorter one.
    static QString datePart(const std::string& text);
};

}  // namespace tess

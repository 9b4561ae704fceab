#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tess {

// A JSON text or value that breaks the decoding rules. The message names the key path
// (e.g. "team.members[2].role") and the problem, never the offending value.
class JsonError : public std::runtime_error {
public:
    JsonError(std::string path, std::string problem);

    const std::string& path() const noexcept { return path_; }
    const std::string& problem() const noexcept { return problem_; }

    // The same error seen from an enclosing value: `prefix` is a key ("team") or an index ("[2]").
    JsonError under(std::string_view prefix) const;

private:
    std::string path_;
    std::string problem_;
};

} // namespace tess

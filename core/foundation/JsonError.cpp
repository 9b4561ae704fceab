#include "core/foundation/JsonError.h"

namespace tess {
namespace {

std::string describe(const std::string& path, const std::string& problem) {
    if (path.empty()) return "JSON: " + problem;
    return "JSON key \"" + path + "\": " + problem;
}

} // namespace

JsonError::JsonError(std::string path, std::string problem)
    : std::runtime_error(describe(path, problem)), path_(std::move(path)), problem_(std::move(problem)) {}

JsonError JsonError::under(std::string_view prefix) const {
    std::string joined(prefix);
    if (!path_.empty()) {
        if (path_.front() != '[' && !joined.empty()) joined += '.';
        joined += path_;
    }
    return JsonError(std::move(joined), problem_);
}

} // namespace tess

#pragma once
// What the test service saw of one request.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tess::test {

// One part of a multipart/form-data body, read as it streamed in.
struct MultipartPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string value;          // the part's bytes, up to the service's keep limit
    std::uint64_t size = 0;     // every byte of the part, also beyond the limit
    std::string sha256;         // lowercase hex of every byte of the part
};

struct RecordedRequest {
    std::string method;
    std::string target;         // path and query, exactly as sent
    std::string path;           // without the query, percent-decoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;           // up to the keep limit (empty for multipart bodies)
    std::uint64_t bodySize = 0; // every byte of a non-multipart body
    std::string bodySha256;
    std::vector<MultipartPart> parts;
    // The body ended before it was whole (the client went away or the multipart form broke off):
    // what was read is kept, but the service never acts on it.
    bool aborted = false;

    // First value of a header, names compared without letter case.
    std::optional<std::string> header(std::string_view name) const;
};

}  // namespace tess::test

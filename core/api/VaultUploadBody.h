#pragma once
// The multipart/form-data body of a vault upload, streamed: the three text parts, then the file
// part whose bytes come from the caller's source, then the closing boundary.

#include "core/api/BodySource.h"

#include <string>
#include <string_view>

namespace tess {

// A fresh random UUID in its upper-case text form (36 characters). Throws when no random bytes
// can be had.
std::string makeBoundary();

// The file name as the filename="…" parameter carries it: valid UTF-8, with ", \, CR and LF written
// as %22, %5C, %0D and %0A so the name cannot end the parameter or the header.
std::string fileNameParameter(std::string_view fileName);

// The body over `file`; its size is the file's plus the fixed framing. Nothing is read until
// the body is.
BodySource vaultUploadBody(std::string_view boundary, std::string_view tokenId, std::string_view iv,
                           std::string_view fileName, BodySource file);

}  // namespace tess

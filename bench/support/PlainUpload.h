#pragma once
// The floor the client's upload is held against: libcurl with its defaults (the sink's root
// trusted, no pin) sending the same multipart form over the same file bytes.

#include "bench/support/UploadTarget.h"
#include "core/api/BodySource.h"
#include "core/models/VaultUploadResponse.h"

namespace tess::bench {

// Throws when the transfer fails or the status is not 200.
VaultUploadResponse plainCurlUpload(const UploadTarget& target, BodySource file);

}  // namespace tess::bench

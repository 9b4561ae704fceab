#pragma once
// A picked file sealed for the vault while it is read: nonce, then the AES-256-GCM ciphertext of
// the file, then the tag; the same bytes as sealing the whole file at once, without ever holding it.

#include <cstdint>
#include <span>
#include <string>

#include "core/api/BodySource.h"
#include "core/crypto/CipherKey.h"
#include "core/crypto/GcmSealer.h"

namespace tess {

// Files of this many bytes or more are refused: GCM cannot seal them under one nonce.
inline constexpr std::uint64_t kVaultFileSizeLimit = (std::uint64_t{1} << 36) - 32;

// Opens `path` (a regular file only; a FIFO or device would hang or never end) and sets up the
// cipher; throws std::runtime_error with a short description fit to show when the file cannot be
// used. Reading throws the same way when the file cannot be read or its size changes meanwhile.
// The source cannot rewind: a second pass would reuse the nonce. The file is closed once it has
// been read to its end, or when the last copy of the source goes away.
BodySource openSealedFile(const std::string& path, const CipherKey& key,
                          std::span<const std::uint8_t, GcmSealer::kNonceSize> nonce);

}  // namespace tess

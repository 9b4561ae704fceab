#include "core/crypto/CipherKey.h"

#include <openssl/crypto.h>

namespace tess {

CipherKey::~CipherKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

}  // namespace tess

#include "tests/support/JwsSigner.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/support/Base64Url.h"

namespace tess::test {
namespace {

struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
struct BioFree { void operator()(BIO* b) const { BIO_free(b); } };
struct MdFree { void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); } };
struct SigFree { void operator()(ECDSA_SIG* s) const { ECDSA_SIG_free(s); } };
struct StoreFree { void operator()(X509_STORE* s) const { X509_STORE_free(s); } };
struct StoreCtxFree { void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); } };
struct StackFree { void operator()(STACK_OF(X509)* s) const { sk_X509_free(s); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

constexpr int kCoordinate = 32;   // bytes of r and of s for P-256

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("JWS: ") + what);
}

Cert certFromPem(const std::string& pem) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return Cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

std::string certDer(X509* cert) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(cert, &der);
    check(length > 0, "certificate DER");
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return bytes;
}

Cert certFromDer(const std::string& der) {
    const auto* data = reinterpret_cast<const unsigned char*>(der.data());
    return Cert(d2i_X509(nullptr, &data, static_cast<long>(der.size())));
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The DER ECDSA signature as JWS wants it: r and s, each 32 bytes.
std::string rawSignature(const std::vector<unsigned char>& der) {
    const unsigned char* data = der.data();
    std::unique_ptr<ECDSA_SIG, SigFree> sig(d2i_ECDSA_SIG(nullptr, &data, static_cast<long>(der.size())));
    check(sig != nullptr, "signature");
    std::string raw(2 * kCoordinate, '\0');
    auto* out = reinterpret_cast<unsigned char*>(raw.data());
    check(BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), out, kCoordinate) == kCoordinate &&
              BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), out + kCoordinate, kCoordinate) == kCoordinate,
          "signature size");
    return raw;
}

std::optional<std::vector<unsigned char>> derSignature(const std::string& raw) {
    if (raw.size() != 2 * kCoordinate) return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(raw.data());
    std::unique_ptr<ECDSA_SIG, SigFree> sig(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(in, kCoordinate, nullptr);
    BIGNUM* s = BN_bin2bn(in + kCoordinate, kCoordinate, nullptr);
    if (sig == nullptr || r == nullptr || s == nullptr || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return std::nullopt;
    }
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(sig.get(), &der);
    if (length <= 0) return std::nullopt;
    std::vector<unsigned char> bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

bool chainLeadsTo(X509* leaf, const std::vector<Cert>& others, const std::string& rootPem) {
    Cert root = certFromPem(rootPem);
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    std::unique_ptr<STACK_OF(X509), StackFree> untrusted(sk_X509_new_null());
    std::unique_ptr<X509_STORE_CTX, StoreCtxFree> ctx(X509_STORE_CTX_new());
    if (!root || !store || !untrusted || !ctx || X509_STORE_add_cert(store.get(), root.get()) != 1) return false;
    for (const Cert& cert : others) sk_X509_push(untrusted.get(), cert.get());
    if (X509_STORE_CTX_init(ctx.get(), store.get(), leaf, untrusted.get()) != 1) return false;
    return X509_verify_cert(ctx.get()) == 1;
}

bool signatureChecks(X509* leaf, std::string_view signingInput, const std::string& raw) {
    auto der = derSignature(raw);
    EVP_PKEY* key = X509_get0_pubkey(leaf);
    std::unique_ptr<EVP_MD_CTX, MdFree> md(EVP_MD_CTX_new());
    if (!der || key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_EC || !md) return false;
    if (EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha256(), nullptr, key) != 1) return false;
    return EVP_DigestVerify(md.get(), der->data(), der->size(),
                            reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size()) == 1;
}

}  // namespace

struct JwsSigner::Key {
    ::tess::test::Key key;
};

JwsSigner::JwsSigner(const TestChain& chain) : key_(std::make_unique<Key>()) {
    const std::string keyPem = readFile(chain.keyFile);
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())));
    key_->key.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    check(key_->key != nullptr && EVP_PKEY_get_base_id(key_->key.get()) == EVP_PKEY_EC, "P-256 signing key");
    nlohmann::json x5c = nlohmann::json::array();
    for (const std::string* pem : {&chain.leafPem, &chain.intermediatePem, &chain.rootPem}) {
        Cert cert = certFromPem(*pem);
        check(cert != nullptr, "chain certificate");
        x5c.push_back(base64(certDer(cert.get())));
    }
    header_ = {{"alg", "ES256"}, {"x5c", std::move(x5c)}};
}

JwsSigner::~JwsSigner() = default;

std::string JwsSigner::sign(const nlohmann::json& payload) const {
    const std::string signingInput = base64Url(header_.dump()) + "." + base64Url(payload.dump());
    std::unique_ptr<EVP_MD_CTX, MdFree> md(EVP_MD_CTX_new());
    check(md && EVP_DigestSignInit(md.get(), nullptr, EVP_sha256(), nullptr, key_->key.get()) == 1, "sign init");
    std::size_t length = 0;
    const auto* input = reinterpret_cast<const unsigned char*>(signingInput.data());
    check(EVP_DigestSign(md.get(), nullptr, &length, input, signingInput.size()) == 1, "signature length");
    std::vector<unsigned char> der(length);
    check(EVP_DigestSign(md.get(), der.data(), &length, input, signingInput.size()) == 1, "signing");
    der.resize(length);
    return signingInput + "." + base64Url(rawSignature(der));
}

std::optional<nlohmann::json> verifiedJwsPayload(const std::string& jws, const std::string& rootPem) {
    const auto first = jws.find('.');
    const auto second = first == std::string::npos ? std::string::npos : jws.find('.', first + 1);
    if (second == std::string::npos || jws.find('.', second + 1) != std::string::npos) return std::nullopt;
    auto headerText = fromBase64Url(std::string_view(jws).substr(0, first));
    auto payloadText = fromBase64Url(std::string_view(jws).substr(first + 1, second - first - 1));
    auto signature = fromBase64Url(std::string_view(jws).substr(second + 1));
    if (!headerText || !payloadText || !signature) return std::nullopt;
    const auto header = nlohmann::json::parse(*headerText, nullptr, false);
    auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!header.is_object() || !payload.is_object() || header.value("alg", "") != "ES256") return std::nullopt;
    const auto x5c = header.find("x5c");
    if (x5c == header.end() || !x5c->is_array() || x5c->empty()) return std::nullopt;
    std::vector<Cert> certs;
    for (const auto& entry : *x5c) {
        auto der = entry.is_string() ? fromBase64(entry.get<std::string>()) : std::nullopt;
        Cert cert = der ? certFromDer(*der) : nullptr;
        if (!cert) return std::nullopt;
        certs.push_back(std::move(cert));
    }
    Cert leaf = std::move(certs.front());
    certs.erase(certs.begin());
    if (!chainLeadsTo(leaf.get(), certs, rootPem)) return std::nullopt;
    if (!signatureChecks(leaf.get(), std::string_view(jws).substr(0, second), *signature)) return std::nullopt;
    return payload;
}

}  // namespace tess::test

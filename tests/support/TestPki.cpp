#include "tests/support/TestPki.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tess::test {
namespace {

struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
struct BioFree { void operator()(BIO* b) const { BIO_free(b); } };
struct ExtFree { void operator()(X509_EXTENSION* e) const { X509_EXTENSION_free(e); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

enum class KeyKind { rsa, p256 };

Key makeKey(KeyKind kind) {
    Key key(kind == KeyKind::rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, ExtFree> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    check(ext != nullptr, "extension");
    check(X509_add_ext(cert, ext.get(), -1) == 1, "add extension");
}

// issuer == nullptr makes a self-signed certificate.
Cert makeCert(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool ca,
              long serial, const char* altNames = "DNS:localhost") {
    Cert cert(X509_new());
    check(cert != nullptr, "certificate");
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 30);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Tessarin tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    check(X509_set_pubkey(cert.get(), key) == 1, "public key");
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer != nullptr) addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (ca) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, altNames);
    }
    check(X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return cert;
}

std::string certPem(X509* cert) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM");
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string keyPem(EVP_PKEY* key) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string spkiDigest(X509* cert) {
    unsigned char* der = nullptr;
    int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
    check(length > 0, "SPKI");
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    bool ok = EVP_Digest(der, static_cast<std::size_t>(length), digest.data(), &digestLength, EVP_sha256(),
                         nullptr) == 1;
    OPENSSL_free(der);
    check(ok, "digest");
    std::array<unsigned char, 64> text{};
    int textLength = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(digestLength));
    return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(textLength));
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    check(out.good(), "writing a PKI file");
}

TestChain makeChain(const std::filesystem::path& folder, const std::string& stem, KeyKind kind) {
    Key rootKey = makeKey(kind);
    Key intermediateKey = makeKey(kind);
    Key leafKey = makeKey(kind);
    Cert root = makeCert("Tessarin Test Root", rootKey.get(), nullptr, nullptr, true, 1);
    Cert intermediate = makeCert("Tessarin Test Intermediate", intermediateKey.get(), root.get(), rootKey.get(), true, 2);
    const char* altNames = kind == KeyKind::rsa ? "DNS:localhost,IP:127.0.0.1" : "DNS:localhost";
    Cert leaf = makeCert("localhost", leafKey.get(), intermediate.get(), intermediateKey.get(), false, 3, altNames);

    TestChain chain;
    chain.rootPem = certPem(root.get());
    chain.intermediatePem = certPem(intermediate.get());
    chain.leafPem = certPem(leaf.get());
    chain.rootSpki = spkiDigest(root.get());
    chain.intermediateSpki = spkiDigest(intermediate.get());
    chain.leafSpki = spkiDigest(leaf.get());
    chain.rootFile = folder / (stem + "-root.pem");
    chain.leafFile = folder / (stem + "-leaf.pem");
    chain.chainFile = folder / (stem + "-chain.pem");
    chain.keyFile = folder / (stem + "-key.pem");
    writeFile(chain.rootFile, chain.rootPem);
    writeFile(chain.leafFile, chain.leafPem);
    writeFile(chain.chainFile, chain.leafPem + chain.intermediatePem);
    writeFile(chain.keyFile, keyPem(leafKey.get()));
    return chain;
}

TestChain makeSelfSigned(const std::filesystem::path& folder) {
    Key key = makeKey(KeyKind::rsa);
    Cert leaf = makeCert("localhost", key.get(), nullptr, nullptr, false, 9);
    TestChain chain;
    chain.leafPem = certPem(leaf.get());
    chain.rootPem = chain.leafPem;
    chain.leafSpki = spkiDigest(leaf.get());
    chain.rootSpki = chain.leafSpki;
    chain.rootFile = folder / "selfsigned-leaf.pem";
    chain.leafFile = chain.rootFile;
    chain.chainFile = chain.rootFile;
    chain.keyFile = folder / "selfsigned-key.pem";
    writeFile(chain.rootFile, chain.leafPem);
    writeFile(chain.keyFile, keyPem(key.get()));
    return chain;
}

std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tess-pki-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    check(::mkdtemp(buffer.data()) != nullptr, "temporary folder");
    return std::filesystem::path(buffer.data());
}

}  // namespace

TestPki::TestPki() : folder_(makeFolder()) {
    rsa_ = makeChain(folder_, "rsa", KeyKind::rsa);
    ecdsa_ = makeChain(folder_, "p256", KeyKind::p256);
    selfSigned_ = makeSelfSigned(folder_);
}

TestPki::~TestPki() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

const TestPki& TestPki::shared() {
    static const TestPki pki;
    return pki;
}

}  // namespace tess::test

#pragma once
// A throw-away certificate authority for the TLS tests, made once per test process.

#include <filesystem>
#include <string>

namespace tess::test {

// One certificate chain with the files a TLS server needs.
struct TestChain {
    std::string rootPem;                 // trust anchor the client adds
    std::string intermediatePem;         // empty for a self-signed leaf
    std::string leafPem;
    std::filesystem::path rootFile;      // PEM of the root alone
    std::filesystem::path leafFile;      // PEM of the leaf alone
    std::filesystem::path chainFile;     // leaf followed by the intermediate
    std::filesystem::path keyFile;       // the leaf's private key
    std::string rootSpki;                // Base64 SHA-256 of each DER SubjectPublicKeyInfo
    std::string intermediateSpki;
    std::string leafSpki;
};

// root -> intermediate -> leaf for "localhost", once with RSA-2048 keys (the leaf also names
// 127.0.0.1) and once with P-256 keys (the leaf names only localhost), plus a self-signed
// "localhost" leaf. Written to a private temporary folder removed at exit.
class TestPki {
public:
    static const TestPki& shared();

    const TestChain& rsa() const { return rsa_; }
    const TestChain& ecdsa() const { return ecdsa_; }
    const TestChain& selfSigned() const { return selfSigned_; }
    const std::filesystem::path& folder() const { return folder_; }

    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;
    ~TestPki();

private:
    TestPki();
    std::filesystem::path folder_;
    TestChain rsa_;
    TestChain ecdsa_;
    TestChain selfSigned_;
};

}  // namespace tess::test

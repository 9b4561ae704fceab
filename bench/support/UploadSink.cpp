// The loopback TLS service the upload benchmarks send to. It prints its origin, the root
// certificate file a client trusts and the leaf's pin, one per line, then serves until its stdin
// closes. Every POST is read as a multipart form and discarded; the answer is 200
// {"shareUrl":"<bytes of the part named file>"}, or 400 when the form does not read whole.

#include "tests/support/TestPki.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <cstdint>
#include <iostream>
#include <limits>
#include <string>
#include <thread>

int main() {
    const auto& chain = tess::test::TestPki::shared().rsa();
    const std::string chainFile = chain.chainFile.string();
    const std::string keyFile = chain.keyFile.string();
    httplib::SSLServer server([&](SSL_CTX& ctx) {
        return SSL_CTX_use_certificate_chain_file(&ctx, chainFile.c_str()) == 1 &&
               SSL_CTX_use_PrivateKey_file(&ctx, keyFile.c_str(), SSL_FILETYPE_PEM) == 1;
    });
    if (!server.is_valid()) return 1;
    server.set_payload_max_length(std::numeric_limits<std::size_t>::max());
    server.set_tcp_nodelay(true);
    server.Post(".*", [](const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& reader) {
        std::uint64_t fileBytes = 0;
        bool inFile = false;
        const bool whole = request.is_multipart_form_data() &&
                           reader([&](const httplib::MultipartFormData& part) {
                               inFile = part.name == "file";
                               return true;
                           },
                           [&](const char*, std::size_t size) {
                               if (inFile) fileBytes += size;
                               return true;
                           });
        if (!whole) {
            response.status = 400;
            return;
        }
        response.set_content(R"({"shareUrl":")" + std::to_string(fileBytes) + R"("})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::cout << "https://localhost:" << port << '\n' << chain.rootFile.string() << '\n' << chain.leafSpki << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
    server.stop();
    serving.join();
    return 0;
}

#include "bench/support/PlainUpload.h"

#include "core/api/VaultUploadBody.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace tess::bench {
namespace {

std::size_t readBody(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<BodySource*>(user);
    return body->read(std::span(reinterpret_cast<std::uint8_t*>(buffer), size * count));
}

std::size_t keepReply(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

VaultUploadResponse plainCurlUpload(const UploadTarget& target, BodySource file) {
    const std::string boundary = makeBoundary();
    BodySource body = vaultUploadBody(boundary, kFormTokenId, kFormNonce, kFormFileName, std::move(file));
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) throw std::runtime_error("curl_easy_init failed");
    curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: multipart/form-data; boundary=" + boundary).c_str());
    headers = curl_slist_append(headers, "Expect:");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> ownedHeaders(headers, &curl_slist_free_all);
    const std::string url = target.uploadUrl();
    std::string reply;
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_CAINFO, target.rootFile.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size));
    curl_easy_setopt(easy.get(), CURLOPT_READFUNCTION, &readBody);
    curl_easy_setopt(easy.get(), CURLOPT_READDATA, &body);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &keepReply);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(easy.get());
    if (code != CURLE_OK) throw std::runtime_error(std::string("plain upload: ") + curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) throw std::runtime_error("plain upload: status " + std::to_string(status));
    return VaultUploadResponse::fromJson(nlohmann::json::parse(reply));
}

}  // namespace tess::bench

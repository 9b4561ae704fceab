#pragma once

#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tess {

// The one error of every call to the service. Features show `userMessage()`;
// `what()` is a generic description only and never one of the user texts.
class TessAPIError : public std::exception {
public:
    enum class Kind {
        serverError,
        networkError,
        decodingError,
        gone,
        notAuthenticated,
        noCredits,
        rateLimited,
        notFound,
    };

    static TessAPIError serverError(std::string message);
    static TessAPIError networkError(std::string message);
    static TessAPIError decodingError(std::string message);
    static TessAPIError gone(std::string message);
    static TessAPIError notAuthenticated();
    static TessAPIError noCredits();
    static TessAPIError rateLimited();
    static TessAPIError notFound();

    Kind kind() const noexcept { return kind_; }
    // The text carried by serverError, networkError, decodingError and gone; empty otherwise.
    const std::string& payload() const noexcept { return payload_; }
    bool hasPayload() const noexcept;
    std::string userMessage() const;

    const char* what() const noexcept override;

    bool operator==(const TessAPIError& other) const noexcept {
        return kind_ == other.kind_ && payload_ == other.payload_;
    }

private:
    TessAPIError(Kind kind, std::string payload);

    Kind kind_;
    std::string payload_;
};

std::string_view toString(TessAPIError::Kind kind) noexcept;
std::ostream& operator<<(std::ostream& os, TessAPIError::Kind kind);
std::ostream& operator<<(std::ostream& os, const TessAPIError& error);

}  // namespace tess

#include "core/models/AccountResponse.h"
#include "core/models/LocalNote.h"
#include "core/models/LoginRequest.h"
#include "core/models/PendingStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tess {
namespace {
namespace record_text_test {

template <class T>
std::string printed(const T& value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

TEST(RecordText, PrintsFieldsButNeverCredentials) {
    const std::string texts[] = {
        printed(LocalNote{"tok", "s3cr3tvalue", "Title", 1, "e", 0}),
        printed(PendingStream{"tok", "s3cr3tvalue"}),
        printed(LoginRequest{"tok", "s3cr3tvalue"}),
        printed(AccountResponse{1, 0, "s3cr3tvalue", {}, {}, std::nullopt}),
    };
    for (const auto& text : texts) {
        EXPECT_EQ(text.find("s3cr3tvalue"), std::string::npos) << text;
        EXPECT_NE(text.find("<redacted>"), std::string::npos) << text;
    }
    EXPECT_NE(texts[0].find("\"Title\""), std::string::npos);
    EXPECT_NE(texts[2].find("\"tok\""), std::string::npos);
}

}  // namespace record_text_test
}  // namespace
}  // namespace tess

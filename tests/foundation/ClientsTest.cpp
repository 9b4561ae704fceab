#define OPENSSL_SUPPRESS_DEPRECATED // a failing legacy RAND method is the simplest way to make RAND_bytes fail

#include "core/foundation/Clock.h"
#include "core/foundation/Result.h"
#include "core/foundation/SecureRandom.h"
#include "core/foundation/Sleep.h"
#include "core/foundation/Unimplemented.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ctime>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <openssl/rand.h>

namespace tess {
namespace {
namespace clients_test {

// Unix seconds read from the kernel's own realtime clock. Not time(): it reads the clock as of the
// last tick and so lags the precise clock by a few milliseconds.
double realtimeSeconds() {
    timespec ts {};
    EXPECT_EQ(::clock_gettime(CLOCK_REALTIME, &ts), 0);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

TEST(ClockTest, LiveValueIsUnixSeconds) {
    const double before = realtimeSeconds();
    const double now = Clock::liveValue().now();
    const double after = realtimeSeconds();
    EXPECT_GE(now, before - 1e-6);  // a double holds today's seconds to about 0.2 microseconds
    EXPECT_LE(now, after + 1e-6);
}

TEST(SleepTest, ReturnsTrueWhenTheWaitRanOut) {
    const Sleep sleep = Sleep::liveValue();
    EXPECT_TRUE(sleep.sleep(0.001, {}));
    EXPECT_TRUE(sleep.sleep(0, {}));
    EXPECT_TRUE(sleep.sleep(-5, {}));
    EXPECT_TRUE(sleep.sleep(std::nan(""), {}));
}

TEST(SleepTest, ReturnsFalseWhenStopped) {
    const Sleep sleep = Sleep::liveValue();
    std::stop_source already;
    already.request_stop();
    EXPECT_FALSE(sleep.sleep(3600, already.get_token()));

    // A stop during a very long wait ends it; if it did not, this test would hang.
    std::stop_source source;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        source.request_stop();
    });
    EXPECT_FALSE(sleep.sleep(1e12, source.get_token()));
    stopper.join();
}

TEST(SecureRandomTest, LiveValueFillsTheBuffer) {
    const SecureRandom random = SecureRandom::liveValue();
    std::array<std::uint8_t, 32> a{}, b{};
    ASSERT_TRUE(random.fill(a));
    ASSERT_TRUE(random.fill(b));
    EXPECT_NE(a, b);
    EXPECT_NE(a, (std::array<std::uint8_t, 32>{}));
    EXPECT_TRUE(random.fill({}));
}

int failingBytes(unsigned char*, int) { return 0; }
int failingStatus() { return 0; }

TEST(SecureRandomTest, LiveValueReportsAFailingSource) {
    static const RAND_METHOD failing = {nullptr, failingBytes, nullptr, nullptr, failingBytes, failingStatus};
    ASSERT_EQ(RAND_set_rand_method(&failing), 1);
    std::array<std::uint8_t, 16> buffer{};
    const bool filled = SecureRandom::liveValue().fill(buffer);
    RAND_set_rand_method(nullptr);
    EXPECT_FALSE(filled);
}

class UnimplementedTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = setUnimplementedHandler([this](std::string_view what) { reported_.emplace_back(what); });
    }
    void TearDown() override { setUnimplementedHandler(saved_); }

    std::vector<std::string> reported_;

private:
    UnimplementedHandler saved_;
};

TEST_F(UnimplementedTest, TestValuesReportThenThrow) {
    std::array<std::uint8_t, 4> buffer{};
    EXPECT_THROW(Clock::testValue().now(), UnimplementedDependency);
    EXPECT_THROW(Sleep::testValue().sleep(1, {}), UnimplementedDependency);
    EXPECT_THROW(SecureRandom::testValue().fill(buffer), UnimplementedDependency);
    EXPECT_EQ(reported_, (std::vector<std::string>{"clock.now", "sleep.sleep", "secureRandom.fill"}));
}

TEST_F(UnimplementedTest, ThrowsWithTheNameEvenWithoutAHandler) {
    setUnimplementedHandler({});
    try {
        unimplemented("apiClient.login");
        ADD_FAILURE() << "did not throw";
    } catch (const UnimplementedDependency& e) {
        EXPECT_NE(std::string(e.what()).find("apiClient.login"), std::string::npos);
    }
}

TEST(ResultTest, SameTypedValueAndErrorStayApart) {
    using R = Result<std::string, std::string>;
    const R value = R::success("x");
    const R error = R::failure("x");
    EXPECT_TRUE(value.ok());
    EXPECT_FALSE(error.ok());
    EXPECT_NE(value, error);
    EXPECT_EQ(value, R::success("x"));
    EXPECT_EQ(error.error(), "x");
    EXPECT_THROW((void)error.value(), std::bad_variant_access);
    EXPECT_TRUE((Result<std::monostate, int>::success({}).ok()));
}

}  // namespace clients_test
} // namespace
} // namespace tess

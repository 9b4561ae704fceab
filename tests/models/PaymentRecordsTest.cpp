#include "core/models/AlchemyInitiateRequest.h"
#include "core/models/AlchemyInitiateResponse.h"
#include "core/models/AppProduct.h"
#include "core/models/AppleIAPResponse.h"
#include "core/models/CheckoutURLResponse.h"
#include "core/models/CreateCryptoOrderRequest.h"
#include "core/models/CreateCryptoOrderResponse.h"
#include "core/models/CreditBundle.h"
#include "core/models/CryptoChain.h"
#include "core/models/PortalURLResponse.h"
#include "core/models/SubmitTxRequest.h"
#include "core/models/SubmitTxResponse.h"
#include "core/models/SubscriptionInfo.h"
#include "core/models/SubscriptionTier.h"

#include "core/foundation/StrictJson.h"
#include "tests/models/DecodeTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tess {
namespace {
namespace payment_records_test {

using testing::runDecodeTable;

TEST(SubscriptionInfo, IsActive) {
    struct Row {
        SubscriptionTier tier;
        std::optional<std::string> status;
        bool active;
    };
    const Row rows[] = {
        {SubscriptionTier::pro, "active", true},
        {SubscriptionTier::unlimited, "active", true},
        {SubscriptionTier::credits, "active", false},
        {SubscriptionTier::pro, std::nullopt, false},
        {SubscriptionTier::pro, "Active", false},
        {SubscriptionTier::pro, " active", false},
        {SubscriptionTier::pro, "canceled", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ((SubscriptionInfo{row.tier, row.status, std::nullopt}).isActive(), row.active)
            << row.tier << " " << row.status.value_or("<none>");
    }
}

TEST(SubscriptionInfo, Decoding) {
    runDecodeTable<SubscriptionInfo>({
        {"tier only", R"({"tier":"pro"})", {}},
        {"tier missing", R"({"status":"active"})", "tier"},
        {"tier capitalised", R"({"tier":"Pro"})", "tier"},
        {"tier as number", R"({"tier":1})", "tier"},
        {"status as bool", R"({"tier":"pro","status":true})", "status"},
    });
    EXPECT_EQ(SubscriptionInfo::fromJson(parseJson(R"({"tier":"pro"})")),
              (SubscriptionInfo{SubscriptionTier::pro, std::nullopt, std::nullopt}));
    const SubscriptionInfo info{SubscriptionTier::unlimited, "active", "2026-01-01"};
    EXPECT_EQ(SubscriptionInfo::fromJson(info.toJson()), info);
    EXPECT_EQ(info.toJson().at("tier"), "unlimited");
}

TEST(SubscriptionTier, Table) {
    struct Row {
        SubscriptionTier tier;
        const char* raw;
        const char* name;
        std::int64_t price, vaultGB;
    };
    const Row rows[] = {
        {SubscriptionTier::credits, "credits", "Credits", 0, 0},
        {SubscriptionTier::pro, "pro", "Tess Pro", 10, 50},
        {SubscriptionTier::unlimited, "unlimited", "Tess Unlimited", 20, 500},
    };
    ASSERT_EQ(allCases<SubscriptionTier>().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(allCases<SubscriptionTier>()[i], rows[i].tier);
        EXPECT_EQ(rawValue(rows[i].tier), rows[i].raw);
        EXPECT_EQ(displayName(rows[i].tier), rows[i].name);
        EXPECT_EQ(monthlyPrice(rows[i].tier), rows[i].price);
        EXPECT_EQ(vaultLimitGB(rows[i].tier), rows[i].vaultGB);
        EXPECT_EQ(subscriptionTierFromRawValue(rows[i].raw), rows[i].tier);
    }
    EXPECT_EQ(subscriptionTierFromRawValue("Pro"), std::nullopt);
}

TEST(CreditBundle, FixedList) {
    const auto& all = CreditBundle::all();
    EXPECT_EQ(all, (std::vector<CreditBundle>{{"starter", 100, 5, "Starter", std::nullopt},
                                              {"standard", 500, 20, "Standard", "Most Popular"},
                                              {"pro", 1000, 35, "Pro", "Best Value"}}));
    EXPECT_EQ(&all, &CreditBundle::all());
}

TEST(CryptoChain, Table) {
    EXPECT_EQ(allCases<CryptoChain>(),
              (std::array{CryptoChain::polygon, CryptoChain::base, CryptoChain::arbitrum, CryptoChain::bitcoin}));
    struct Row {
        CryptoChain chain;
        const char* label;
        std::optional<std::string_view> token;
        const char* fee;
    };
    const Row rows[] = {
        {CryptoChain::polygon, "Polygon", "USDT", "< $0.01 gas"},
        {CryptoChain::base, "Base", "USDC", "< $0.01 gas"},
        {CryptoChain::arbitrum, "Arbitrum", "USDT", "~$0.01 gas"},
        {CryptoChain::bitcoin, "Bitcoin", std::nullopt, "network fee varies"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(label(row.chain), row.label);
        EXPECT_EQ(token(row.chain), row.token);
        EXPECT_EQ(feeNote(row.chain), row.fee);
        EXPECT_EQ(cryptoChainFromRawValue(rawValue(row.chain)), row.chain);
    }
    EXPECT_EQ(cryptoChainFromRawValue("Bitcoin"), std::nullopt);
}

TEST(AppProduct, EqualityCoversEveryField) {
    const AppProduct pack{"credits.100", "100 Credits", "$4.99", 100, std::nullopt};
    AppProduct repriced = pack;
    repriced.displayPrice = "4,99 €";
    EXPECT_NE(pack, repriced);
    EXPECT_EQ(pack, (AppProduct{"credits.100", "100 Credits", "$4.99", 100, std::nullopt}));
}

TEST(PaymentReplies, Decoding) {
    runDecodeTable<SubmitTxResponse>({
        {"ok only", R"({"ok":true})", {}},
        {"ok missing", R"({"credits":1})", "ok"},
        {"alreadyConfirmed as text", R"({"ok":true,"alreadyConfirmed":"yes"})", "alreadyConfirmed"},
    });
    EXPECT_EQ(SubmitTxResponse::fromJson(parseJson(R"({"ok":true})")),
              (SubmitTxResponse{true, std::nullopt, std::nullopt, std::nullopt}));

    const std::string order =
        R"("orderId":"o","toAddress":"0xabc","chain":"base","token":"USDC","credits":500,"expiresAt":"e")";
    runDecodeTable<CreateCryptoOrderResponse>({
        {"amount as number", "{" + order + R"(,"amountUsd":20,"amount":20})", "amount"},
        {"amountUsd as text", "{" + order + R"(,"amountUsd":"20","amount":"20"})", "amountUsd"},
        {"amountUsd missing", "{" + order + R"(,"amount":"20"})", "amountUsd"},
    });
    EXPECT_EQ(CreateCryptoOrderResponse::fromJson(parseJson("{" + order + R"(,"amountUsd":20,"amount":"20.0"})"))
                  .amountUsd,
              20.0);
    EXPECT_EQ(CreateCryptoOrderResponse::fromJson(parseJson("{" + order + R"(,"amountUsd":19.99,"amount":"19.99"})"))
                  .amountUsd,
              19.99);

    runDecodeTable<AppleIAPResponse>({
        {"any tier text", R"({"creditsAdded":0,"newTotal":10,"tier":"platinum"})", {}},
        {"newTotal missing", R"({"creditsAdded":0})", "newTotal"},
    });
    runDecodeTable<AlchemyInitiateResponse>({
        {"complete", R"({"url":"https://pay/x","purchaseId":42})", {}},
        {"purchaseId as text", R"({"url":"u","purchaseId":"42"})", "purchaseId"},
    });
    runDecodeTable<CheckoutURLResponse>({{"url", R"({"url":"u"})", {}}, {"no url", R"({})", "url"}});
    runDecodeTable<PortalURLResponse>({{"url", R"({"url":"u"})", {}}, {"url null", R"({"url":null})", "url"}});
}

TEST(PaymentRequests, Encoding) {
    EXPECT_EQ((CreateCryptoOrderRequest{"pro", "bitcoin", std::nullopt}).toJson(),
              parseJson(R"({"bundleId":"pro","chain":"bitcoin"})"));
    EXPECT_EQ((CreateCryptoOrderRequest{"pro", "polygon", "USDT"}).toJson(),
              parseJson(R"({"bundleId":"pro","chain":"polygon","token":"USDT"})"));
    EXPECT_EQ((SubmitTxRequest{"o", "0xhash"}).toJson(), parseJson(R"({"orderId":"o","txHash":"0xhash"})"));
    EXPECT_EQ((AlchemyInitiateRequest{"starter", "USDC"}).toJson(),
              parseJson(R"({"bundleId":"starter","crypto":"USDC"})"));
}

}  // namespace payment_records_test
}  // namespace
}  // namespace tess

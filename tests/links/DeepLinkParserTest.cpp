#include "core/links/DeepLinkParser.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace deep_link_parser_test {

using Link = std::optional<TessarinDeepLink>;

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kHost = DeepLinkParser::webHost();
const std::string kWeb = "https://" + kHost;

struct Case {
    std::string input;
    Link expected;
};

void expectTable(const std::vector<Case>& table, Link (*parser)(std::string_view)) {
    for (const auto& c : table) {
        EXPECT_EQ(parser(c.input), c.expected) << "input: \"" << c.input << '"';
    }
}

Link parseUrl(std::string_view url) { return DeepLinkParser::parse(url); }
Link parseText(std::string_view text) { return DeepLinkParser::parseRaw(text); }

TEST(DeepLinkParser, WebHostComesFromTheBuildsOrigin) {
    EXPECT_FALSE(kHost.empty());
    EXPECT_EQ(kHost.find('/'), std::string::npos);
}

TEST(DeepLinkParser, AcceptedForms) {
    const std::vector<Case> table = {
        {"tessarin://compose", TessarinDeepLink::compose()},
        {"tessarin://compose/more/path?x=1#frag", TessarinDeepLink::compose()},
        {"tessarin://team/accept/abc", TessarinDeepLink::teamInvite("abc")},
        {kWeb + "/note/" + kToken, TessarinDeepLink::note(kToken)},
        {"https://www." + kHost + "/note/" + kToken, TessarinDeepLink::note(kToken)},
        {kWeb + "/stream/" + kToken, TessarinDeepLink::stream(kToken)},
        {kWeb + "/note/" + kToken + "?ref=mail", TessarinDeepLink::note(kToken)},
        {kWeb + "/stream/" + kToken + "#top", TessarinDeepLink::stream(kToken)},
        {kWeb + "/team/accept/XyZ-42", TessarinDeepLink::teamInvite("XyZ-42")},
        {kWeb + "/team/accept/" + kToken + "ff", TessarinDeepLink::teamInvite(kToken + "ff")},
        // Any scheme, and none, is a web link.
        {"http://" + kHost + "/note/" + kToken, TessarinDeepLink::note(kToken)},
        {"ftp://" + kHost + "/stream/" + kToken, TessarinDeepLink::stream(kToken)},
        {"HTTPS://" + kHost + "/note/" + kToken, TessarinDeepLink::note(kToken)},
        {"//" + kHost + "/note/" + kToken, TessarinDeepLink::note(kToken)},
        // User information and port take no part.
        {"https://someone:pw@" + kHost + ":8443/note/" + kToken, TessarinDeepLink::note(kToken)},
        {"tessarin://user@team:1/accept/abc", TessarinDeepLink::teamInvite("abc")},
        // Empty components are dropped, then each is decoded.
        {kWeb + "//note///" + kToken + "/", TessarinDeepLink::note(kToken)},
        {kWeb + "/%6eote/" + kToken, TessarinDeepLink::note(kToken)},
        {kWeb + "/team/accept/a%2Fb", TessarinDeepLink::teamInvite("a/b")},
        {"tessarin://team/accept/caf%C3%A9", TessarinDeepLink::teamInvite("caf\xC3\xA9")},
    };
    expectTable(table, parseUrl);
    expectTable(table, parseText);
}

TEST(DeepLinkParser, Rejections) {
    const std::vector<Case> table = {
        {"", std::nullopt},
        {"tessarin://note/" + kToken, std::nullopt},
        {"tessarin://stream/" + kToken, std::nullopt},
        {"tessarin:compose", std::nullopt},
        {"tessarin:/compose", std::nullopt},
        {"tessarin://team/accept", std::nullopt},
        {"tessarin://team/accept/", std::nullopt},
        {"tessarin://team/join/abc", std::nullopt},
        {"tessarin://team/accept/abc/more", std::nullopt},
        {"tessarin://other", std::nullopt},
        {"tessarin:///compose", std::nullopt},
        // Scheme and host as written, never case-folded.
        {"TESSARIN://compose", std::nullopt},
        {"Tessarin://team/accept/abc", std::nullopt},
        {"tessarin://COMPOSE", std::nullopt},
        {"https://" + std::string(1, static_cast<char>(kHost[0] - 32)) + kHost.substr(1) + "/note/" + kToken, std::nullopt},
        // Other hosts and subdomains, and a web link without "//".
        {"https://evil.example/note/" + kToken, std::nullopt},
        {"https://app." + kHost + "/note/" + kToken, std::nullopt},
        {"https://" + kHost + ".evil.example/note/" + kToken, std::nullopt},
        {"https://evil.example/" + kHost + "/note/" + kToken, std::nullopt},
        {"https://" + kHost + "@evil.example/note/" + kToken, std::nullopt},
        {kHost + "/note/" + kToken, std::nullopt},
        // Tokens: length, letter case, a slash smuggled in as an escape.
        {kWeb + "/note/" + kToken.substr(1), std::nullopt},
        {kWeb + "/note/" + kToken + "0", std::nullopt},
        {kWeb + "/note/" + kToken.substr(0, 63) + "F", std::nullopt},
        {kWeb + "/stream/" + kToken.substr(0, 30) + "%2F" + kToken.substr(33), std::nullopt},
        {kWeb + "/note/" + kToken.substr(0, 32) + "%2F" + kToken.substr(32), std::nullopt},
        {kWeb + "/vault/" + kToken, std::nullopt},
        {kWeb + "/note/" + kToken + "/extra", std::nullopt},
        {kWeb + "/note", std::nullopt},
        {kWeb + "/team/accept", std::nullopt},
        {kWeb + "/team/join/abc", std::nullopt},
        {kWeb, std::nullopt},
        // Bad escapes, NUL, invalid UTF-8, bad ports, characters outside visible ASCII.
        {"tessarin://team/accept/a%2", std::nullopt},
        {"tessarin://team/accept/a%zz", std::nullopt},
        {"tessarin://team/accept/%", std::nullopt},
        {"tessarin://team/accept/a%00b", std::nullopt},
        {"tessarin://team/accept/%C3", std::nullopt},
        {"tessarin://team/accept/%FF%FE", std::nullopt},
        {"https://" + kHost + ":44x3/note/" + kToken, std::nullopt},
        {"https://[::1/note/" + kToken, std::nullopt},
        {"tessarin://team/accept/caf\xC3\xA9", std::nullopt},
        {"tessarin://team/accept/a b", std::nullopt},
        {std::string("tessarin://compose\0", 19), std::nullopt},
        {"1tessarin://compose", std::nullopt},
    };
    expectTable(table, parseUrl);
    expectTable(table, parseText);
}

TEST(DeepLinkParser, RawTextAlsoTakesABareTokenAsANote) {
    const std::vector<Case> table = {
        {kToken, TessarinDeepLink::note(kToken)},
        {"  " + kToken + "\n", TessarinDeepLink::note(kToken)},
        {"\t\r\n" + kWeb + "/stream/" + kToken + " \u2028", TessarinDeepLink::stream(kToken)},
        {"  tessarin://compose  ", TessarinDeepLink::compose()},
        {"", std::nullopt},
        {" \n\t ", std::nullopt},
        {kToken.substr(0, 63), std::nullopt},
        {kToken + "0", std::nullopt},
        {"ABCDEF" + kToken.substr(6), std::nullopt},
        {kToken.substr(0, 32) + " " + kToken.substr(32), std::nullopt},
        {"not a link", std::nullopt},
    };
    expectTable(table, parseText);
    // A bare token is no URL of its own.
    EXPECT_EQ(DeepLinkParser::parse(kToken), std::nullopt);
}

TEST(DeepLinkParser, TokenTest) {
    EXPECT_TRUE(DeepLinkParser::isFullToken(kToken));
    EXPECT_TRUE(DeepLinkParser::isFullToken(std::string(64, 'f')));
    EXPECT_FALSE(DeepLinkParser::isFullToken(std::string(64, 'g')));
    EXPECT_FALSE(DeepLinkParser::isFullToken(std::string(64, 'A')));
    EXPECT_FALSE(DeepLinkParser::isFullToken(std::string(63, 'a')));
    EXPECT_FALSE(DeepLinkParser::isFullToken(""));
}

TEST(UrlParts, SplitsWithoutNormalising) {
    const auto parts = UrlParts::split("HtTp://u:p@Host.Example:80/a//b%20c/?q=1#f");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "HtTp");
    EXPECT_EQ(parts->host, "Host.Example");
    EXPECT_EQ(parts->pathComponents, (std::vector<std::string>{"a", "b c"}));

    const auto relative = UrlParts::split("a/b");
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->scheme, std::nullopt);
    EXPECT_EQ(relative->host, std::nullopt);

    const auto ipLiteral = UrlParts::split("https://[::1]:8080/x");
    ASSERT_TRUE(ipLiteral);
    EXPECT_EQ(ipLiteral->host, "[::1]");

    const auto emptyAuthority = UrlParts::split("file:///etc");
    ASSERT_TRUE(emptyAuthority);
    EXPECT_EQ(emptyAuthority->host, std::nullopt);
    EXPECT_EQ(emptyAuthority->pathComponents, std::vector<std::string>{"etc"});
}

}  // namespace deep_link_parser_test
}  // namespace
}  // namespace tess

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/links/DeepLinkParser.h"

namespace tess {
namespace {
namespace command_line_test {

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(CommandLine, WhatEachFormAsksFor) {
    using Intent = CommandLine::Intent;
    const std::string note = "https://" + DeepLinkParser::webHost() + "/note/" + kToken;
    struct Case {
        std::vector<std::string> arguments;
        CommandLine expected;
        std::string message;
    };
    const auto line = [](std::optional<std::string> url, std::optional<Intent> intent) {
        CommandLine made;
        made.url = std::move(url);
        made.intent = intent;
        return made;
    };
    const std::vector<Case> table = {
        {{}, line(std::nullopt, std::nullopt), "activate"},
        {{note}, line(note, std::nullopt), "open " + note},
        {{"tessarin://team/accept/abc"}, line("tessarin://team/accept/abc", std::nullopt), "open tessarin://team/accept/abc"},
        {{"--intent=create-note"}, line("tessarin://compose", Intent::createNote), "open tessarin://compose"},
        {{"--intent=check-credits"}, line(std::nullopt, Intent::checkCredits), "activate"},
    };
    for (const Case& c : table) {
        const auto parsed = CommandLine::parse(c.arguments);
        ASSERT_TRUE(parsed.ok()) << c.message;
        EXPECT_EQ(parsed.value(), c.expected) << c.message;
        EXPECT_EQ(parsed.value().gateMessage(), c.message);
    }
}

TEST(CommandLine, BadOptionsAndUnknownLinksAreOneLineThatRepeatsNothing) {
    const std::string secret = "https://elsewhere.example/note/" + kToken;
    const std::vector<std::vector<std::string>> table = {
        {"--intent=delete-everything"},
        {"--intent="},
        {"--help"},
        {"-x"},
        {""},
        {"tessarin://compose", "tessarin://compose"},
        {secret},
        {"tessarin://note/" + kToken},
        {"tessarin://compose?" + std::string(8 * 1024, 'a')},
    };
    for (const auto& arguments : table) {
        const auto parsed = CommandLine::parse(arguments);
        ASSERT_FALSE(parsed.ok()) << arguments.front();
        EXPECT_EQ(parsed.error().find('\n'), std::string::npos);
        EXPECT_EQ(parsed.error().find(kToken), std::string::npos) << parsed.error();
        EXPECT_EQ(parsed.error().find("elsewhere"), std::string::npos) << parsed.error();
        EXPECT_EQ(parsed.error().find("delete-everything"), std::string::npos) << parsed.error();
    }
}

}  // namespace command_line_test
}  // namespace
}  // namespace tess

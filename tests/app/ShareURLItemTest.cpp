#include "core/app/ShareURLItem.h"

#include <gtest/gtest.h>

#include <string>

#include "core/BuildConfig.h"

namespace tess {
namespace {
namespace share_u_r_l_item_test {

TEST(ShareURLItem, KeepsALinkAndFallsBackToTheWebOrigin) {
    const std::string origin = build::kWebOrigin;
    const std::string link = origin + "/note/" + std::string(64, 'a');
    const struct {
        std::string text;
        std::string shared;
    } cases[] = {
        {link, link},
        {"tessarin://compose", "tessarin://compose"},
        {"", origin},
        {"not a link", origin},
        {"https://host/%zz", origin},
        {"https://h\xc3\xa9st/x", origin},
    };
    for (const auto& c : cases) {
        const ShareURLItem item(c.text);
        EXPECT_EQ(item.url, c.shared) << c.text;
        EXPECT_EQ(item.id(), c.shared) << c.text;
    }
}

TEST(ShareURLItem, IdentityFollowsTheLinkText) {
    EXPECT_EQ(ShareURLItem("https://a.example/1"), ShareURLItem("https://a.example/1"));
    EXPECT_NE(ShareURLItem("https://a.example/1").id(), ShareURLItem("https://a.example/2").id());
    // Two texts that are not links share one origin, hence one identity.
    EXPECT_EQ(ShareURLItem("").id(), ShareURLItem(" ").id());
}

}  // namespace share_u_r_l_item_test
}  // namespace
}  // namespace tess

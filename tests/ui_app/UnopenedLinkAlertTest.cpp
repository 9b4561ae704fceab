#include "ui/app/UnopenedLinkAlert.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/AppStorePage.h"
#include "core/platform/UrlOpenerClient.h"
#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/MainTabView.h"

namespace tess {
namespace {
namespace unopened_link_alert_test {

using testing::waitUntil;
using Feature = MainTabFeature;
using State = Feature::State;
using Action = Feature::Action;

const std::string kPage = "itms-apps://apps.example.net/account/subscriptions";

// The signed-in screen on a desktop with a store page and no program to open it.
struct NoProgramScreen {
    NoProgramScreen() {
        testing::qtApp();
        Dependencies deps =
            testing::MainTabScreen::dependencies(std::make_shared<testing::MainTabScreen::MetaCalls>(), "Ops");
        deps.set(AppStorePage{"apps.example.net"});
        deps.set(UrlOpenerClient{[asked = asked](const std::string& url, std::stop_token) {
            const std::lock_guard lock(asked->mutex);
            asked->urls.push_back(url);
            return false;
        }});
        ShellContext context;
        context.dependencies = deps;
        context.executor = executor;
        context.services.pasteboard = pasteboard;
        context.services.urlOpener = std::make_shared<testing::RecordingUrlOpener>();
        context.services.share = std::make_shared<testing::RecordingShareService>();
        store = std::make_unique<Store<State, Action>>(State("ada"), &Feature::reduce, deps, executor);
        view = std::make_unique<MainTabView>(MainTabView::FeatureStore(*store), context);
        view->resize(390, 844);
        testing::showScreen(*view);
    }

    QMessageBox* box() const { return view->unopenedLinkAlert()->box(); }
    // Manage Subscription, answered by the message once the opener said no.
    QMessageBox* manageSubscription() {
        store->send(Feature::Settings{SettingsFeature::ManageSubscription{}});
        if (!waitUntil([this] { return box() != nullptr && box()->isVisible(); })) return nullptr;
        return box();
    }
    std::vector<std::string> askedFor() const {
        const std::lock_guard lock(asked->mutex);
        return asked->urls;
    }

    struct Asked {
        std::mutex mutex;
        std::vector<std::string> urls;
    };
    std::shared_ptr<Asked> asked = std::make_shared<Asked>();
    std::shared_ptr<QtMainThreadExecutor> executor = std::make_shared<QtMainThreadExecutor>();
    std::shared_ptr<testing::RecordingPasteboard> pasteboard = std::make_shared<testing::RecordingPasteboard>();
    std::unique_ptr<Store<State, Action>> store;
    std::unique_ptr<MainTabView> view;
};

QLabel* labelShowing(QMessageBox& box, const QString& text) {
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == text) return label;
    }
    return nullptr;
}

TEST(UnopenedLinkAlert, APageNoProgramTookIsNamedWithAWayToCopyIt) {
    NoProgramScreen screen;
    QMessageBox* box = screen.manageSubscription();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(screen.askedFor(), std::vector<std::string>{kPage});
    EXPECT_EQ(box->parentWidget(), screen.view.get());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->windowTitle(), "Link Not Opened");
    EXPECT_EQ(box->text(), "No program on this computer could open this link:");
    testing::savePng(*box, "maintab-unopened-link");

    // The link shows whole, its letters standing out from the box's ground.
    QLabel* link = labelShowing(*box, QString::fromStdString(kPage));
    ASSERT_NE(link, nullptr);
    const QRect area(link->mapTo(box, QPoint(0, 0)), link->size());
    EXPECT_TRUE(box->rect().contains(area));
    EXPECT_GE(link->height(), link->heightForWidth(link->width())) << "the link's lines are cut";
    const QImage picture = box->grab().toImage();
    const QColor ground = picture.pixelColor(area.topLeft() - QPoint(0, 2));
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ink += std::abs(picture.pixelColor(x, y).lightness() - ground.lightness()) > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 40);
    ASSERT_NE(screen.view->unopenedLinkAlert()->copyButton(), nullptr);
    EXPECT_EQ(screen.view->unopenedLinkAlert()->copyButton()->text(), "Copy Link");
    EXPECT_TRUE(box->rect().contains(screen.view->unopenedLinkAlert()->copyButton()->geometry()));
}

// However the message closes, the feature lets the link go; "Copy Link" copies it first, as a
// link that holds no secret.
TEST(UnopenedLinkAlert, ClosingItLetsTheLinkGoAndCopyLinkCopiesItFirst) {
    const struct {
        const char* name;
        bool copies;
        void (*close)(UnopenedLinkAlert&);
    } rows[] = {
        {"Copy Link", true, [](UnopenedLinkAlert& alert) { alert.copyButton()->click(); }},
        {"OK", false, [](UnopenedLinkAlert& alert) { alert.box()->defaultButton()->click(); }},
        {"the window", false, [](UnopenedLinkAlert& alert) { alert.box()->close(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NoProgramScreen screen;
        QPointer<QMessageBox> box = screen.manageSubscription();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(screen.store->state().linkOpening.unopened, kPage);
        row.close(*screen.view->unopenedLinkAlert());
        ASSERT_TRUE(waitUntil([&] { return screen.box() == nullptr; }));
        EXPECT_TRUE(box.isNull() || !box->isVisible());
        EXPECT_EQ(screen.store->state().linkOpening.unopened, std::nullopt);
        if (row.copies) {
            ASSERT_EQ(screen.pasteboard->copies.size(), 1u);
            EXPECT_EQ(screen.pasteboard->copies[0].text, kPage);
            EXPECT_FALSE(screen.pasteboard->copies[0].options.isSecret);
            EXPECT_EQ(screen.pasteboard->copies[0].options.expiresAfter, std::nullopt);
        } else {
            EXPECT_TRUE(screen.pasteboard->copies.empty());
        }
        // Asked again, it is said again.
        ASSERT_NE(screen.manageSubscription(), nullptr);
    }
}

TEST(UnopenedLinkAlert, ALinkTheFeatureLetGoClosesTheMessage) {
    NoProgramScreen screen;
    QPointer<QMessageBox> box = screen.manageSubscription();
    ASSERT_NE(box, nullptr);
    screen.store->send(Feature::LinkOpening{LinkOpeningFeature::Dismiss{}});
    ASSERT_TRUE(waitUntil([&] { return screen.box() == nullptr; }));
    EXPECT_TRUE(box.isNull() || !box->isVisible());
    EXPECT_TRUE(screen.pasteboard->copies.empty());
}

}  // namespace unopened_link_alert_test
}  // namespace
}  // namespace tess

#include "ui/settings/SettingsView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/SettingsFileDefaults.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HeldLock.h"
#include "tests/ui_account/AccountScreen.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessPill.h"
#include "ui/design/ToggleSwitch.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {
namespace settings_view_test {

using Feature = SettingsFeature;
using State = Feature::State;
using Screen = testing::AccountScreen<Feature, SettingsView>;

Dependencies withDefaults(const UserDefaults& defaults) {
    Dependencies deps = Dependencies::test();
    deps.set(defaults);
    return deps;
}

// Records every action that reaches the reducer.
struct Recorder {
    static inline std::vector<std::size_t> actions;   // variant indices, in the order declared
    static Effect<Feature::Action> reduce(State& s, const Feature::Action& a, const Dependencies& d) {
        actions.push_back(a.index());
        return Feature::reduce(s, a, d);
    }
};

State account(SubscriptionInfo plan, bool team, std::optional<std::string> apiKey, std::int64_t freeCredits) {
    State s;
    s.username = "alice";
    s.credits = 12;
    s.freeCredits = freeCredits;
    s.apiKey = std::move(apiKey);
    s.subscription = std::move(plan);
    if (team) {
        s.teamId = 4;
        s.teamName = "Night Shift";
        s.teamRole = TeamRole::admin;
    }
    return s;
}

TEST(SettingsView, RowsFollowPlanRenewalTeamKeyAndFreeCredits) {
    struct Row {
        const char* name;
        State state;
        const char* plan;
        bool active;
        bool renewing;
        bool inTeam;
        const char* key;       // shown text, or null: no key row
        const char* balance;
        bool breakdown;
    };
    const SubscriptionInfo credits{SubscriptionTier::credits, std::nullopt, std::nullopt};
    const SubscriptionInfo proRenewing{SubscriptionTier::pro, "active", "2026-02-01T10:00:00Z"};
    const SubscriptionInfo proNoDate{SubscriptionTier::pro, "active", std::nullopt};
    const SubscriptionInfo unlimitedLapsed{SubscriptionTier::unlimited, "canceled", "2026-02-01"};
    const std::vector<Row> rows = {
        {"credits-plan", account(credits, false, std::nullopt, 0), "Credits", false, false, false, nullptr, "12", false},
        {"pro-renewing", account(proRenewing, true, "tk_0123456789abcdefXYZ", 3), "Tess Pro", true, true, true,
         "tk_012345678…", "15", true},
        {"pro-without-date", account(proNoDate, false, "short", 3), "Tess Pro", true, false, false, "short…", "15", true},
        {"unlimited-lapsed", account(unlimitedLapsed, true, std::nullopt, 0), "Tess Unlimited", false, false, true,
         nullptr, "12", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Screen screen(row.state, Dependencies::test(), std::make_shared<testing::RecordingPasteboard>());
        screen.show();
        const auto& r = screen.view->rows();
        EXPECT_EQ(r.username->text(), "alice");
        EXPECT_EQ(r.apiKey->isVisible(), row.key != nullptr);
        if (row.key) {
            EXPECT_EQ(r.apiKeyValue->text(), QString::fromUtf8(row.key));
        }
        EXPECT_EQ(r.balance->value(), row.balance);
        EXPECT_EQ(r.breakdown->isVisible(), row.breakdown);
        if (row.breakdown) {
            EXPECT_EQ(r.breakdown->text(), "12 purchased + 3 free/wk");
            // Inset from the group's edge like the rows above it (16).
            EXPECT_LE(r.breakdown->geometry().right() + 1, r.breakdown->parentWidget()->width() - 16);
        }
        EXPECT_EQ(r.plan->text(), row.plan);
        EXPECT_EQ(r.activeDot->isVisible(), row.active);
        EXPECT_EQ(r.renews->isVisible(), row.renewing);
        EXPECT_EQ(r.manageSubscription->isVisible(), row.renewing);
        EXPECT_EQ(r.upgrade->isVisible(), !row.renewing);
        if (row.renewing) {
            EXPECT_EQ(r.renewsValue->text(), "2026-02-01");
        }
        EXPECT_EQ(r.team->isVisible(), row.inTeam);
        EXPECT_EQ(r.manageTeam->isVisible(), row.inTeam);
        EXPECT_EQ(r.createTeam->isVisible(), !row.inTeam);
        if (row.inTeam) {
            EXPECT_EQ(r.teamValue->text(), "Night Shift");
            EXPECT_EQ(r.roleValue->text(), "Admin");
        }
        screen.png(std::string("settings-") + row.name);
    }
}

TEST(SettingsView, TheGroundFollowsTheLookTheScreenSitsIn) {
    Screen screen(account({}, false, std::nullopt, 0), Dependencies::test(), std::make_shared<testing::RecordingPasteboard>());
    screen.show();
    // Left of the groups, below the bar: only the screen's ground shows there.
    const auto groundAt = [&] { return screen.view->grab().toImage().pixelColor(4, screen.view->height() / 2); };
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark, InterfaceStyle::light}) {
        InterfaceStyleSource::forceStyle(screen.view.get(), style);
        QApplication::processEvents();
        EXPECT_EQ(groundAt(), TessColors::surface().resolve(style)) << (style == InterfaceStyle::dark ? "dark" : "light");
    }
}

TEST(SettingsView, TheBalanceNeverOverflows) {
    State s = account({}, false, std::nullopt, 1);
    s.credits = std::numeric_limits<std::int64_t>::max();
    Screen screen(s, Dependencies::test(), std::make_shared<testing::RecordingPasteboard>());
    EXPECT_EQ(screen.view->rows().balance->value(), "9223372036854775807");
}

// The largest counts and long names wrap inside their rows: the list never grows wider than the
// screen, so no row loses its right edge.
TEST(SettingsView, TheLargestCountsAndLongNamesStayInsideTheList) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    struct Row {
        const char* name;
        std::int64_t credits;
        std::int64_t freeCredits;
        std::string username;
        std::string team;
    };
    const std::vector<Row> rows = {
        {"largest-credits", kMost, kMost, "alice", "Night Shift"},
        {"largest-purchased", kMost, 3, "alice", "Night Shift"},
        {"long-names", 12, 3, std::string(70, 'w'), "The night shift of the north-western region, second floor"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        State s = account(SubscriptionInfo{SubscriptionTier::pro, "active", "2026-02-01"}, true, "tk_0123456789abcdef",
                          row.freeCredits);
        s.credits = row.credits;
        s.username = row.username;
        s.teamName = row.team;
        Screen screen(s, Dependencies::test(), std::make_shared<testing::RecordingPasteboard>());
        screen.show();
        auto* scroll = screen.view->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        QWidget* list = scroll->widget();
        const int width = scroll->viewport()->width();
        EXPECT_LE(list->width(), width);

        // Every text and pill lies inside the groups' 16-point margins, and shows all it holds.
        const auto inside = [&](const QWidget* widget) {
            const QRect at(widget->mapTo(list, QPoint(0, 0)), widget->size());
            EXPECT_GE(at.left(), 16) << widget->metaObject()->className();
            EXPECT_LE(at.right() + 1, width - 16) << widget->metaObject()->className();
        };
        for (const TextLabel* label : list->findChildren<TextLabel*>()) {
            if (!label->isVisibleTo(list)) continue;
            inside(label);
            EXPECT_EQ(label->lines().join(QString()).remove(u' '), QString(label->text()).remove(u'\n').remove(u' '))
                << label->text().toStdString();
        }
        // The count is never broken: whole on the pill's one line, drawn smaller where it must be.
        const TessPill* pill = screen.view->rows().balance;
        inside(pill);
        EXPECT_EQ(pill->height(), pill->sizeHint().height());
        const QFont drawn = pill->valueFontAt(pill->width());
        EXPECT_GE(drawn.pixelSize(), TessPill::kValueFloorPixels);
        if (row.credits == kMost) {
            EXPECT_LT(drawn.pixelSize(), TessPill::valueFont().pixelSize());
        }
        const qreal label = QFontMetricsF(TessFont::codeSmall()).horizontalAdvance(pill->displayedLabel());
        EXPECT_LE(label + TessPill::kSpacing + QFontMetricsF(drawn).horizontalAdvance(pill->value()),
                  pill->width() - 2 * TessPill::kHorizontalPadding);

        // In the picture: the group's fill reaches its own right edge, and the ground shows beyond.
        const QImage picture = screen.view->grab().toImage();
        const QWidget* buy = screen.view->rows().buyCredits;
        const int y = buy->mapTo(screen.view.get(), QPoint(0, buy->height() / 2)).y();
        const int right = scroll->viewport()->mapTo(screen.view.get(), QPoint(width, 0)).x();
        EXPECT_EQ(picture.pixelColor(right - 18, y), TessColors::surfaceVariant().resolve(screen.view.get()));
        EXPECT_EQ(picture.pixelColor(right - 8, y), TessColors::surface().resolve(screen.view.get()));
        screen.png(std::string("settings-") + row.name);
    }
}

// How many pixels of `picture` within `band` stand apart from the `ground` colour: ink.
int inkIn(const QImage& picture, const QRect& band, const QColor& ground) {
    int ink = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) > 96) {
                ++ink;
            }
        }
    }
    return ink;
}

// A value too long for its row wraps, and the row grows to all of its lines: the last line's
// underscores, drawn under its baseline, are all there, as a label of the text's own height draws them.
TEST(SettingsView, WrappedValuesAreDrawnWhole) {
    State s = account(SubscriptionInfo{SubscriptionTier::pro, "active", "2026-02-01"}, true, "tk_0123456789abcdef", 3);
    s.username = "night_owl_of_the_early_shift_north_wing_";
    s.teamName = "the_night_shift_of_the_north_western_region_";
    Screen screen(s, Dependencies::test(), std::make_shared<testing::RecordingPasteboard>());
    screen.show();
    const QImage picture = screen.view->grab().toImage();
    const QColor ground = TessColors::surfaceVariant().resolve(screen.view.get());
    const QFontMetricsF metrics(TessFont::code());
    const struct {
        const char* name;
        const TextLabel* label;
    } rows[] = {{"username", screen.view->rows().username}, {"team", screen.view->rows().teamValue}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TextLabel& label = *row.label;
        const int lines = static_cast<int>(label.lines().size());
        ASSERT_GE(lines, 2) << "the value wraps";
        EXPECT_GE(label.height(), static_cast<int>(std::ceil(lines * metrics.lineSpacing())));
        EXPECT_EQ(label.height(), label.heightForWidth(label.width()));

        // The band under the last line's baseline, in the screen's picture and in a label of its own.
        const int top = std::max(0, (label.height() - label.heightForWidth(label.width())) / 2);
        const int baseline = top + static_cast<int>((lines - 1) * metrics.lineSpacing() + metrics.ascent());
        const QRect band(0, baseline + 1, label.width(), static_cast<int>(std::ceil(metrics.descent())) + 3);
        const QPoint at = label.mapTo(screen.view.get(), QPoint(0, 0));
        TextLabel alone(label.text(), TessFont::code(), TessColors::onSurface(), Qt::AlignRight | Qt::AlignTop);
        alone.resize(label.width(), label.heightForWidth(label.width()) + 8);
        QImage reference(alone.size() * picture.devicePixelRatio(), QImage::Format_ARGB32);
        reference.setDevicePixelRatio(picture.devicePixelRatio());
        reference.fill(ground);
        alone.render(&reference, QPoint(), QRegion(), QWidget::DrawChildren);
        const int expected = inkIn(reference, band, ground);
        EXPECT_GT(expected, 0) << "the last line has underscores";
        EXPECT_GE(inkIn(picture, band.translated(at), ground), expected) << "they are drawn in the row";
    }
    screen.png("settings-wrapped-values");
}

TEST(SettingsView, ControlsSendTheirActionsAndTheKeyIsCopiedWholeAndSecret) {
    auto pasteboard = std::make_shared<testing::RecordingPasteboard>();
    UserDefaults defaults = UserDefaults::inMemory();
    testing::qtApp();
    auto executor = std::make_shared<ManualExecutor>();
    Dependencies deps = Dependencies::test();
    deps.set(defaults);
    Store<State, Feature::Action> store(account({SubscriptionTier::pro, "active", "2026-02-01"}, true,
                                                "tk_0123456789abcdefXYZ", 3),
                                        &Recorder::reduce, deps, executor);
    SettingsView view(ScopedStore<State, Feature::Action>(store), pasteboard);
    testing::showScreen(view);
    Recorder::actions.clear();
    const auto& r = view.rows();
    for (TapTarget* control : {r.apiKey, r.buyCredits, r.upgrade, r.manageSubscription, r.manageTeam, r.createTeam,
                               r.history, r.help, r.signOut}) {
        EXPECT_TRUE(control->tap());
    }
    // copyAPIKey, buyCredits twice ("Upgrade" buys too), manageSubscription, viewTeamTapped,
    // createTeamTapped, historyTapped, helpTapped, logoutConfirmed at the first tap.
    EXPECT_EQ(Recorder::actions, (std::vector<std::size_t>{1, 2, 2, 3, 4, 5, 7, 6, 0}));
    ASSERT_EQ(pasteboard->copies.size(), 1u);
    EXPECT_EQ(pasteboard->copies[0].text, "tk_0123456789abcdefXYZ");
    EXPECT_TRUE(pasteboard->copies[0].options.isSecret);
    EXPECT_EQ(pasteboard->copies[0].options.expiresAfter, std::chrono::seconds(120));

    EXPECT_FALSE(r.appLock->isOn());
    r.appLock->tap();
    EXPECT_TRUE(r.appLock->isOn()) << "shown at once, while it is written";
    testing::deliverEffects(store, *executor);
    EXPECT_TRUE(defaults.boolForKey("biometricLockEnabled"));
    EXPECT_TRUE(r.appLock->isOn());
    SettingsView again(ScopedStore<State, Feature::Action>(store), pasteboard);
    EXPECT_TRUE(again.rows().appLock->isOn());   // kept across screens
}

// What the user sees of the app-lock switch: its track's colour, sampled near the track's leading
// end (the knob's place while off), and whether the notice shows, in the colour of an error, below
// the security section and inside the list.
struct AppLockLook {
    bool on = false;
    bool told = false;
};

AppLockLook appLockLook(SettingsView& view) {
    const QImage picture = view.grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const auto colourAt = [&](const QWidget& widget, QPoint at) {
        return picture.pixelColor((widget.mapTo(&view, at).toPointF() * ratio).toPoint());
    };
    const SettingsView::Rows& r = view.rows();
    AppLockLook look;
    look.on = colourAt(*r.appLock, QPoint(r.appLock->width() - ToggleSwitch::kTrackSize.width() + 6,
                                          r.appLock->height() / 2)) == TessColors::primary().resolve(&view);
    const TessErrorBanner* notice = r.appLockNotSaved;
    look.told = notice->isVisible() &&
                colourAt(*notice, QPoint(4, notice->height() / 2)) == TessColors::errorDim().resolve(&view);
    if (look.told) {
        const QRect box(notice->mapTo(&view, QPoint()), notice->size());
        const QRect lockRow(r.appLock->mapTo(&view, QPoint()), r.appLock->size());
        EXPECT_GT(box.top(), lockRow.bottom()) << "below the switch";
        EXPECT_LE(box.right(), view.width()) << "inside the list";
        EXPECT_EQ(notice->message().toStdString(), SettingsView::kAppLockNotSavedMessage);
    }
    return look;
}

// A flip the settings file refuses leaves the switch as the app lock will read it, and says so;
// the next flip that is saved takes the notice away.
TEST(SettingsView, AnAppLockFlipThatCannotBeSavedStaysAsStoredAndSaysSo) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "turning it off" : "turning it on");
        UserDefaults defaults = UserDefaults::inMemory();
        defaults.setBool(stored, "biometricLockEnabled");
        auto refuse = std::make_shared<bool>(true);
        UserDefaults refusing = defaults;
        refusing.setBool = [refuse, inner = defaults.setBool](bool value, const std::string& key) {
            return !*refuse && inner(value, key);
        };
        Screen screen(account({}, false, std::nullopt, 0), withDefaults(refusing),
                      std::make_shared<testing::RecordingPasteboard>());
        screen.show();
        const auto& r = screen.view->rows();
        EXPECT_EQ(appLockLook(*screen.view).on, stored);
        EXPECT_FALSE(appLockLook(*screen.view).told);
        r.appLock->tap();
        screen.deliver();
        const AppLockLook refused = appLockLook(*screen.view);
        EXPECT_EQ(refused.on, stored) << "as the app lock reads it";
        EXPECT_TRUE(refused.told);
        EXPECT_EQ(defaults.boolForKey("biometricLockEnabled"), stored);
        screen.png(std::string("settings-app-lock-not-saved-") + (stored ? "on" : "off"));

        *refuse = false;
        r.appLock->tap();
        screen.deliver();
        const AppLockLook saved = appLockLook(*screen.view);
        EXPECT_EQ(saved.on, !stored);
        EXPECT_FALSE(saved.told);
        EXPECT_EQ(defaults.boolForKey("biometricLockEnabled"), !stored);
    }
}

// The same on a disk that truly takes no more: the lock stays on, in the switch and in the file,
// which is left byte for byte.
TEST(SettingsView, OnAFullDiskTheAppLockStaysOnAndTheFileWhole) {
    const testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "tessarin" / "tessarin.conf";
    const std::string before = "[General]\nbiometricLockEnabled=true\nloginRememberMe=true\n";
    testing::writeAll(file, before);
    const UserDefaults settings = settingsFileDefaults(file);
    Screen screen(account({}, false, std::nullopt, 0), withDefaults(settings),
                  std::make_shared<testing::RecordingPasteboard>());
    screen.show();
    ASSERT_TRUE(appLockLook(*screen.view).on);
    {
        const testing::FileSizeLimit full(10);
        screen.view->rows().appLock->tap();
        screen.deliver();
    }
    const AppLockLook look = appLockLook(*screen.view);
    EXPECT_TRUE(look.on);
    EXPECT_TRUE(look.told);
    EXPECT_EQ(testing::readAll(file), before);
    EXPECT_TRUE(settings.boolForKey("biometricLockEnabled")) << "the app lock reads on";
    screen.png("settings-app-lock-full-disk");
}

// Another program holds the settings' lock and keeps it: a flip returns at once, and the lock is
// never tried on the window's thread; after the lock's limit the switch shows what is stored, with
// the notice, and the file is as it was.
TEST(SettingsView, AFlipWhileAnotherProgramHoldsTheSettingsNeverHoldsTheWindow) {
    const testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "tessarin" / "tessarin.conf";
    const std::string before = "[General]\nbiometricLockEnabled=true\n";
    testing::writeAll(file, before);
    testing::HeldLock holder(file.string() + ".lock");
    ASSERT_TRUE(holder.held());
    auto onWindowThread = std::make_shared<std::atomic<int>>(0);
    FileSystemCalls calls;
    calls.lock = [real = calls.lock, onWindowThread, window = std::this_thread::get_id()](int fd, int operation) {
        if (std::this_thread::get_id() == window) ++*onWindowThread;
        return real(fd, operation);
    };
    Screen screen(account({}, false, std::nullopt, 0), withDefaults(settingsFileDefaults(file, calls)),
                  std::make_shared<testing::RecordingPasteboard>());
    screen.show();
    ASSERT_TRUE(appLockLook(*screen.view).on);
    EXPECT_TRUE(testing::endsWithin(
        std::chrono::seconds(60), [&] { screen.view->rows().appLock->tap(); }, [&] { holder.release(); }))
        << "the tap waited for the lock";
    EXPECT_FALSE(appLockLook(*screen.view).on) << "the flip shows while it is written";
    screen.deliver();
    EXPECT_EQ(onWindowThread->load(), 0);
    const AppLockLook look = appLockLook(*screen.view);
    EXPECT_TRUE(look.on);
    EXPECT_TRUE(look.told);
    EXPECT_EQ(testing::readAll(file), before);
}

}  // namespace settings_view_test
}  // namespace
}  // namespace tess

// What a user sees of the signed-in screen: the ground of every tab and sheet, its scroll bars and
// its heading, sampled from pictures, in the dark look it always has and, screen by screen, in
// both looks; the sheets as desktop windows; the names of the icon-only buttons.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QAbstractItemView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/BuildConfig.h"
#include "core/platform/UserDefaults.h"
#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_notes/ColourContrast.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/CardButton.h"
#include "ui/app/ChatTabView.h"
#include "ui/app/DashboardView.h"
#include "ui/app/HelpGuideView.h"
#include "ui/app/RevealInputView.h"
#include "ui/app/RevealSheetContent.h"
#include "ui/app/TabBar.h"
#include "ui/app/TabBarItem.h"
#include "ui/design/FlatScrollBar.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/MenuFaceButton.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessPalette.h"
#include "ui/design/TextLabel.h"
#include "ui/design/WindowTitleRoom.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/notes/NoteHistoryView.h"
#include "ui/notes/RoundSymbolButton.h"
#include "ui/payments/PaymentsView.h"
#include "ui/platform/QtDocumentPicker.h"
#include "ui/platform/ShareDialog.h"
#include "ui/settings/SettingsView.h"
#include "ui/streams/StreamsTabView.h"
#include "ui/teams/AcceptInviteView.h"
#include "ui/teams/CreateTeamView.h"
#include "ui/teams/RemoveMemberButton.h"
#include "ui/teams/RolePicker.h"
#include "ui/teams/TeamManageView.h"
#include "ui/vault/VaultTabView.h"
#include "ui/vault/VaultUploadButton.h"

namespace tess {
namespace {
namespace screen_looks_test {

using testing::MainTabScreen;
using testing::waitUntil;
using Feature = MainTabFeature;
using State = Feature::State;
using Binding = Feature::Binding;
using Tab = State::Tab;
using Sheet = MainTabView::Sheet;

const std::string kNoteToken = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";
const std::string kShareLink = "https://tessarin.net/note/x";

// --- What the pictures are read with ------------------------------------------------------------

using testing::contrast;
using testing::luminance;

// Text of normal size needs 4.5:1 to be read comfortably.
constexpr double kClearContrast = 4.5;

std::string hex(const QColor& color) { return color.name(QColor::HexRgb).toStdString(); }

QColor at(const QImage& picture, QPoint point) { return QColor(picture.pixel(point)).toRgb(); }

// The colour that covers most of `area`.
QColor mostCommon(const QImage& picture, QRect area) {
    std::map<QRgb, int> counts;
    area = area.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) ++counts[picture.pixel(x, y) | 0xff000000u];
    }
    QRgb best = 0;
    int most = -1;
    for (const auto& [rgb, count] : counts) {
        if (count > most) {
            best = rgb;
            most = count;
        }
    }
    return QColor(best);
}

// The pixel of `area` that stands out most from `ground`.
QColor ink(const QImage& picture, QRect area, const QColor& ground) {
    QColor best = ground;
    area = area.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor here = at(picture, {x, y});
            if (contrast(here, ground) > contrast(best, ground)) best = here;
        }
    }
    return best;
}

QString lookName(InterfaceStyle style) { return style == InterfaceStyle::dark ? "dark" : "light"; }

// The window as it is drawn, also written to <build>/artifacts/looks/<name>.png.
QImage picture(QWidget& window, const QString& name) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QString root = qEnvironmentVariable("TESS_ARTIFACTS");
    if (root.isEmpty()) root = QDir::temp().filePath(QStringLiteral("tess-artifacts"));
    const QDir folder(QDir(root).filePath(QStringLiteral("looks")));
    QDir().mkpath(folder.path());
    EXPECT_TRUE(image.save(folder.filePath(name + QStringLiteral(".png")))) << name.toStdString();
    return image;
}

QRect rectIn(const QWidget& widget, const QWidget& window) {
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// A text on screen: one of ours, a Qt label, or a read-only text view.
QWidget* textNamed(QWidget& root, const QString& text) {
    for (auto* label : root.findChildren<TextLabel*>()) {
        if (label->isVisible() && label->text() == text) return label;
    }
    for (auto* label : root.findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == text) return label;
    }
    for (auto* view : root.findChildren<QTextEdit*>()) {
        if (view->isVisible() && view->toPlainText() == text) return view;
    }
    return nullptr;
}

// What one picture of a screen is checked for: its ground is the surface colour of the look;
// every scroll bar is a flat one, its track the ground (or the bar's own ground) and its handle
// the dim colour; the heading stands out clearly from what lies under it.
void checkFace(QWidget& window, QWidget& screen, const QString& heading, InterfaceStyle style, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    // A sheet with a store of its own (the reveal) loads on its own: its heading shows once that
    // load has landed, however late a loaded machine lands it.
    waitUntil([&] { return textNamed(screen, heading) != nullptr; });
    const QImage image = picture(window, name);
    const QColor surface = TessColors::surface().resolve(style);
    // The ground: the screens keep their content at least 16 points from the leading edge, so a
    // strip along it shows the ground from top to bottom.
    const QRect area = rectIn(screen, window);
    EXPECT_EQ(hex(mostCommon(image, QRect(area.left() + 2, area.top(), 8, area.height()))), hex(surface)) << "ground";

    for (QScrollBar* bar : screen.findChildren<QScrollBar*>()) {
        if (!bar->isVisible() || bar->width() == 0 || bar->height() == 0) continue;
        auto* flat = dynamic_cast<FlatScrollBar*>(bar);
        ASSERT_NE(flat, nullptr) << "a scroll bar of Qt's own style";
        const QRect barRect = rectIn(*bar, window);
        const QRect handle = flat->handleRect().translated(barRect.topLeft());
        // The track: along the bar's middle, as far from the handle as the bar allows.
        const bool vertical = bar->orientation() == Qt::Vertical;
        const QPoint trackPoint =
            vertical ? QPoint(barRect.center().x(),
                              handle.top() - barRect.top() > barRect.bottom() - handle.bottom() ? barRect.top() + 1
                                                                                                 : barRect.bottom() - 1)
                     : QPoint(handle.left() - barRect.left() > barRect.right() - handle.right() ? barRect.left() + 1
                                                                                                 : barRect.right() - 1,
                              barRect.center().y());
        ASSERT_FALSE(handle.contains(trackPoint)) << "the handle fills the bar";
        const QColor track = flat->background() ? flat->background()->resolve(style) : surface;
        EXPECT_EQ(hex(at(image, trackPoint)), hex(track)) << "track of " << bar->parentWidget()->metaObject()->className();
        EXPECT_EQ(hex(at(image, handle.center())), hex(TessColors::onSurfaceDim().resolve(style))) << "handle";
    }

    QWidget* title = textNamed(screen, heading);
    ASSERT_NE(title, nullptr) << "no heading " << heading.toStdString();
    const QRect titleRect = rectIn(*title, window);
    const QColor ground = mostCommon(image, titleRect);
    const QColor text = ink(image, titleRect, ground);
    EXPECT_GE(contrast(text, ground), kClearContrast)
        << heading.toStdString() << ": " << hex(text) << " on " << hex(ground);
}

// --- The signed-in screen: five tabs and nine sheets -----------------------------------------

struct TabFace {
    const char* name;
    Tab tab;
    const char* heading;
};

const TabFace kTabs[] = {
    {"notes", Tab::notes, "Tessarin"},
    {"chat", Tab::chat, "Tess Chat"},
    {"streams", Tab::streams, "Tess Streams"},
    {"vault", Tab::vault, "Encrypted file transfers"},
    {"settings", Tab::settings, "Settings"},
};

struct SheetFace {
    const char* name;
    std::optional<Sheet> sheet;  // none: the share dialog
    std::function<void(MainTabScreen&)> open;
    const char* heading;
    const char* title;  // of the window
};

std::vector<SheetFace> sheetFaces() {
    return {
        {"share", std::nullopt, [](MainTabScreen& s) { s.send(Binding::set(&State::shareURL, kShareLink)); },
         "https://tessarin.net/note/x", "Share"},
        {"reveal", Sheet::reveal, [](MainTabScreen& s) { s.send(Feature::OpenDeepLink{kNoteToken}); }, "Shared",
         "Reveal Note"},
        {"compose", Sheet::compose, [](MainTabScreen& s) { s.send(Feature::OpenCompose{}); }, "Max Views", "New Note"},
        {"payments", Sheet::payments, [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::BuyCredits{}}); },
         "Buy Credits", "Get Credits"},
        {"team-manage", Sheet::teamManage,
         [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}}); }, "Invite Member",
         "Ops"},
        {"create-team", Sheet::createTeam,
         [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::CreateTeamTapped{}}); }, "Slug",
         "Create Team"},
        {"history", Sheet::history, [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::HistoryTapped{}}); },
         "No notes created yet", "Created Notes"},
        {"help", Sheet::help, [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::HelpTapped{}}); },
         "Encrypted Notes", "Help Guide"},
        {"accept-invite", Sheet::acceptInvite, [](MainTabScreen& s) { s.send(Feature::OpenTeamInvite{"inv-1"}); },
         "Team Invite", "Join Team"},
    };
}

QDialog* dialogOf(MainTabView& view, const SheetFace& face) {
    if (face.sheet) return view.sheet(*face.sheet);
    return view.shareDialog();
}

// Lets the loads the screens start on showing land, so the pictures show their settled faces.
void settle(MainTabScreen& screen) {
    waitUntil([&] { return screen.store->runningEffectCount() == 0; });
    QApplication::processEvents();
}

TEST(ScreenLooks, EveryTabAndSheetOfTheSignedInScreenIsDarkThroughout) {
    for (const TabFace& face : kTabs) {
        MainTabScreen screen(MainTabScreen::withTeam());
        MainTabView& view = *screen.view;
        ASSERT_TRUE(view.tabBar()->item(static_cast<int>(face.tab))->tap());
        settle(screen);
        checkFace(view, *view.page(face.tab), face.heading, InterfaceStyle::dark,
                  QStringLiteral("maintab-%1").arg(face.name));
    }
    for (const SheetFace& face : sheetFaces()) {
        MainTabScreen screen(MainTabScreen::withTeam());
        face.open(screen);
        settle(screen);
        QDialog* dialog = dialogOf(*screen.view, face);
        ASSERT_NE(dialog, nullptr) << face.name;
        ASSERT_TRUE(dialog->isVisible()) << face.name;
        checkFace(*dialog, *dialog, face.heading, InterfaceStyle::dark, QStringLiteral("sheet-%1").arg(face.name));
    }
}

// --- Each screen alone, in either look ------------------------------------------------------------

struct AloneFace {
    const char* name;
    std::function<void(MainTabScreen&)> prepare;
    std::function<std::unique_ptr<QWidget>(MainTabScreen&)> build;
    const char* heading;
};

MainTabView::FeatureStore storeOf(MainTabScreen& s) { return MainTabView::FeatureStore(*s.store); }

std::vector<AloneFace> aloneFaces() {
    const auto nothing = [](MainTabScreen&) {};
    std::vector<AloneFace> faces = {
        {"notes", nothing,
         [](MainTabScreen& s) {
             return std::make_unique<DashboardView>(storeOf(s).scope(&State::dashboard, &Feature::Dashboard::action),
                                                    s.context.dependencies, s.context.executor, s.context.services);
         },
         "Tessarin"},
        {"chat", nothing, [](MainTabScreen&) { return std::make_unique<ChatTabView>([](const std::string&) {}, [] {}); },
         "Tess Chat"},
        {"streams", nothing,
         [](MainTabScreen& s) {
             return std::make_unique<StreamsTabView>(storeOf(s).scope(&State::streamsTab, &Feature::StreamsTab::action),
                                                     s.context.services);
         },
         "Tess Streams"},
        {"vault", nothing,
         [](MainTabScreen& s) {
             return std::make_unique<VaultTabView>(storeOf(s).scope(&State::vault, &Feature::Vault::action),
                                                   s.pasteboard, s.context.documentPicker);
         },
         "Encrypted file transfers"},
        {"settings", nothing,
         [](MainTabScreen& s) {
             return std::make_unique<SettingsView>(storeOf(s).scope(&State::settings, &Feature::Settings::action),
                                                   s.pasteboard);
         },
         "Settings"},
        {"share", nothing,
         [](MainTabScreen& s) {
             return std::make_unique<ShareDialog>(std::vector<std::string>{kShareLink}, s.pasteboard, s.urlOpener);
         },
         "https://tessarin.net/note/x"},
        {"reveal", nothing,
         [](MainTabScreen& s) {
             return std::make_unique<RevealSheetContent>(kNoteToken, s.context.dependencies, s.context.executor,
                                                         s.pasteboard);
         },
         "Shared"},
        {"compose", nothing,
         [](MainTabScreen& s) {
             return std::make_unique<NoteComposeView>(storeOf(s).scope(&State::noteCompose, &Feature::NoteCompose::action),
                                                      s.context.services);
         },
         "Max Views"},
        {"payments", nothing,
         [](MainTabScreen& s) {
             return std::make_unique<PaymentsView>(storeOf(s).scope(&State::payments, &Feature::Payments::action));
         },
         "Buy Credits"},
        {"team-manage", [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}}); },
         [](MainTabScreen& s) {
             return std::make_unique<TeamManageView>(storeOf(s).scope(&State::teamManage, &Feature::TeamManage::action));
         },
         "Invite Member"},
        {"create-team", [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::CreateTeamTapped{}}); },
         [](MainTabScreen& s) {
             return std::make_unique<CreateTeamView>(storeOf(s).scope(&State::createTeam, &Feature::CreateTeam::action));
         },
         "Slug"},
        {"history", nothing,
         [](MainTabScreen& s) {
             return std::make_unique<NoteHistoryView>(storeOf(s).scope(&State::noteHistory, &Feature::NoteHistory::action));
         },
         "No notes created yet"},
        {"help", nothing, [](MainTabScreen&) { return std::make_unique<HelpGuideView>(); }, "Encrypted Notes"},
        {"accept-invite", [](MainTabScreen& s) { s.send(Feature::OpenTeamInvite{"inv-1"}); },
         [](MainTabScreen& s) {
             return std::make_unique<AcceptInviteView>(
                 storeOf(s).scope(&State::acceptInvite, &Feature::AcceptInvite::action));
         },
         "Team Invite"},
    };
    return faces;
}

TEST(ScreenLooks, EachScreenAloneDrawsTheGroundOfEitherLook) {
    for (const AloneFace& face : aloneFaces()) {
        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            MainTabScreen screen(MainTabScreen::withTeam());
            // The screen stands alone: nothing of the signed-in screen lies around it.
            screen.view.reset();
            face.prepare(screen);
            std::unique_ptr<QWidget> alone = face.build(screen);
            InterfaceStyleSource::forceStyle(alone.get(), style);
            // Short enough that the longer screens scroll.
            alone->resize(390, 480);
            alone->show();
            settle(screen);
            checkFace(*alone, *alone, face.heading, style, QStringLiteral("alone-%1-%2").arg(face.name, lookName(style)));
        }
    }
}

// --- Sheets as desktop windows ---------------------------------------------------------------

TEST(ScreenLooks, EverySheetStandsOverTheMainWindowTitledWithItsScreen) {
    for (const SheetFace& face : sheetFaces()) {
        SCOPED_TRACE(face.name);
        MainTabScreen screen(MainTabScreen::withTeam());
        QWidget& main = *screen.view->window();
        main.move(120, 80);
        face.open(screen);
        settle(screen);
        QDialog* dialog = dialogOf(*screen.view, face);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), main.windowHandle());
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(face.title));
        if (auto* bar = dialog->findChild<ScreenBar*>()) {
            EXPECT_EQ(bar->title(), dialog->windowTitle());
        }
        if (face.sheet) {
            // A sheet covers the window it was opened from, wherever that window is and whatever its size.
            EXPECT_EQ(dialog->geometry(), main.geometry());
            main.setGeometry(40, 30, 420, 700);
            QApplication::processEvents();
            EXPECT_EQ(dialog->geometry(), main.geometry());
        } else {
            // The share dialog keeps its own size, over the middle of the window.
            EXPECT_TRUE(main.geometry().contains(dialog->geometry()))
                << dialog->geometry().x() << "," << dialog->geometry().y();
        }
    }
}

TEST(ScreenLooks, ASheetFollowsTheTitleOfItsScreen) {
    MainTabScreen screen(MainTabScreen::withTeam());
    screen.send(Feature::Settings{SettingsFeature::BuyCredits{}});
    SheetDialog* sheet = screen.view->sheet(Sheet::payments);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Get Credits"));
    screen.send(Feature::Payments{PaymentsFeature::CreditsSelected{}});
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Buy Credits"));
    EXPECT_EQ(sheet->bar()->title(), QStringLiteral("Buy Credits"));
}

// --- Windows Qt draws itself follow the look they open in ------------------------------------

// The dark palette's colours where Qt draws a window's ground and its text.
void expectDarkWindow(QWidget& window, const QString& name, const QString& text) {
    SCOPED_TRACE(name.toStdString());
    const QImage image = picture(window, name);
    const QColor ground = mostCommon(image, image.rect());
    EXPECT_LT(luminance(ground), luminance(QColor(0x30, 0x30, 0x30))) << hex(ground);
    QWidget* label = textNamed(window, text);
    ASSERT_NE(label, nullptr) << text.toStdString();
    const QRect rect = rectIn(*label, window);
    EXPECT_GE(contrast(ink(image, rect, mostCommon(image, rect)), mostCommon(image, rect)), kClearContrast);
}

TEST(ScreenLooks, TheTeamsErrorBoxIsDarkInTheDarkScreen) {
    MainTabScreen screen(MainTabScreen::withTeam());
    screen.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}});
    settle(screen);
    screen.send(Feature::TeamManage{
        TeamFeature::Binding::set(&TeamFeature::State::errorMessage, std::optional<std::string>("Team not found"))});
    auto* team = qobject_cast<TeamManageView*>(screen.view->sheet(Sheet::teamManage)->content());
    ASSERT_NE(team, nullptr);
    QMessageBox* box = team->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitUntil([&] { return box->isVisible(); }));
    EXPECT_EQ(box->palette().color(QPalette::Window), TessColors::surface().resolve(InterfaceStyle::dark));
    EXPECT_GE(box->width(), WindowTitleRoom::widthFor(QStringLiteral("Error"))) << "the title bar shows all of \"Error\"";
    expectDarkWindow(*box, QStringLiteral("sheet-team-manage-error"), QStringLiteral("Team not found"));
}

// A list's selected entry in a dark window: a quiet box, not a glaring white one, whose text reads
// clearly. `entry` is the entry's rectangle in `image`, `ground` the list's own colour.
void expectQuietSelection(const QImage& image, QRect entry, const QColor& ground) {
    const QColor box = mostCommon(image, entry);
    EXPECT_NE(hex(box), hex(ground)) << "the selection shows";
    EXPECT_LT(contrast(box, ground), 3.0) << "a glaring box: " << hex(box) << " on " << hex(ground);
    EXPECT_LT(luminance(box), luminance(QColor(0x80, 0x80, 0x80))) << hex(box);
    EXPECT_GE(contrast(ink(image, entry, box), box), kClearContrast) << "its text on " << hex(box);
}

// The invite form's role picker in the dark Manage Team sheet: its list is dark too, its roles
// read clearly, and the current one is marked by a quiet box.
TEST(ScreenLooks, TheRolePickersListIsDarkInTheDarkTeamSheet) {
    MainTabScreen screen(MainTabScreen::withTeam());
    screen.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}});
    settle(screen);
    auto* team = qobject_cast<TeamManageView*>(screen.view->sheet(Sheet::teamManage)->content());
    ASSERT_NE(team, nullptr);
    RolePicker* picker = team->rolePicker();
    ASSERT_NE(picker, nullptr);
    picker->showPopup();
    QAbstractItemView* list = picker->view();
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    QWidget& popup = *list->window();
    const QImage image = picture(popup, QStringLiteral("sheet-team-manage-role-list"));
    const QColor surface = TessColors::surface().resolve(InterfaceStyle::dark);
    const QColor ground = mostCommon(image, image.rect());
    EXPECT_LT(contrast(ground, surface), 1.5) << "a list of " << hex(ground) << " in a sheet of " << hex(surface);
    for (int row = 0; row < picker->count(); ++row) {
        SCOPED_TRACE(picker->itemText(row).toStdString());
        const QRect entry = rectIn(*list->viewport(), popup).intersected(list->visualRect(list->model()->index(row, 0))
                                                                            .translated(rectIn(*list->viewport(), popup).topLeft()));
        ASSERT_FALSE(entry.isEmpty());
        if (row == picker->currentIndex()) {
            expectQuietSelection(image, entry, ground);
        } else {
            EXPECT_EQ(hex(mostCommon(image, entry)), hex(ground));
            EXPECT_GE(contrast(ink(image, entry, ground), ground), kClearContrast);
        }
    }
    picker->hidePopup();
}

TEST(ScreenLooks, TheVaultsFileChooserIsDarkInTheDarkScreenAndStartsAtHome) {
    MainTabScreen screen(MainTabScreen::withTeam());
    // This time with the desktop's chooser, over whichever window is in front, as the app has it.
    screen.view.reset();
    screen.context.documentPicker = std::make_shared<QtDocumentPicker>();
    screen.view = std::make_unique<MainTabView>(MainTabView::FeatureStore(*screen.store), screen.context);
    screen.view->resize(390, 844);
    testing::showScreen(*screen.view);
    ASSERT_TRUE(screen.view->tabBar()->item(static_cast<int>(Tab::vault))->tap());
    settle(screen);
    VaultTabView* vault = screen.view->vaultTab();
    ASSERT_NE(vault->uploadButton(), nullptr);
    testing::click(*vault->uploadButton());
    QPointer<QFileDialog> dialog;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QFileDialog*>(window); found && found->isVisible()) dialog = found;
        }
        return !dialog.isNull();
    }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a File"));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath()) << "not the program's working folder";
    EXPECT_EQ(dialog->palette().color(QPalette::Window), TessColors::surface().resolve(InterfaceStyle::dark));
    expectDarkWindow(*dialog, QStringLiteral("sheet-vault-file-chooser"), QStringLiteral("Look in:"));
    // The side bar's selected place (the home folder) is a quiet box in the dark list.
    auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    const QModelIndexList selected = sidebar->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    const QImage image = picture(*dialog, QStringLiteral("sheet-vault-file-chooser-sidebar"));
    const QRect viewport = rectIn(*sidebar->viewport(), *dialog);
    const QRect entry = sidebar->visualRect(selected.front()).translated(viewport.topLeft()).intersected(viewport);
    ASSERT_FALSE(entry.isEmpty());
    expectQuietSelection(image, entry, mostCommon(image, viewport));
    dialog->reject();
    EXPECT_TRUE(waitUntil([&] { return !vault->showingDocPicker(); }));
}

// The share dialog over the phone-sized main window, and a narrower one, with a link of the length
// notes have.
TEST(ScreenLooks, TheShareDialogFitsTheMainWindowAndWrapsItsLinkInsideItsMargins) {
    const QString link = QString::fromUtf8(build::kWebOrigin) + QStringLiteral("/note/") +
                         QString::fromStdString(kNoteToken) + QStringLiteral("#") + QString(43, QLatin1Char('k'));
    for (const int mainWidth : {390, 280}) {
        SCOPED_TRACE(mainWidth);
        MainTabScreen screen(MainTabScreen::withTeam());
        QWidget& main = *screen.view->window();
        main.resize(mainWidth, 844);
        screen.send(Binding::set(&State::shareURL, link.toStdString()));
        settle(screen);
        ShareDialog* dialog = screen.view->shareDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_LE(dialog->width(), main.width());
        EXPECT_TRUE(main.geometry().contains(dialog->geometry()));

        QTextEdit* text = dialog->sharedTextView();
        EXPECT_EQ(text->toPlainText(), link);
        const QRect box = rectIn(*text, *dialog);
        EXPECT_GE(box.left(), 16);
        EXPECT_LE(box.right(), dialog->width() - 1 - 16);
        // Wrapped into several lines, every one of them shown.
        const int lineHeight = QFontMetrics(text->font()).lineSpacing();
        EXPECT_GE(text->document()->size().height(), 3 * lineHeight);
        EXPECT_GE(text->height(), static_cast<int>(text->document()->size().height()));
        EXPECT_LE(text->document()->size().width(), box.width());

        // In the picture: the link's ink inside its box, nothing in the margins beside it.
        const QImage image = picture(*dialog, QStringLiteral("sheet-share-long-link-%1").arg(mainWidth));
        const QColor ground = mostCommon(image, image.rect());
        const QRect leftMargin(0, box.top(), box.left(), box.height());
        const QRect rightMargin(box.right() + 1, box.top(), image.width() - box.right() - 1, box.height());
        EXPECT_EQ(hex(ink(image, leftMargin, ground)), hex(ground)) << "left margin";
        EXPECT_EQ(hex(ink(image, rightMargin, ground)), hex(ground)) << "right margin";
        const QRect lastLine(box.left(), box.bottom() - lineHeight, box.width(), lineHeight);
        EXPECT_GE(contrast(ink(image, lastLine, ground), ground), kClearContrast) << "the link's end is drawn";
    }
}

// --- Icon-only buttons ---------------------------------------------------------------------------

// A control that shows a symbol and no text.
bool iconOnly(TapTarget* control) {
    if (qobject_cast<SymbolButton*>(control) || qobject_cast<RoundSymbolButton*>(control) ||
        qobject_cast<RemoveMemberButton*>(control)) {
        return true;
    }
    return !control->findChildren<SymbolView*>().isEmpty() && control->findChildren<TextLabel*>().isEmpty();
}

TEST(ScreenLooks, IconOnlyButtonsShowTheirNameAsATooltip) {
    MainTabScreen screen(MainTabScreen::withTeam());
    MainTabView& view = *screen.view;
    // The reveal field with its two buttons, and a sheet of each kind.
    view.dashboard()->revealButton()->tap();
    testing::typeInto(view.dashboard()->revealField()->editor(), QStringLiteral("x"));
    screen.send(Feature::OpenCompose{});
    std::vector<QWidget*> roots = {&view, view.sheet(Sheet::compose)};
    const QStringList symbols = SystemSymbol::names();
    std::vector<QString> seen;
    for (QWidget* root : roots) {
        for (TapTarget* control : root->findChildren<TapTarget*>()) {
            if (!iconOnly(control)) continue;
            SCOPED_TRACE(control->accessibleName().toStdString());
            EXPECT_FALSE(control->accessibleName().isEmpty());
            EXPECT_FALSE(symbols.contains(control->accessibleName())) << "named by its symbol";
            EXPECT_EQ(control->toolTip(), control->accessibleName());
            seen.push_back(control->accessibleName());
        }
    }
    for (const char* name : {"Sync inbox", "Scan QR Code", "Open", "New Stream", "Fewer views", "More views"}) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), QString::fromUtf8(name)), seen.end()) << name;
    }
    // Pointing at one shows it.
    ASSERT_TRUE(view.tabBar()->item(static_cast<int>(Tab::notes))->tap());
    CardButton* sync = view.dashboard()->syncButton();
    QHelpEvent hover(QEvent::ToolTip, sync->rect().center(), sync->mapToGlobal(sync->rect().center()));
    QApplication::sendEvent(sync, &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Sync inbox"));
    QToolTip::hideText();
}

}  // namespace screen_looks_test
}  // namespace
}  // namespace tess

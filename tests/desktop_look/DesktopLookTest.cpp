// The desktop's light or dark setting changed while the program runs, through a stand-in portal on
// a private session bus. Each test sets the process's session bus before anything reaches it, so
// each runs in a process of its own (ctest runs every test alone).
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/portal/SettingsPortal.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_platform/PrivateBus.h"
#include "ui/app/SplashView.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/PlainTextBlock.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessPill.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TessTextField.h"
#include "ui/design/TextLabel.h"
#include "ui/design/ToggleSwitch.h"

namespace tess {
namespace {
namespace desktop_look_test {

constexpr uint kDark = 1;
constexpr uint kLight = 2;
const QSize kWindowSize{390, 520};

// A window of the shared controls, each holding something to draw, on the window's own ground.
std::unique_ptr<QWidget> controlsWindow() {
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(new TextLabel(QStringLiteral("Notes vanish once read."), TessFont::body(), TessColors::onSurface()));
    auto* field = new TessTextField(QStringLiteral("Title (optional)"), TextBinding{QStringLiteral("groceries"), {}});
    column->addWidget(field);
    column->addWidget(new TessTextField(QStringLiteral("Password"), TextBinding{}, true));
    column->addWidget(new TessButton(QStringLiteral("Create note"), false, false, [] {}));
    column->addWidget(new TessSecondaryButton(QStringLiteral("Copy link"), [] {}));
    column->addWidget(new TessPill(QStringLiteral("Credit"), QStringLiteral("12"), TessColors::primary()));
    column->addWidget(new TessErrorBanner(QStringLiteral("Network unavailable")));
    auto* toggle = new ToggleSwitch(QStringLiteral("App Lock"), TessFont::body(), TessColors::onSurface(),
                                    TessColors::primary(), [](bool) {});
    toggle->setOn(true);
    column->addWidget(toggle);
    column->addStretch(1);
    return window;
}

// What Qt draws itself from the window's palette: a dialog's field and button.
std::unique_ptr<QWidget> qtDialog() {
    auto dialog = std::make_unique<QDialog>();
    auto* column = new QVBoxLayout(dialog.get());
    column->addWidget(new QLineEdit(QStringLiteral("typed")));
    column->addWidget(new QPushButton(QStringLiteral("OK")));
    column->addStretch(1);
    return dialog;
}

std::unique_ptr<QWidget> splash() {
    auto view = std::make_unique<SplashView>();
    view->freezeAt(0.2, 0.8);
    return view;
}

using Make = std::function<std::unique_ptr<QWidget>()>;
struct Surface {
    const char* name;
    Make make;
};

const std::vector<Surface>& surfaces() {
    static const std::vector<Surface> all = {
        {"controls", controlsWindow},
        {"qt-dialog", qtDialog},
        {"splash", splash},
    };
    return all;
}

bool spinUntil(const std::function<bool()>& done) { return testing::spinUntil(done); }

QImage picture(QWidget& window) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture of a window of the kind made now, as a program started in the current look draws it.
QImage freshPicture(const Make& make) {
    std::unique_ptr<QWidget> window = make();
    window->resize(kWindowSize);
    window->show();
    return picture(*window);
}

TEST(DesktopLook, AChangeWhileRunningRedrawsEveryWindowAsAFreshStartDrawsIt) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::SettingsPortal portal(bus.connect(QStringLiteral("tess-portal")), kLight);
    ASSERT_TRUE(portal.start());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    InterfaceStyleSource& source = InterfaceStyleSource::shared();
    ASSERT_TRUE(spinUntil([&] { return portal.reads() > 0; })) << "the portal was asked at the start";
    ASSERT_TRUE(spinUntil([&] { return source.current() == InterfaceStyle::light; }));

    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<QImage> lightPictures;
    for (const Surface& surface : surfaces()) {
        windows.push_back(surface.make());
        windows.back()->resize(kWindowSize);
        windows.back()->show();
        lightPictures.push_back(picture(*windows.back()));
    }
    // The ground of the window in the corner no control covers.
    const QPoint ground(4, kWindowSize.height() - 4);

    const struct Step {
        uint scheme;
        InterfaceStyle look;
    } steps[] = {{kDark, InterfaceStyle::dark}, {kLight, InterfaceStyle::light}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.look == InterfaceStyle::dark ? "to dark" : "back to light");
        const int reads = portal.reads();
        ASSERT_TRUE(portal.setScheme(step.scheme));
        ASSERT_TRUE(spinUntil([&] { return source.current() == step.look; })) << "the change was read from the portal";
        EXPECT_GT(portal.reads(), reads);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            SCOPED_TRACE(surfaces()[i].name);
            const QImage now = picture(*windows[i]);
            testing::savePng(*windows[i], std::string("desktop-look/") + surfaces()[i].name +
                                              (step.look == InterfaceStyle::dark ? "-dark" : "-light"));
            EXPECT_EQ(now.pixelColor(ground), TessColors::surface().resolve(step.look));
            // The text fields' blinking cursor aside, a window made now looks the same.
            const QImage fresh = freshPicture(surfaces()[i].make);
            EXPECT_EQ(now.pixelColor(ground), fresh.pixelColor(ground));
            if (step.look == InterfaceStyle::light) {
                EXPECT_EQ(now.pixelColor(ground), lightPictures[i].pixelColor(ground)) << "as before the change";
            }
        }
    }
}

}  // namespace desktop_look_test
}  // namespace
}  // namespace tess

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/platform/KeychainClient.h"
#include "core/platform/UserDefaults.h"
#include "tests/support/EventLoopSpin.h"
#include "tests/ui_account/AccountScreen.h"
#include "ui/auth/LoginView.h"
#include "ui/auth/ShimmerTitle.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TessColors.h"

namespace tess {
namespace {
namespace login_view_animation_test {

using namespace std::chrono_literals;
using Feature = LoginFeature;
using Screen = testing::AccountScreen<Feature, LoginView>;

Dependencies deps() {
    Dependencies d = Dependencies::test();
    d.set(APIClient::unimplementedValue());
    d.set(KeychainClient::inMemory());
    d.set(UserDefaults::inMemory());
    return d;
}

// The sign-in screen inside a window of its own, as the app shows it.
struct Shown {
    QWidget window;   // first: the screen leaves it before it goes
    Screen screen{Feature::State{}, deps()};
    LoginView& view = *screen.view;

    Shown() {
        InterfaceStyleSource::forceStyle(&window, InterfaceStyle::dark);   // the sign-in flow is always dark
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(&view);
        window.resize(390, 800);
        window.show();
        QApplication::processEvents();
    }

    QRect inWindow(const QWidget& widget) const { return {widget.mapTo(&window, QPoint(0, 0)), widget.size()}; }

    // Turns the loop until the shimmer's phase lies in [low, high].
    bool phaseBetween(double low, double high) {
        return testing::spinUntil([&] { return view.shimmerPhase() >= low && view.shimmerPhase() <= high; }, 60s);
    }
};

QColor mix(const QColor& over, const QColor& under, double alpha) {
    const auto channel = [&](int a, int b) { return static_cast<int>(std::lround(alpha * a + (1 - alpha) * b)); };
    return QColor(channel(over.red(), under.red()), channel(over.green(), under.green()),
                  channel(over.blue(), under.blue()));
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Window pixels inside `area` that the letters or the symbol cover wholly, in a picture that shows
// them in `colour` alone: the pixel and its eight neighbours have that colour.
std::vector<QPoint> wholePixels(const QImage& picture, const QRect& area, const QColor& colour) {
    const auto inside = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!near(picture.pixelColor(x + dx, y + dy), colour, 1)) return false;
            }
        }
        return true;
    };
    std::vector<QPoint> found;
    for (int y = area.top() + 1; y < area.bottom(); ++y) {
        for (int x = area.left() + 1; x < area.right(); ++x) {
            if (inside(x, y)) found.emplace_back(x, y);
        }
    }
    return found;
}

// The title's width across the rows where its letters show against the ground, with a row either side.
QRect lettersRows(ShimmerTitle& title) {
    const QImage picture = title.grab().toImage();
    const QColor ground = TessColors::surface().resolve(&title);
    int top = picture.height();
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (near(picture.pixelColor(x, y), ground, 0)) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (bottom < top) return {};
    return QRect(0, top - 1, title.width(), bottom - top + 3);
}

// The title at `phase` drawn the plain way, path by path, over `background`.
QImage plainTitle(const ShimmerTitle& title, double phase, const QColor& background) {
    QImage picture(title.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(title.font());
    const qreal baseline = (title.height() - metrics.height()) / 2 + metrics.ascent();
    QPainterPath letters;
    letters.addText(QPointF(title.textLeft(), baseline), title.font(), title.text());
    painter.fillPath(letters, TessColors::onSurface().resolve(&title));
    const QColor accent = TessColors::primary().resolve(&title);
    QColor dim = accent;
    dim.setAlphaF(0.3f);
    const qreal y = title.height() / 2.0;
    const qreal left = title.textLeft();
    const qreal span = title.textWidth();
    QLinearGradient gradient(QPointF(left + phase * span, y), QPointF(left + (phase + ShimmerTitle::kBandWidth) * span, y));
    const QColor stops[] = {accent, dim, accent, dim, accent};
    for (int i = 0; i < 5; ++i) gradient.setColorAt(i / 4.0, stops[i]);
    painter.fillPath(letters, gradient);
    return picture;
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max({largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                std::abs(p.blue() - q.blue())});
        }
    }
    return largest;
}

TEST(LoginViewAnimation, TitleAndKeyPixelsShowTheAnimationsValues) {
    Shown shown;
    ShimmerTitle& title = *shown.view.title();
    SymbolView& key = *shown.view.key();
    const QColor tint = TessColors::primary().resolve(&key);
    const QColor surface = TessColors::surface().resolve(&key);
    const QRect titleArea = shown.inWindow(title);
    const QRect keyArea = shown.inWindow(key);
    key.setOpacity(1.0);
    const std::vector<QPoint> symbol = wholePixels(shown.window.grab().toImage(), keyArea, tint);
    ASSERT_GT(symbol.size(), 30u);

    const std::pair<double, double> phases[] = {{-0.4, -0.05}, {0.1, 0.6}};
    std::vector<QImage> titles;
    for (int i = 0; i < 2; ++i) {
        const auto [low, high] = phases[i];
        ASSERT_TRUE(shown.phaseBetween(low, high));
        const double phase = shown.view.shimmerPhase();
        const double opacity = shown.view.keyPulseOpacity();
        EXPECT_DOUBLE_EQ(title.phase(), phase);
        EXPECT_DOUBLE_EQ(key.opacity(), opacity);
        const QImage frame = shown.window.grab().toImage();
        testing::savePng(shown.window, "login-shimmer-" + std::to_string(i));

        titles.push_back(frame.copy(titleArea));
        EXPECT_LE(largestDifference(titles.back(), plainTitle(title, phase, surface)), 2) << "phase " << phase;
        for (const QPoint& p : symbol) {
            EXPECT_TRUE(near(frame.pixelColor(p), mix(tint, surface, opacity), 3))
                << "opacity " << opacity << " at " << p.x() << "," << p.y() << ": "
                << frame.pixelColor(p).name().toStdString();
        }
    }
    // The band shows at the letters' edges, so the two phases differ.
    EXPECT_NE(titles[0], titles[1]);
}

// Every paint a widget of the window gets, in the window's coordinates.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget& window) : window_(window) {
        window.installEventFilter(this);
        for (QWidget* widget : window.findChildren<QWidget*>()) widget->installEventFilter(this);
    }

    std::vector<std::pair<QWidget*, QRegion>> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            paints.emplace_back(widget, static_cast<QPaintEvent*>(event)->region().translated(
                                            widget->mapTo(&window_, QPoint(0, 0))));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
};

TEST(LoginViewAnimation, AFrameRepaintsOnlyTheTitleAndTheKey) {
    Shown shown;
    testing::spinFor(300ms);   // the first frames and late layouts are out
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();   // no blinking cursor
    ASSERT_TRUE(shown.phaseBetween(-1.0, -0.8));
    QApplication::processEvents();
    const QRect letters = lettersRows(*shown.view.title()).translated(shown.inWindow(*shown.view.title()).topLeft());

    PaintLog log(shown.window);
    ASSERT_TRUE(shown.phaseBetween(0.0, 0.5));   // the band has crossed into the letters
    const QRegion moving = QRegion(shown.inWindow(*shown.view.title())) + shown.inWindow(*shown.view.key());
    int titleFrames = 0;
    int keyFrames = 0;
    for (const auto& [widget, region] : log.paints) {
        titleFrames += widget == shown.view.title();
        keyFrames += widget == shown.view.key();
        // They draw the ground under themselves: nothing behind them is painted again.
        EXPECT_TRUE(widget == shown.view.title() || widget == shown.view.key()) << widget->metaObject()->className();
        EXPECT_TRUE((region - moving).isEmpty())
            << widget->metaObject()->className() << " painted " << region.boundingRect().x() << ","
            << region.boundingRect().y() << " " << region.boundingRect().width() << "x"
            << region.boundingRect().height();
    }
    EXPECT_GE(titleFrames, 2);
    EXPECT_GE(keyFrames, 2);

    // The title's frames repaint only the rows its letters lie on, and a row either side.
    ASSERT_FALSE(letters.isEmpty());
    EXPECT_LT(letters.height(), shown.view.title()->height() - 4);
    for (const auto& [widget, region] : log.paints) {
        if (widget != shown.view.title()) continue;
        EXPECT_TRUE((region - letters).isEmpty())
            << "title painted rows " << region.boundingRect().top() << " to " << region.boundingRect().bottom()
            << ", its letters lie on " << letters.top() + 1 << " to " << letters.bottom() - 1;
    }
}

// Frames that each draw the title only where the band was or now is add up to the header as it
// looks drawn whole, in both looks.
TEST(LoginViewAnimation, FramesDrawnInPartsAddUpToTheWholeHeader) {
    for (const InterfaceStyle look : {InterfaceStyle::dark, InterfaceStyle::light}) {
        SCOPED_TRACE(look == InterfaceStyle::dark ? "dark" : "light");
        Shown shown;
        InterfaceStyleSource::forceStyle(&shown.window, look);
        QApplication::processEvents();
        for (const auto& [low, high] : {std::pair{-0.5, -0.2}, std::pair{0.2, 0.5}, std::pair{0.9, 1.3}}) {
            ASSERT_TRUE(shown.phaseBetween(low, high));
            QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            // What the frames left in the window, against the window drawn afresh at the same phase.
            const QImage shownNow =
                shown.window.screen()->grabWindow(shown.window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage whole = shown.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (const QWidget* part : {static_cast<QWidget*>(shown.view.title()), static_cast<QWidget*>(shown.view.key())}) {
                const QRect area = shown.inWindow(*part);
                EXPECT_LE(largestDifference(shownNow.copy(area), whole.copy(area)), 1) << part->metaObject()->className();
            }
        }
    }
}

// Ways the window leaves the screen and comes back.
struct Away {
    const char* name;
    std::function<void(QWidget&)> leave;
    std::function<void(QWidget&)> back;
};

TEST(LoginViewAnimation, StopsWhileTheWindowIsMinimisedOrHiddenAndGoesOnWhenShown) {
    const Away aways[] = {
        {"minimised", [](QWidget& w) { w.showMinimized(); }, [](QWidget& w) { w.showNormal(); }},
        {"hidden", [](QWidget& w) { w.hide(); }, [](QWidget& w) { w.show(); }},
    };
    for (const Away& away : aways) {
        SCOPED_TRACE(away.name);
        Shown shown;
        EXPECT_TRUE(shown.view.animating());
        ASSERT_TRUE(shown.phaseBetween(-0.2, 0.4));

        away.leave(shown.window);
        QApplication::processEvents();
        EXPECT_FALSE(shown.view.animating());
        const double phase = shown.view.shimmerPhase();
        const double opacity = shown.view.keyPulseOpacity();
        // The header alone: the first field's cursor blinks on its own.
        const auto header = [&] {
            return std::pair{shown.view.title()->grab().toImage(), shown.view.key()->grab().toImage()};
        };
        const auto before = header();
        testing::spinFor(500ms);
        EXPECT_EQ(shown.view.shimmerPhase(), phase);
        EXPECT_EQ(shown.view.keyPulseOpacity(), opacity);
        EXPECT_EQ(header(), before);

        away.back(shown.window);
        QApplication::processEvents();
        EXPECT_TRUE(shown.view.animating());
        const auto back = header();
        const double shownPhase = shown.view.shimmerPhase();
        ASSERT_TRUE(testing::spinUntil([&] { return shown.view.shimmerPhase() != shownPhase; }, 30s));
        ASSERT_TRUE(shown.phaseBetween(-0.2, 0.4));
        EXPECT_NE(header(), back);
    }
}

}  // namespace login_view_animation_test
}  // namespace
}  // namespace tess

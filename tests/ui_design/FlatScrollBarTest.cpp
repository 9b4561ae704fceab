#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QStyleOptionViewItem>
#include <QWheelEvent>

#include <functional>

#include "UiTestSupport.h"
#include "ui/design/FlatScrollBar.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/RowListView.h"
#include "ui/design/ScrollPage.h"
#include "ui/design/TessColors.h"

namespace tess {
namespace {
namespace flat_scroll_bar_test {

constexpr int kTrack = 300;

// A shown vertical bar over 0..max with a page of `page`.
struct ShownBar {
    ShownBar(int max, int page, int value = 0) {
        bar.setRange(0, max);
        bar.setPageStep(page);
        bar.setSingleStep(5);
        bar.setValue(value);
        bar.setBackground(TessColors::surface());
        bar.resize(FlatScrollBar::kBreadth, kTrack);
        bar.show();
        QApplication::processEvents();
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, bar.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    }
    void click(QPoint at) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void drag(QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void wheelDown(QPoint at) {
        QWheelEvent event(at, bar.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bar, &event);
    }
    void hover(QPoint at) {
        QHoverEvent event(QEvent::HoverMove, at, bar.mapToGlobal(at), QPoint(-1, -1));
        QApplication::sendEvent(&bar, &event);
        QApplication::processEvents();
    }

    FlatScrollBar bar{Qt::Vertical};
};

TEST(FlatScrollBar, TheHandleShowsThePartInSightAndWhere) {
    struct Case {
        const char* name;
        int max;
        int page;
        int value;
        QRect handle;
    };
    const Case cases[] = {
        {"a third in sight, at the top", 200, 100, 0, {0, 0, FlatScrollBar::kBreadth, 100}},
        {"a third in sight, at the end", 200, 100, 200, {0, 200, FlatScrollBar::kBreadth, 100}},
        {"half way", 200, 100, 100, {0, 100, FlatScrollBar::kBreadth, 100}},
        {"a long list keeps a handle to hold", 100000, 300, 0, {0, 0, FlatScrollBar::kBreadth, FlatScrollBar::kMinimumHandle}},
        {"a long list at its end", 100000, 300, 100000,
         {0, kTrack - FlatScrollBar::kMinimumHandle, FlatScrollBar::kBreadth, FlatScrollBar::kMinimumHandle}},
        {"all in sight", 0, 300, 0, {0, 0, FlatScrollBar::kBreadth, kTrack}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownBar shown(c.max, c.page, c.value);
        EXPECT_EQ(shown.bar.handleRect(), c.handle);
        EXPECT_EQ(shown.bar.width(), FlatScrollBar::kBreadth);
    }
}

// What a desktop user does to a scroll bar still scrolls; there are no arrow buttons, so a click
// at either end pages like any click beside the handle.
TEST(FlatScrollBar, DraggingClickingAndTheWheelScroll) {
    struct Case {
        const char* name;
        int start;
        std::function<void(ShownBar&)> act;
        std::function<bool(int value)> expected;
    };
    const Case cases[] = {
        {"dragging the handle down by 50 pixels", 0,
         [](ShownBar& s) { s.drag({6, 50}, {6, 100}); },
         // The handle is 100 of 300 pixels long: 50 of the 200 it can travel.
         [](int value) { return value == 50; }},
        {"dragging the handle back up", 200, [](ShownBar& s) { s.drag({6, 250}, {6, 150}); },
         [](int value) { return value == 100; }},
        {"a click below the handle", 0, [](ShownBar& s) { s.click({6, 200}); },
         [](int value) { return value >= 100; }},
        {"a click at the very end", 0, [](ShownBar& s) { s.click({6, kTrack - 1}); },
         [](int value) { return value >= 100; }},
        {"a click above the handle", 200, [](ShownBar& s) { s.click({6, 50}); },
         [](int value) { return value <= 100; }},
        {"a click at the very top", 200, [](ShownBar& s) { s.click({6, 0}); },
         [](int value) { return value <= 100; }},
        {"the wheel", 0, [](ShownBar& s) { s.wheelDown({6, 150}); }, [](int value) { return value > 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownBar shown(200, 100, c.start);
        c.act(shown);
        EXPECT_TRUE(c.expected(shown.bar.value())) << "value " << shown.bar.value();
    }
}

// Pointed at, the handle grows broader, and it goes back when the pointer leaves it.
TEST(FlatScrollBar, TheHandleAnswersThePointer) {
    ShownBar shown(200, 100);
    const auto edgeOfHandle = [&] { return shown.bar.grab().toImage().pixel(2, 50); };
    const QRgb ground = TessColors::surface().resolve(&shown.bar).rgba();
    shown.hover({6, 250});
    EXPECT_EQ(edgeOfHandle(), ground);
    shown.hover({6, 50});
    EXPECT_NE(edgeOfHandle(), ground);
    shown.hover({6, 250});
    EXPECT_EQ(edgeOfHandle(), ground);
}

// A long list in both looks, for the eye.
TEST(FlatScrollBar, FacesInAList) {
    QStringList rows;
    for (int i = 0; i < 200; ++i) rows << QStringLiteral("Row %1").arg(i);
    QStringListModel model(rows);
    RowListView list;
    list.setModel(&model, 60, [](QPainter& painter, const QStyleOptionViewItem& option, int row) {
        painter.setPen(TessColors::onSurface().resolve(option.widget));
        painter.drawText(option.rect.adjusted(16, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Row %1").arg(row));
    });
    list.setBackground(TessColors::surface());
    list.resize(390, 500);
    list.verticalScrollBar()->setValue(3000);
    list.show();
    const QDir folder(testing::artifactFolder());
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        InterfaceStyleSource::forceStyle(&list, style);
        QApplication::processEvents();
        const QImage face = list.grab().toImage();
        const char* name = style == InterfaceStyle::dark ? "dark" : "light";
        ASSERT_TRUE(face.save(folder.filePath(QStringLiteral("FlatScrollBar-list-%1.png").arg(QLatin1String(name)))));
        // Beside the handle the bar shows the list's own ground.
        EXPECT_EQ(face.pixel(face.width() - 1, 2), TessColors::surface().resolve(style).rgba());
    }
}

// A screen painting its own ground, with a scroll page over a page taller than it.
class GroundedScreen : public QWidget {
public:
    GroundedScreen() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        auto* page = new QWidget;
        page->setMinimumHeight(900);
        scroll->setPage(page);
        resize(390, 300);
    }
    ScrollPage* scroll = new ScrollPage;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), TessColors::surface().resolve(this));
    }
};

TEST(ScrollPage, TheScreensGroundShowsThroughPageAndBar) {
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        GroundedScreen screen;
        InterfaceStyleSource::forceStyle(&screen, style);
        screen.show();
        QApplication::processEvents();
        // The page stays see-through although QScrollArea::setWidget turns its fill on.
        EXPECT_FALSE(screen.scroll->page()->autoFillBackground());
        EXPECT_EQ(screen.scroll->verticalScrollBar(), screen.scroll->bar());
        EXPECT_EQ(screen.scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        ASSERT_TRUE(screen.scroll->bar()->isVisible());
        const QImage image = screen.grab().toImage();
        image.save(QDir(testing::artifactFolder()).filePath(
            QStringLiteral("ScrollPage-%1.png").arg(style == InterfaceStyle::dark ? "dark" : "light")));
        const QColor surface = TessColors::surface().resolve(style);
        EXPECT_EQ(image.pixelColor(20, 150), surface) << "page";
        const QRect bar = screen.scroll->bar()->geometry().translated(screen.scroll->bar()->mapTo(&screen, QPoint(0, 0)) -
                                                                      screen.scroll->bar()->pos());
        const QRect handle = screen.scroll->bar()->handleRect().translated(bar.topLeft());
        EXPECT_EQ(image.pixelColor(bar.center().x(), bar.bottom() - 1), surface) << "track";
        EXPECT_EQ(image.pixelColor(handle.center()), TessColors::onSurfaceDim().resolve(style)) << "handle";
    }
}

TEST(FlatScrollBar, InstallGivesAnAreaFlatBarsOverItsGround) {
    QPlainTextEdit text;
    FlatScrollBar* vertical = FlatScrollBar::install(text, QColor(Qt::black));
    EXPECT_EQ(text.verticalScrollBar(), vertical);
    auto* horizontal = dynamic_cast<FlatScrollBar*>(text.horizontalScrollBar());
    ASSERT_NE(horizontal, nullptr);
    ASSERT_TRUE(vertical->background().has_value());
    EXPECT_EQ(vertical->background()->resolve(InterfaceStyle::dark), QColor(Qt::black));
    EXPECT_EQ(horizontal->background(), vertical->background());
}

}  // namespace flat_scroll_bar_test
}  // namespace
}  // namespace tess

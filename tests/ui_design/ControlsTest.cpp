#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QHelpEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "UiTestSupport.h"
#include "ui/design/ChamferedShape.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessPill.h"
#include "ui/design/ScrollPage.h"
#include "ui/design/TessScreen.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TessTextField.h"

namespace tess {
namespace {
namespace controls_test {

using testing::click;
using testing::renderOnPage;
using testing::writeFaces;

// The colour at the middle of the widget's left edge band, where only its fill shows.
QColor fillAt(const QImage& picture, QPoint point) { return picture.pixelColor(point); }

TEST(TessButton, UpperCasesTitleAndRunsActionOnClick) {
    int taps = 0;
    TessButton button(QStringLiteral("create note"), false, false, [&] { ++taps; });
    EXPECT_EQ(button.displayedTitle(), QStringLiteral("CREATE NOTE"));
    EXPECT_EQ(button.sizeHint().height(), 52);
    button.resize(300, 52);
    click(button);
    EXPECT_EQ(taps, 1);
    const auto faces = writeFaces(button, QStringLiteral("TessButton"));
    // The fill is the primary colour of each style (the page is 16 points in).
    EXPECT_EQ(fillAt(faces.first, {40, 16 + 45}), QColor(0x11, 0x11, 0x11));
    EXPECT_EQ(fillAt(faces.second, {40, 16 + 45}), QColor(0xFF, 0xFF, 0xFF));
}

TEST(TessButton, LoadingIgnoresTapsAndDimsDestructiveFill) {
    int taps = 0;
    TessButton button(QStringLiteral("delete"), true, true, [&] { ++taps; });
    button.resize(300, 52);
    click(button);
    EXPECT_FALSE(button.tap());
    EXPECT_EQ(taps, 0);
    const auto faces = writeFaces(button, QStringLiteral("TessButton-loading-destructive"));
    // Error colour at opacity 0.7 over the light page: D4 3D 3D over F8 F8 F8.
    const QColor light = fillAt(faces.first, {40, 16 + 45});
    EXPECT_NEAR(light.red(), static_cast<int>(0.7 * 0xD4 + 0.3 * 0xF8), 2);
    EXPECT_NEAR(light.green(), static_cast<int>(0.7 * 0x3D + 0.3 * 0xF8), 2);
    // Loading ends: taps run again.
    button.setLoading(false);
    click(button);
    EXPECT_EQ(taps, 1);
}

TEST(TessButton, ContainerDisablingKeepsFullOpacity) {
    int taps = 0;
    QWidget container;
    auto* button = new TessButton(QStringLiteral("go"), false, false, [&] { ++taps; }, &container);
    button->resize(200, 52);
    container.setEnabled(false);
    click(*button);
    EXPECT_EQ(taps, 0);
    const QImage picture = button->grab().toImage();
    EXPECT_EQ(picture.pixelColor(20, 40), TessColors::primary().resolve(button));
}

TEST(TessSecondaryButton, UpperCasedTitleOutlinedFill) {
    int taps = 0;
    TessSecondaryButton button(QStringLiteral("copy link"), [&] { ++taps; });
    EXPECT_EQ(button.displayedTitle(), QStringLiteral("COPY LINK"));
    button.resize(300, 52);
    click(button);
    EXPECT_EQ(taps, 1);
    const auto faces = writeFaces(button, QStringLiteral("TessSecondaryButton"));
    EXPECT_EQ(fillAt(faces.first, {40, 16 + 45}), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(fillAt(faces.second, {40, 16 + 45}), QColor(0x14, 0x14, 0x14));
}

TEST(TessTextField, EditsWriteThroughTheBindingAndSubmitIsOptional) {
    QString bound;
    int submits = 0;
    TessTextField field(QStringLiteral("Title (optional)"), {QString(), [&](const QString& v) { bound = v; }});
    QLineEdit* editor = field.editor();
    editor->insert(QStringLiteral("hello"));
    EXPECT_EQ(bound, QStringLiteral("hello"));
    // Pushing the caller's value back changes nothing the user typed.
    field.setText(QStringLiteral("hello"));
    EXPECT_EQ(editor->cursorPosition(), 5);
    emit editor->returnPressed();  // no submit callback: nothing happens
    field.setOnSubmit([&] { ++submits; });
    emit editor->returnPressed();
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(field.sizeHint().height(), 52);
    writeFaces(field, QStringLiteral("TessTextField"));
    field.setText(QString());
    writeFaces(field, QStringLiteral("TessTextField-placeholder"));
}

TEST(TessTextField, SecureFieldIgnoresKeyboardSettingsButKeepsSubmitLabel) {
    TessTextField secure(QStringLiteral("Password"), {QStringLiteral("s3cret"), {}}, true, KeyboardType::emailAddress,
                         Autocapitalization::never, SubmitLabel::go);
    EXPECT_EQ(secure.editor()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(secure.editor()->inputMethodHints().testFlag(Qt::ImhEmailCharactersOnly));
    EXPECT_EQ(secure.editor()->inputMethodQuery(Qt::ImEnterKeyType).toInt(), static_cast<int>(Qt::EnterKeyGo));

    TessTextField plain(QStringLiteral("Username"), {QString(), {}}, false, KeyboardType::asciiCapable,
                        Autocapitalization::never, SubmitLabel::next);
    EXPECT_TRUE(plain.editor()->inputMethodHints().testFlag(Qt::ImhLatinOnly));
    EXPECT_TRUE(plain.editor()->inputMethodHints().testFlag(Qt::ImhNoAutoUppercase));
    EXPECT_EQ(plain.editor()->inputMethodQuery(Qt::ImEnterKeyType).toInt(), static_cast<int>(Qt::EnterKeyNext));
    writeFaces(secure, QStringLiteral("TessTextField-secure"));
}

TEST(TessTextField, OutlineStaysTheSameWhenFocused) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new TessTextField(QStringLiteral("Title"), {QStringLiteral("abc"), {}});
    layout->addWidget(field);
    window.show();
    const QImage before = field->grab().toImage();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(testing::waitUntil([&] { return field->editor()->hasFocus(); }));
    const QImage after = field->grab().toImage();
    // The top edge band (outline and fill, no text) is unchanged by focus.
    EXPECT_EQ(before.copy(0, 0, before.width(), 4), after.copy(0, 0, after.width(), 4));
    EXPECT_EQ(before.copy(0, before.height() - 4, before.width(), 4), after.copy(0, after.height() - 4, after.width(), 4));
    EXPECT_EQ(before.copy(0, 0, 12, before.height()), after.copy(0, 0, 12, after.height()));
}

TEST(TessErrorBanner, LongMessagesWrapAndMarkupStaysText) {
    const QString oneLine = QStringLiteral("Network error");
    TessErrorBanner shortBanner(oneLine);
    const int single = shortBanner.heightForWidth(358);
    // A line of markup: shown as its characters on one line, never as three line breaks.
    TessErrorBanner markup(QStringLiteral("<br><br><b>x</b>"));
    EXPECT_EQ(markup.heightForWidth(358), single);

    TessErrorBanner longBanner(QStringLiteral(
        "The server could not be reached. Check your connection and try again; nothing you typed was lost."));
    EXPECT_GT(longBanner.heightForWidth(358), single + 10);
    EXPECT_GT(longBanner.heightForWidth(200), longBanner.heightForWidth(358));
    writeFaces(longBanner, QStringLiteral("TessErrorBanner"));
    writeFaces(markup, QStringLiteral("TessErrorBanner-markup"));
}

TEST(TessPill, ShowsUpperCasedLabelWithColonAndValueInItsColour) {
    TessPill pill(QStringLiteral("credits"), QStringLiteral("12"), TessColors::success());
    EXPECT_EQ(pill.displayedLabel(), QStringLiteral("CREDITS:"));
    EXPECT_EQ(pill.value(), QStringLiteral("12"));
    const QFontMetricsF label(TessFont::codeSmall());
    const QFontMetricsF value(TessPill::valueFont());
    EXPECT_EQ(pill.sizeHint().width(),
              static_cast<int>(std::ceil(label.horizontalAdvance(QStringLiteral("CREDITS:")) + 6 +
                                         value.horizontalAdvance(QStringLiteral("12")))) + 28);
    const auto faces = writeFaces(pill, QStringLiteral("TessPill"));
    // Somewhere in the value the pill's colour is drawn.
    bool found = false;
    const QColor success = TessColors::success().resolve(InterfaceStyle::light);
    for (int x = 0; x < faces.first.width() && !found; ++x) {
        for (int y = 0; y < faces.first.height() && !found; ++y) found = faces.first.pixelColor(x, y) == success;
    }
    EXPECT_TRUE(found);
}

// The bands of rows of `picture` inside `area` that hold anything but `ground`, as [top, bottom]
// pairs, and the rightmost column that does.
struct Ink {
    std::vector<std::pair<int, int>> bands;
    int right = -1;
};

Ink inkIn(const QImage& picture, const QRect& area, const QColor& ground) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool inked = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (picture.pixelColor(x, y) == ground) continue;
            inked = true;
            ink.right = std::max(ink.right, x);
        }
        if (!inked) continue;
        if (!ink.bands.empty() && ink.bands.back().second == y - 1) {
            ink.bands.back().second = y;
        } else {
            ink.bands.emplace_back(y, y);
        }
    }
    return ink;
}

// Given less than its natural width, down to its minimum, the tile draws a long value smaller:
// always whole, on one line, inside its padding; never broken over two lines.
TEST(TessPill, ALongValueIsDrawnSmallerOnOneLineAndNeverBroken) {
    const QString value = QStringLiteral("9223372036854775807");
    TessPill pill(QStringLiteral("Credits"), value, TessColors::primary());
    const int natural = pill.sizeHint().width();
    const int least = pill.minimumSizeHint().width();
    ASSERT_LT(least, natural);
    EXPECT_EQ(pill.minimumSizeHint().height(), pill.sizeHint().height());
    const qreal labelEnd = TessPill::kHorizontalPadding +
                           QFontMetricsF(TessFont::codeSmall()).horizontalAdvance(pill.displayedLabel());
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(TessPill::valueFont()).height()));
    int previous = TessPill::valueFont().pixelSize();
    for (const int width : {natural, (natural + least) / 2, least}) {
        SCOPED_TRACE(width);
        const QFont font = pill.valueFontAt(width);
        EXPECT_LE(font.pixelSize(), previous);
        EXPECT_GE(font.pixelSize(), TessPill::kValueFloorPixels);
        previous = font.pixelSize();
        EXPECT_LE(labelEnd + TessPill::kSpacing + QFontMetricsF(font).horizontalAdvance(value),
                  width - TessPill::kHorizontalPadding);

        const auto faces = writeFaces(pill, QStringLiteral("TessPill-long-%1").arg(width), width + 32);
        ASSERT_EQ(pill.size(), QSize(width, pill.sizeHint().height()));
        for (const auto& [picture, style] : {std::pair{faces.first, InterfaceStyle::light},
                                             std::pair{faces.second, InterfaceStyle::dark}}) {
            // The page puts the tile at (16, 16); the value's column lies right of the label, within
            // the outline and clear of the cut corners.
            const int valueLeft = static_cast<int>(std::ceil(labelEnd)) + 2;
            const QRect valueArea(16 + valueLeft, 16 + 3, width - 10 - valueLeft, pill.height() - 6);
            const Ink ink = inkIn(picture, valueArea, TessColors::surfaceVariant().resolve(style));
            ASSERT_EQ(ink.bands.size(), 1u);
            EXPECT_LE(ink.bands[0].second - ink.bands[0].first + 1, lineHeight);
            EXPECT_LE(ink.right, 16 + width - TessPill::kHorizontalPadding + 1);
        }
    }
    EXPECT_EQ(pill.valueFontAt(natural), TessPill::valueFont());
    EXPECT_EQ(pill.valueFontAt(least).pixelSize(), TessPill::kValueFloorPixels);
}

TEST(TessScreen, BuildsContentOnceInsidePaddedScrollArea) {
    int builds = 0;
    QLabel* built = nullptr;
    TessScreen screen([&] {
        ++builds;
        auto label = std::make_unique<QLabel>(QStringLiteral("content"));
        label->setTextFormat(Qt::PlainText);
        built = label.get();
        return label;
    });
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(screen.content(), built);
    EXPECT_EQ(screen.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    screen.resize(390, 300);
    screen.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(built->mapTo(&screen, QPoint(0, 0)), QPoint(16, 24));
    const QImage light = screen.grab().toImage();
    EXPECT_EQ(light.pixelColor(5, 290), QColor(0xF8, 0xF8, 0xF8));
    light.save(QDir(testing::artifactFolder()).filePath(QStringLiteral("TessScreen-light.png")));
    InterfaceStyleSource::forceStyle(&screen, InterfaceStyle::dark);
    const QImage dark = screen.grab().toImage();
    EXPECT_EQ(dark.pixelColor(5, 290), QColor(0x0A, 0x0A, 0x0A));
    dark.save(QDir(testing::artifactFolder()).filePath(QStringLiteral("TessScreen-dark.png")));
}

TEST(SymbolButton, AnIconOnlyButtonShowsItsNameAsATooltip) {
    SymbolButton copy(QStringLiteral("doc.on.doc"), TessColors::onSurfaceVar(), 18, [] {});
    EXPECT_EQ(copy.accessibleName(), QString());  // never its symbol's name
    copy.setIconName(QStringLiteral("Copy command"));
    EXPECT_EQ(copy.accessibleName(), QStringLiteral("Copy command"));
    EXPECT_EQ(copy.toolTip(), QStringLiteral("Copy command"));
    // A new symbol (the copied mark) keeps the name.
    copy.setSymbol(QStringLiteral("checkmark"));
    EXPECT_EQ(copy.accessibleName(), QStringLiteral("Copy command"));
    copy.show();
    QHelpEvent hover(QEvent::ToolTip, copy.rect().center(), copy.mapToGlobal(copy.rect().center()));
    QApplication::sendEvent(&copy, &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Copy command"));
    QToolTip::hideText();
}

TEST(ChamferedShape, PathFollowsTheSixPoints) {
    const QPainterPath path = ChamferedShape(12).path(QRectF(0, 0, 100, 52));
    ASSERT_EQ(path.elementCount(), 7);  // six points and the closing line
    const QPointF expected[] = {{0, 12}, {12, 0}, {100, 0}, {100, 40}, {88, 52}, {0, 52}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(QPointF(path.elementAt(i)), expected[i]) << i;
    // The cut corners are outside, the square ones inside.
    EXPECT_FALSE(path.contains(QPointF(2, 2)));
    EXPECT_FALSE(path.contains(QPointF(98, 50)));
    EXPECT_TRUE(path.contains(QPointF(98, 2)));
    EXPECT_TRUE(path.contains(QPointF(2, 50)));
    EXPECT_TRUE(ChamferedShape(0).path(QRectF(0, 0, 10, 10)).contains(QPointF(0.5, 0.5)));
}

TEST(SystemSymbol, EveryScreenSymbolExistsAndTakesItsTint) {
    const char* const names[] = {
        "lock.fill", "chevron.down", "chevron.right", "qrcode", "qrcode.viewfinder", "doc.on.doc", "checkmark",
        "exclamationmark.triangle.fill", "exclamationmark.triangle", "xmark.circle.fill", "xmark.circle", "minus",
        "plus", "square.and.arrow.up", "eye", "eye.fill", "eye.slash.fill", "key.fill", "trash", "clock",
        "calendar", "terminal", "waveform", "flame.fill", "lock.doc", "lock.doc.fill", "plus.circle.fill",
        "checkmark.circle.fill", "checkmark.seal.fill", "checkmark.shield.fill", "bolt.circle.fill",
        "star.circle.fill", "arrow.up.circle.fill", "arrow.right.circle.fill", "arrow.triangle.2.circlepath",
        "clock.arrow.circlepath", "questionmark.circle", "person.2.badge.plus", "person.3.fill",
        "dot.radiowaves.left.and.right", "iphone.radiowaves.left.and.right", "sensor.tag.radiowaves.forward",
        "shield.checkered", "bubble.left.and.bubble.right", "list.bullet.rectangle", "house", "shield", "gearshape",
    };
    const QColor tint(0xD4, 0x3D, 0x3D);
    for (const char* name : names) {
        const QImage picture = SystemSymbol::image(QString::fromLatin1(name), QSizeF(24, 24), tint, 2);
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_EQ(picture.size(), QSize(48, 48)) << name;
        int inked = 0;
        bool onlyTint = true;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() == 255) {
                    ++inked;
                    onlyTint = onlyTint && c.rgb() == tint.rgb();
                }
            }
        }
        EXPECT_GT(inked, 20) << name;
        EXPECT_TRUE(onlyTint) << name;
    }
    EXPECT_FALSE(SystemSymbol::exists(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(SystemSymbol::exists(QStringLiteral("../symbols/lock.fill")));
    EXPECT_TRUE(SystemSymbol::image(QStringLiteral("no.such.symbol"), QSizeF(24, 24), tint).isNull());

    // A sheet of the whole set, for looking at.
    const QStringList all = SystemSymbol::names();
    const int columns = 8;
    QImage sheet(columns * 40, static_cast<int>((all.size() + columns - 1) / columns) * 40, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < all.size(); ++i) {
        SystemSymbol::paint(painter, QRectF((i % columns) * 40 + 8, (i / columns) * 40 + 8, 24, 24), all[i], Qt::black);
    }
    painter.end();
    sheet.save(QDir(testing::artifactFolder()).filePath(QStringLiteral("SystemSymbols.png")));
}

}  // namespace controls_test
}  // namespace
}  // namespace tess

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusVariant>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontInfo>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <string>

#include "core/design/HexColor.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessPalette.h"

namespace tess {
namespace {
namespace palette_test {

struct PaletteRow {
    std::string name;
    std::function<const TessColor&()> color;
    const char* light;
    const char* dark;
};

TEST(TessColors, EveryPairResolvesToItsTableValues) {
    const PaletteRow rows[] = {
        {"surface", TessColors::surface, "#F8F8F8", "#0A0A0A"},
        {"surfaceVariant", TessColors::surfaceVariant, "#FFFFFF", "#141414"},
        {"surfaceElevated", TessColors::surfaceElevated, "#EFEFEF", "#1A1A1A"},
        {"onSurface", TessColors::onSurface, "#111111", "#F0EEEA"},
        {"onSurfaceVar", TessColors::onSurfaceVar, "#666666", "#7A7E84"},
        {"onSurfaceDim", TessColors::onSurfaceDim, "#999999", "#444444"},
        {"primary", TessColors::primary, "#111111", "#FFFFFF"},
        {"primaryLight", TessColors::primaryLight, "#333333", "#CCCCCC"},
        {"primaryDim", TessColors::primaryDim, "#555555", "#888888"},
        {"secondary", TessColors::secondary, "#666666", "#9EA3A8"},
        {"border", TessColors::border, "#DDDDDD", "#252525"},
        {"error", TessColors::error, "#D43D3D", "#FF6B6B"},
        {"errorDim", TessColors::errorDim, "#FFEBEB", "#2A1515"},
        {"success", TessColors::success, "#7c9e87", "#7c9e87"},
        {"warning", TessColors::warning, "#b8954a", "#b8954a"},
        {"inputBackground", TessColors::inputBackground, "#F0F0F0", "#141414"},
        {"inputBorder", TessColors::inputBorder, "#DDDDDD", "#252525"},
        {"inputBorderFocus", TessColors::inputBorderFocus, "#111111", "#FFFFFF"},
    };
    for (const auto& row : rows) {
        const TessColor& color = row.color();
        EXPECT_EQ(color.resolve(InterfaceStyle::light), QColor(QString::fromLatin1(row.light))) << row.name;
        EXPECT_EQ(color.resolve(InterfaceStyle::dark), QColor(QString::fromLatin1(row.dark))) << row.name;
        EXPECT_EQ(color.resolve(InterfaceStyle::unspecified), color.resolve(InterfaceStyle::light)) << row.name;
        EXPECT_EQ(&row.color(), &color) << row.name << " is made once";
    }
}

TEST(TessColors, GlowMembersCarryTheirOwnOpacity) {
    const QColor light = TessColors::glow().resolve(InterfaceStyle::light);
    const QColor dark = TessColors::glow().resolve(InterfaceStyle::dark);
    EXPECT_EQ(light.rgb(), QColor(0x11, 0x11, 0x11).rgb());
    EXPECT_NEAR(light.alphaF(), 0.08, 0.002);
    EXPECT_EQ(dark.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(dark.alphaF(), 0.08, 0.002);
    EXPECT_EQ(TessColors::glow().resolve(InterfaceStyle::unspecified), light);
}

TEST(InterfaceStyleSource, ForcedStyleReachesEveryWidgetBelow) {
    QWidget sheet;
    QWidget middle(&sheet);
    QWidget leaf(&middle);
    InterfaceStyleSource::forceStyle(&sheet, InterfaceStyle::dark);
    EXPECT_EQ(InterfaceStyleSource::styleFor(&leaf), InterfaceStyle::dark);
    EXPECT_EQ(TessColors::surface().resolve(&leaf), QColor(0x0A, 0x0A, 0x0A));
    // The nearest forcing widget wins.
    InterfaceStyleSource::forceStyle(&middle, InterfaceStyle::light);
    EXPECT_EQ(TessColors::surface().resolve(&leaf), QColor(0xF8, 0xF8, 0xF8));
    // Without any forcing the source's current style applies.
    QWidget loose;
    EXPECT_EQ(InterfaceStyleSource::styleFor(&loose), InterfaceStyleSource::shared().current());
}

TEST(InterfaceStyleSource, PortalValuesAndPaletteLightness) {
    EXPECT_EQ(InterfaceStyleSource::styleFromPortalValue(QVariant(1u)), InterfaceStyle::dark);
    EXPECT_EQ(InterfaceStyleSource::styleFromPortalValue(QVariant(2u)), InterfaceStyle::light);
    EXPECT_EQ(InterfaceStyleSource::styleFromPortalValue(QVariant(0u)), std::nullopt);
    EXPECT_EQ(InterfaceStyleSource::styleFromPortalValue(QVariant()), std::nullopt);
    // Older portals answer Read with the value wrapped twice.
    const QVariant once = QVariant::fromValue(QDBusVariant(QVariant(1u)));
    EXPECT_EQ(InterfaceStyleSource::styleFromPortalValue(once), InterfaceStyle::dark);
    EXPECT_EQ(InterfaceStyleSource::styleFromPortalValue(QVariant::fromValue(QDBusVariant(once))), InterfaceStyle::dark);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(InterfaceStyleSource::styleFromPalette(dark), InterfaceStyle::dark);
    EXPECT_EQ(InterfaceStyleSource::styleFromPalette(light), InterfaceStyle::light);
}

TEST(InterfaceStyleSource, FollowsThePaletteWithoutDesktopPortal) {
    if (QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "a session bus may carry the portal's setting";
    const QPalette original = QGuiApplication::palette();
    QWidget loose;
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    QGuiApplication::setPalette(dark);
    EXPECT_EQ(InterfaceStyleSource::shared().current(), InterfaceStyle::dark);
    EXPECT_EQ(TessColors::primary().resolve(&loose), QColor(0xFF, 0xFF, 0xFF));
    QGuiApplication::setPalette(original);
    EXPECT_EQ(InterfaceStyleSource::shared().current(), InterfaceStyle::light);
    EXPECT_EQ(TessColors::primary().resolve(&loose), QColor(0x11, 0x11, 0x11));
}

TEST(TessPalette, TheLooksColoursWhereQtDraws) {
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        const QPalette palette = TessPalette::of(style);
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_EQ(palette.color(group, QPalette::Window), TessColors::surface().resolve(style));
            EXPECT_EQ(palette.color(group, QPalette::WindowText), TessColors::onSurface().resolve(style));
            EXPECT_EQ(palette.color(group, QPalette::Base), TessColors::surfaceVariant().resolve(style));
            EXPECT_EQ(palette.color(group, QPalette::Text), TessColors::onSurface().resolve(style));
            EXPECT_EQ(palette.color(group, QPalette::ButtonText), TessColors::onSurface().resolve(style));
            EXPECT_EQ(palette.color(group, QPalette::Highlight), TessColors::primary().resolve(style));
            EXPECT_EQ(palette.color(group, QPalette::HighlightedText), TessColors::surface().resolve(style));
        }
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), TessColors::onSurfaceDim().resolve(style));
    }
}

TEST(InterfaceStyleSource, WindowsQtDrawsTakeThePaletteOfTheirLook) {
    QWidget screen;
    InterfaceStyleSource::forceStyle(&screen, InterfaceStyle::dark);
    EXPECT_EQ(screen.palette(), TessPalette::of(InterfaceStyle::dark)) << "a widget forcing a look";
    // A message box and a menu opened from the dark screen: windows do not inherit palettes.
    auto* box = new QMessageBox(&screen);
    box->setText(QStringLiteral("Boom"));
    auto* menu = new QMenu(&screen);
    menu->addAction(QStringLiteral("1 hour"));
    box->show();
    menu->popup(QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_EQ(box->palette(), TessPalette::of(InterfaceStyle::dark));
    EXPECT_EQ(menu->palette(), TessPalette::of(InterfaceStyle::dark));
    // The look changes while they are open.
    InterfaceStyleSource::forceStyle(&screen, InterfaceStyle::light);
    EXPECT_EQ(box->palette(), TessPalette::of(InterfaceStyle::light));
    EXPECT_EQ(menu->palette(), TessPalette::of(InterfaceStyle::light));
    menu->hide();
    box->hide();
    // A palette chosen for a window stays.
    QMessageBox chosen(&screen);
    QPalette own = chosen.palette();
    own.setColor(QPalette::Window, Qt::red);
    chosen.setPalette(own);
    chosen.show();
    QApplication::processEvents();
    EXPECT_EQ(chosen.palette().color(QPalette::Window), QColor(Qt::red));
    chosen.hide();
    // A window of no screen follows the desktop's look.
    QMessageBox loose;
    loose.show();
    QApplication::processEvents();
    EXPECT_EQ(loose.palette(), TessPalette::of(InterfaceStyleSource::shared().current()));
}

struct FontRow {
    std::string name;
    std::function<const QFont&()> font;
    int size;
    QFont::Weight weight;
    bool monospaced;
};

TEST(TessFont, MonospacedFaceIsOneThatIsFixedPitch) {
    const QStringList debian = {"DejaVu Sans", "DejaVu Sans Mono", "Noto Mono", "Noto Sans", "Liberation Mono"};
    const QStringList fixedPitch = {"DejaVu Sans Mono", "Liberation Mono", "Odd Mono", "Monospace"};
    const auto isFixed = [&](const QString& family) { return fixedPitch.contains(family); };
    struct Row {
        const char* name;
        QString desktop;
        QStringList installed;
        QString chosen;
    };
    const Row rows[] = {
        {"the desktop's fixed-pitch font", "Monospace", debian, "Monospace"},
        {"a mono font not reported fixed-pitch", "Noto Mono", debian, "DejaVu Sans Mono"},
        {"the first known face installed", "Noto Mono", {"Liberation Mono", "DejaVu Sans Mono"}, "DejaVu Sans Mono"},
        {"any installed fixed-pitch face", "Noto Mono", {"Noto Mono", "Odd Mono"}, "Odd Mono"},
        {"nothing fixed-pitch at all", "Noto Mono", {"Noto Mono", "Noto Sans"}, "Noto Mono"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TessFont::monospacedFamily(row.desktop, row.installed, isFixed), row.chosen) << row.name;
    }
}

TEST(TessFont, TypeScale) {
    const FontRow rows[] = {
        {"title", TessFont::title, 28, QFont::Bold, false},
        {"heading", TessFont::heading, 20, QFont::DemiBold, false},
        {"body", TessFont::body, 16, QFont::Normal, false},
        {"caption", TessFont::caption, 13, QFont::Normal, false},
        {"label", TessFont::label, 14, QFont::Medium, true},
        {"code", TessFont::code, 14, QFont::Normal, true},
        {"codeSmall", TessFont::codeSmall, 12, QFont::Normal, true},
        {"sectionLabel", TessFont::sectionLabel, 12, QFont::Medium, true},
        {"tabLabel", TessFont::tabLabel, 10, QFont::Medium, true},
    };
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const QString fixed = TessFont::monospacedFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                                                     QFontDatabase::families(), &TessFont::resolvesToFixedPitch);
    for (const auto& row : rows) {
        const QFont& font = row.font();
        EXPECT_EQ(font.pixelSize(), row.size) << row.name;
        EXPECT_EQ(font.weight(), row.weight) << row.name;
        EXPECT_EQ(font.family(), row.monospaced ? fixed : general) << row.name;
        if (row.monospaced && TessFont::resolvesToFixedPitch(fixed)) {
            EXPECT_TRUE(QFontInfo(font).fixedPitch()) << row.name;
        }
        EXPECT_EQ(&row.font(), &font) << row.name << " is made once";
    }
    EXPECT_EQ(TessFont::display(16, QFont::Bold).family(), general);
    EXPECT_EQ(TessFont::mono(16, QFont::Bold).pixelSize(), 16);
}

}  // namespace palette_test
}  // namespace
}  // namespace tess

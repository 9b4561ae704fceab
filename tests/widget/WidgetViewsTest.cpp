#include "PaintedText.h"
#include "WidgetTestSupport.h"

#include "widget/CreditWidgetView.h"
#include "widget/QuickCreateWidgetView.h"
#include "widget/SuiteReader.h"
#include "widget/WidgetHost.h"
#include "widget/WidgetLabel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QApplication>
#include <QMouseEvent>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tess::widget {
namespace {
namespace widget_views_test {

const CreditEntry kAlice{QDateTime::fromSecsSinceEpoch(0, Qt::UTC), 15, QStringLiteral("alice")};
const CreditEntry kNameless{QDateTime::fromSecsSinceEpoch(0, Qt::UTC), 15, QString()};

// Shows a face at its family's size and lets the layout settle.
void present(QWidget& face, WidgetFamily family) {
    face.setFixedSize(familySize(family));
    face.show();
    QApplication::processEvents();
}

void clickAt(QWidget* target, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

struct Recorder {
    std::vector<QUrl> opened;
    QuickCreateWidgetView::Opener opener() {
        return [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
    }
};

TEST(WidgetViewsTest, TheCreditWidgetPerFamilyAndName) {
    struct Case {
        const char* picture;
        WidgetFamily family;
        CreditEntry entry;
        int countSize;
        bool nameShown;
    };
    const Case cases[] = {
        {"credit_small_named", WidgetFamily::systemSmall, kAlice, 32, false},
        {"credit_small_nameless", WidgetFamily::systemSmall, kNameless, 32, false},
        {"credit_medium_named", WidgetFamily::systemMedium, kAlice, 44, true},
        {"credit_medium_nameless", WidgetFamily::systemMedium, kNameless, 44, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        CreditWidgetView view(c.entry, c.family);
        present(view, c.family);
        testing::savePng(view, c.picture);

        EXPECT_EQ(view.countLabel()->text(), QStringLiteral("15"));
        EXPECT_EQ(view.countLabel()->font().pixelSize(), c.countSize);
        EXPECT_TRUE(view.countLabel()->font().bold());
        EXPECT_TRUE(QFontInfo(view.countLabel()->font()).fixedPitch());
        EXPECT_EQ(view.creditsWord()->text(), QStringLiteral("credits"));
        EXPECT_LT(view.countLabel()->geometry().bottom(), view.creditsWord()->geometry().top());
        EXPECT_EQ(view.nameLabel() != nullptr, c.nameShown);
        if (view.nameLabel()) {
            EXPECT_EQ(view.nameLabel()->fullText(), QStringLiteral("alice"));
        }
    }
}

// The runs of painted text that hold `text` whole.
std::vector<testing::PaintedRun> runsHolding(QWidget& face, const QString& text) {
    std::vector<testing::PaintedRun> found;
    for (const testing::PaintedRun& run : testing::paintedText(face)) {
        if (run.text.contains(text)) found.push_back(run);
    }
    return found;
}

TEST(WidgetViewsTest, EveryCountIsPaintedWholeInsideTheFaceBesideItsWord) {
    const std::int64_t counts[] = {0, 12345678, std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()};
    for (const WidgetKind& kind : WidgetKind::all()) {
        for (const WidgetFamily family : kind.families) {
            for (const std::int64_t count : counts) {
                const QString digits = QString::number(count);
                const std::string name = kind.kind.toStdString() + "_" + familyName(family).toStdString() + "_" +
                                         digits.toStdString();
                SCOPED_TRACE(name);
                const CreditEntry entry{{}, count, QStringLiteral("alice")};
                std::unique_ptr<QWidget> face;
                if (kind.kind == QStringLiteral("QuickCreateWidget")) {
                    face = std::make_unique<QuickCreateWidgetView>(entry, nullptr);
                } else {
                    face = std::make_unique<CreditWidgetView>(entry, family);
                }
                present(*face, family);
                testing::savePng(*face, "count_" + name);
                const QRectF inside = QRectF(face->rect()).adjusted(8, 8, -8, -8);

                // The credit widget paints the count on its own and the word below it; the
                // quick-create widget paints them as one line.
                const QString countText = kind.kind == QStringLiteral("QuickCreateWidget")
                                              ? digits + QStringLiteral(" credits")
                                              : digits;
                const auto counted = runsHolding(*face, countText);
                ASSERT_EQ(counted.size(), 1u) << "painted whole, never cut";
                const testing::PaintedRun& run = counted.front();
                EXPECT_FALSE(run.text.contains(QStringLiteral("…")));
                EXPECT_TRUE(inside.contains(run.box)) << "the count lies inside the face";
                EXPECT_LE(QFontMetricsF(run.font).horizontalAdvance(run.text), run.box.width() + 0.5);
                EXPECT_GE(run.font.pixelSize(), 7) << "shrunk no further than a floor";
                const auto words = runsHolding(*face, QStringLiteral("credits"));
                ASSERT_FALSE(words.empty()) << "\"credits\" is shown";
                for (const testing::PaintedRun& word : words) EXPECT_TRUE(inside.contains(word.box));
                if (count == 0) {
                    const int designed = kind.kind == QStringLiteral("QuickCreateWidget") ? 12
                                         : family == WidgetFamily::systemSmall         ? 32
                                                                                       : 44;
                    EXPECT_EQ(run.font.pixelSize(), designed) << "a count that fits keeps its size";
                }
            }
        }
    }
}

TEST(WidgetViewsTest, NamesAreShownAsPlainTextOnOneLine) {
    const CreditEntry entry{{}, 1, QStringLiteral("<b>a very long name that cannot possibly fit on one line</b>")};
    CreditWidgetView view(entry, WidgetFamily::systemMedium);
    present(view, WidgetFamily::systemMedium);
    testing::savePng(view, "credit_medium_long_name");
    ASSERT_NE(view.nameLabel(), nullptr);
    EXPECT_EQ(view.nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(view.nameLabel()->text().endsWith(QStringLiteral("…")));
    EXPECT_LE(view.nameLabel()->width(), view.width());
}

TEST(WidgetViewsTest, NumbersIgnoreTheLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CreditWidgetView view(CreditEntry{{}, 1234567, {}}, WidgetFamily::systemSmall);
    QuickCreateWidgetView quick(CreditEntry{{}, -1234567, {}}, nullptr);
    QLocale::setDefault(previous);
    EXPECT_EQ(view.countLabel()->text(), QStringLiteral("1234567"));
    EXPECT_EQ(quick.creditsLine()->text(), QStringLiteral("-1234567 credits"));
}

TEST(WidgetViewsTest, OnlyTheCapsuleOpensTheComposeLink) {
    Recorder recorder;
    QuickCreateWidgetView view(kAlice, recorder.opener());
    present(view, WidgetFamily::systemMedium);
    testing::savePng(view, "quick_create_medium");
    EXPECT_EQ(view.creditsLine()->text(), QStringLiteral("15 credits"));
    EXPECT_EQ(view.createButton()->accessibleName(), QStringLiteral("Create new Tessarin"));
    EXPECT_EQ(view.createButton()->text(), QStringLiteral("New Note"));

    clickAt(&view, QPoint(5, 5));
    clickAt(const_cast<QLabel*>(view.creditsLine()), QPoint(2, 2));
    EXPECT_TRUE(recorder.opened.empty());

    QAbstractButton* capsule = view.createButton();
    clickAt(capsule, capsule->rect().center());
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened.front().toString(), QStringLiteral("tessarin://compose"));
}

TEST(WidgetViewsTest, TheCreditWidgetOpensNothingAnywhere) {
    testing::ConfigHome home;
    Recorder recorder;
    WidgetHost host(*WidgetKind::named(QStringLiteral("CreditWidget")), WidgetFamily::systemMedium,
                    CreditProvider(SuiteReader::defaultPath()), recorder.opener());
    host.show();
    QApplication::processEvents();
    for (QWidget* w : host.findChildren<QWidget*>()) clickAt(w, w->rect().center());
    clickAt(&host, host.rect().center());
    EXPECT_TRUE(recorder.opened.empty());
    EXPECT_TRUE(host.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Tessarin Credits"));
    EXPECT_EQ(host.size(), familySize(WidgetFamily::systemMedium));
}

TEST(WidgetViewsTest, TheHostShowsTheSuiteAndRereadsItOnReload) {
    testing::ConfigHome home;
    const QString path = SuiteReader::defaultPath();
    home.writeSuite(path, "[General]\ncredits=15\nusername=alice\n");
    WidgetHost host(*WidgetKind::named(QStringLiteral("QuickCreateWidget")), WidgetFamily::systemMedium,
                    CreditProvider(path), nullptr);
    host.show();
    QApplication::processEvents();
    auto* quick = dynamic_cast<QuickCreateWidgetView*>(host.face());
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->creditsLine()->text(), QStringLiteral("15 credits"));
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Quick Create"));

    home.writeSuite(path, "[General]\ncredits=42\n");
    host.reload();
    quick = dynamic_cast<QuickCreateWidgetView*>(host.face());
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->creditsLine()->text(), QStringLiteral("42 credits"));
}

}  // namespace widget_views_test
}  // namespace
}  // namespace tess::widget

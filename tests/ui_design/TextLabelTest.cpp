#include "ui/design/TextLabel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <random>

#include "UiTestSupport.h"
#include "ui/design/PlainTextBlock.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {
namespace text_label_test {

TEST(TextLabel, KeepsItsLayoutsPerTextAndWidth) {
    const QString text = QStringLiteral("Store it somewhere safe — it is shown only once. ").repeated(20);
    TextLabel label(text, TessFont::caption(), TessColors::onSurface());
    const int height = label.heightForWidth(200);
    const int made = label.layoutCount();
    EXPECT_EQ(label.heightForWidth(200), height);
    EXPECT_EQ(label.layoutCount(), made) << "the same text at the same width is laid out once";

    const QSize hint = label.sizeHint();
    const int afterHint = label.layoutCount();
    EXPECT_EQ(label.sizeHint(), hint);
    EXPECT_EQ(label.heightForWidth(200), height);
    EXPECT_EQ(label.layoutCount(), afterHint);

    EXPECT_GT(label.heightForWidth(100), height);
    EXPECT_EQ(label.layoutCount(), afterHint + 1) << "another width is laid out";

    label.setText(text + text);
    EXPECT_GT(label.heightForWidth(200), height) << "a new text is laid out again";
    EXPECT_EQ(label.layoutCount(), afterHint + 2);
    label.setSingleLine();
    EXPECT_LT(label.heightForWidth(200), height) << "a new line limit is laid out again";
    label.setText(QStringLiteral("short"));
    label.setWordWrap(false);
    EXPECT_EQ(label.lines(), QStringList{QStringLiteral("short")});
}

TEST(TextLabel, AKeptLayoutDrawsTheSameAsAFreshOne) {
    const QString text = QStringLiteral("Tessarin generated a password for you. ").repeated(6);
    TextLabel kept(text, TessFont::caption(), TessColors::onSurface());
    // Sizes asked for at many widths, as layouts do, before the width it is drawn at.
    for (int width = 100; width <= 390; width += 10) kept.heightForWidth(width);
    TextLabel fresh(text, TessFont::caption(), TessColors::onSurface());
    const QImage a = testing::renderOnPage(kept, InterfaceStyle::light, 300);
    const QImage b = testing::renderOnPage(fresh, InterfaceStyle::light, 300);
    EXPECT_EQ(a, b);
    EXPECT_EQ(kept.lines(), fresh.lines());
    EXPECT_GT(kept.lines().size(), 1);
}

// The lines of `text` from one layout of all of it.
QStringList wholeLayoutLines(QString text, const QFont& font, qreal width) {
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString l = text.mid(line.textStart(), line.textLength());
        while (!l.isEmpty() && (l.back().isSpace() || l.back() == QChar::LineSeparator)) l.chop(1);
        lines << l;
    }
    layout.endLayout();
    return lines;
}

// `count` characters drawn from `alphabet`.
QString randomText(const QString& alphabet, qsizetype count) {
    std::mt19937 random(static_cast<unsigned>(count));
    QString text(count, u' ');
    for (QChar& c : text) c = alphabet[static_cast<qsizetype>(random() % static_cast<unsigned>(alphabet.size()))];
    return text;
}

TEST(PlainTextBlock, ALongTextBreaksWhereOneLayoutOfItWould) {
    const qsizetype length = PlainTextBlock::kWholeLayoutLimit * 3;
    const QString prose = QStringLiteral("Store it somewhere safe — it is shown only once (really). ");
    const struct {
        const char* name;
        QString text;
    } table[] = {
        {"prose", prose.repeated(length / prose.size())},
        {"no place to break", randomText(QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"), length)},
        {"generated password", randomText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), length)},
        {"short lines", QStringLiteral("one\ntwo three\n\n").repeated(length / 15) + QStringLiteral("\n")},
        {"words and a long one", prose.repeated(100) + QString(length, u'x') + prose.repeated(100)},
    };
    for (const auto& c : table) {
        for (const qreal width : {90.0, 300.0}) {
            const PlainTextBlock block(c.text, TessFont::code(), width);
            ASSERT_TRUE(block.isComplete());
            EXPECT_EQ(block.lines(), wholeLayoutLines(c.text, TessFont::code(), width)) << c.name << " at " << width;
            // In a font with kerning a line here and there may differ by a glyph, as one layout
            // also shapes a long text in parts of its own.
            const PlainTextBlock body(c.text, TessFont::body(), width);
            const QStringList whole = wholeLayoutLines(c.text, TessFont::body(), width);
            EXPECT_NEAR(static_cast<double>(body.lines().size()), static_cast<double>(whole.size()), whole.size() / 500.0 + 1)
                << c.name << " at " << width;
            if (!c.text.contains(u' ') && !c.text.contains(u'\n')) {
                EXPECT_EQ(body.lines().join(QString()), c.text) << c.name << " at " << width;
            }
        }
    }
}

TEST(PlainTextBlock, ALongTextIsLaidOutAPartAtATime) {
    const QString text = randomText(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-"), 1 << 20);
    PlainTextBlock block(text, TessFont::code(), 300, 0, PlainTextBlock::Wrap::words, 32768);
    ASSERT_FALSE(block.isComplete());
    const qsizetype first = block.lines().size();
    EXPECT_GT(first, 100);
    const qreal estimate = block.height();
    // Each part goes about as far as asked: past the budget by less than a line's window.
    qsizetype reached = block.laidOut();
    EXPECT_GE(reached, 32768);
    EXPECT_LT(reached, 32768 + PlainTextBlock::kWholeLayoutLimit);
    while (!block.isComplete()) {
        block.layOutMore(32768);
        EXPECT_LT(block.laidOut() - reached, 32768 + PlainTextBlock::kWholeLayoutLimit);
        reached = block.laidOut();
    }
    EXPECT_EQ(block.laidOut(), text.size());
    EXPECT_EQ(block.lines(), PlainTextBlock(text, TessFont::code(), 300).lines());
    EXPECT_EQ(block.lines().join(QString()), text);
    // The estimate was near the end result.
    EXPECT_NEAR(estimate / block.height(), 1.0, 0.05);

    // A line limit ends the layout early, cut as always.
    const PlainTextBlock cut(text, TessFont::code(), 300, 3);
    ASSERT_TRUE(cut.isComplete());
    ASSERT_EQ(cut.lines().size(), 3);
    EXPECT_TRUE(cut.lines().back().endsWith(QChar(0x2026)));
    EXPECT_EQ(cut.lines().mid(0, 2), block.lines().mid(0, 2));
}

TEST(PlainTextBlock, TheUnwrappedWidthIsTheWidestLineUpToTheBound) {
    const QFont font = TessFont::code();
    const QFontMetricsF metrics(font);
    const qreal word = metrics.horizontalAdvance(QStringLiteral("abcdefgh"));
    const QString longLine(1 << 22, u'x');
    const struct {
        const char* name;
        QString text;
        qreal width;
    } table[] = {
        {"short lines", QStringLiteral("abcd\nabcdefgh\nab"), word},
        {"trailing blanks left out", QStringLiteral("abcdefgh    \nab"), word},
        {"a line past the bound", QStringLiteral("ab\n") + longLine, 300},
        {"blanks as long as a line, then a word", QString(500, u' ') + QStringLiteral("\nabcdefgh"), word},
    };
    for (const auto& row : table) {
        EXPECT_NEAR(PlainTextBlock::unwrappedWidth(row.text, font, 300), row.width, 0.01) << row.name;
    }
}

TEST(TextLabel, ALongTextIsLaidOutBetweenEvents) {
    const QString text = randomText(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-"), 1 << 20);
    TextLabel label(text, TessFont::code(), TessColors::onSurface());
    label.resize(300, 800);
    const int estimated = label.heightForWidth(300);
    EXPECT_GT(estimated, 10000);
    label.show();
    QElapsedTimer waited;
    waited.start();
    while (label.lines().join(QString()) != text && waited.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(label.lines().join(QString()), text);
    const int height = label.heightForWidth(300);
    EXPECT_NEAR(static_cast<double>(estimated) / height, 1.0, 0.05);
    EXPECT_EQ(label.layoutCount(), 1) << "the estimate and the drawing share one layout";
}

}  // namespace text_label_test
}  // namespace
}  // namespace tess

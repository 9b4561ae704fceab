#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/models/StreamMessage.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessColors.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/streams/StreamLogView.h"

namespace tess {
namespace {
namespace stream_bar_and_log_faces_test {

const char* lookName(InterfaceStyle style) { return style == InterfaceStyle::dark ? "dark" : "light"; }

// The hairline along the bar's top edge is drawn across the whole width in both looks; the field
// stands below it and lets the bar's fill show through.
TEST(StreamComposeBar, TheTopLineRunsTheWholeWidthInBothLooks) {
    testing::qtApp();
    StreamComposeBar bar([](const QString&) {}, [] {});
    bar.resize(390, StreamComposeBar::kHeight);
    bar.show();
    QApplication::processEvents();
    EXPECT_GE(bar.field()->geometry().top(), 1);
    EXPECT_EQ(bar.field()->geometry().bottom(), bar.height() - 1);
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        SCOPED_TRACE(lookName(style));
        InterfaceStyleSource::forceStyle(&bar, style);
        QApplication::processEvents();
        const QImage picture = bar.grab().toImage();
        const QColor line = TessColors::inputBorder().resolve(style);
        std::vector<int> broken;
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, 0) != line) broken.push_back(x);
        }
        EXPECT_TRUE(broken.empty()) << broken.size() << " columns from x " << broken.front();
        // Right of the placeholder, inside the field: the bar's own fill.
        const QRect field = bar.field()->geometry();
        EXPECT_EQ(picture.pixelColor(field.right() - 4, field.center().y()),
                  TessColors::surfaceVariant().resolve(style));
        testing::savePng(bar, std::string("stream-compose-bar-") + lookName(style));
    }
}

// A log is read-only: focused, at every moment of the blink, it looks as it does unfocused, with
// no text cursor after the closing marker. Its text can still be selected and copied.
TEST(StreamLogView, AFocusedLogDrawsNoTextCursor) {
    testing::qtApp();
    for (const bool isClosed : {true, false}) {
        SCOPED_TRACE(isClosed ? "closed" : "open");
        StreamLogView log;
        log.resize(390, 300);
        log.follow({StreamMessage{1001, 1, "a", std::nullopt}, StreamMessage{1002, 2, "b", std::nullopt}}, isClosed);
        log.show();
        QApplication::processEvents();
        // Shown alone, the log takes the focus: the picture to compare with is taken without it.
        log.clearFocus();
        QApplication::processEvents();
        ASSERT_FALSE(log.hasFocus());
        const QImage unfocused = log.viewport()->grab().toImage();

        log.activateWindow();
        log.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(log.hasFocus());
        // The blink turns every half of the flash time: samples a little further apart than that
        // catch both of its phases.
        const int step = QApplication::cursorFlashTime() / 2 + 100;
        for (int sample = 0; sample < 3; ++sample) {
            if (sample > 0) {
                QThread::msleep(static_cast<unsigned long>(step));
                QApplication::processEvents();
            }
            EXPECT_TRUE(log.viewport()->grab().toImage() == unfocused) << "sample " << sample;
        }
        testing::savePng(log, std::string("stream-log-focused-") + (isClosed ? "closed" : "open"));

        // A selection goes to the clipboard by the copy key.
        QApplication::clipboard()->clear();
        log.selectAll();
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
        QApplication::sendEvent(&log, &copy);
        EXPECT_EQ(QApplication::clipboard()->text(), log.toPlainText());
    }
}

}  // namespace stream_bar_and_log_faces_test
}  // namespace
}  // namespace tess

#include <gtest/gtest.h>

#include <QCameraDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstring>

#include "UiTestSupport.h"
#include "ui/design/QRCodeImage.h"
#include "ui/design/QRScannerModule.h"
#include "ui/design/QRScannerSheet.h"
#include "ui/scanner/QRFrameDecoder.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/TextLabel.h"
#include "ui/scanner/QRScannerView.h"

namespace tess {
namespace {
namespace scanner_test {

using testing::cameraFrame;
using testing::click;
using testing::qrScene;
using testing::waitUntil;
using testing::writeFaces;

const QString kLink = QStringLiteral("https://tessarin.net/note/aabbccddeeff00112233445566778899aabbccddeeff00112233445566778899");

TEST(QRFrameDecoder, ReadsTheCodeOfAPicture) {
    EXPECT_EQ(QRFrameDecoder::decode(qrScene({kLink})), kLink);
    EXPECT_FALSE(QRFrameDecoder::decode(qrScene({})).has_value());
    EXPECT_FALSE(QRFrameDecoder::decode(QImage()).has_value());
    // Reported exactly as held: blanks and non-links included.
    const QString odd = QStringLiteral("  not a link\t");
    EXPECT_EQ(QRFrameDecoder::decode(qrScene({odd})), odd);
}

TEST(QRScannerView, FrameWithCodeIsReportedOnce) {
    QStringList results;
    QRScannerView view([&](const QString& text) { results << text; }, QCameraDevice());
    EXPECT_EQ(view.state(), QRScannerView::State::idle);

    // A frame without a code is read and ignored.
    view.processFrame(cameraFrame(qrScene({})));
    ASSERT_TRUE(waitUntil([&] { return view.findChild<QRFrameDecoder*>()->isBusy() == false; }));
    EXPECT_TRUE(results.isEmpty());

    // Two codes in one frame: one of them is reported, once.
    const QString other = QStringLiteral("second code");
    view.processFrame(cameraFrame(qrScene({kLink, other})));
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    EXPECT_TRUE(results.first() == kLink || results.first() == other);
    EXPECT_EQ(view.state(), QRScannerView::State::reported);

    // Later frames are not read again.
    view.processFrame(cameraFrame(qrScene({kLink})));
    EXPECT_FALSE(view.findChild<QRFrameDecoder*>()->isBusy());
    QCoreApplication::processEvents();
    EXPECT_EQ(results.size(), 1);
}

TEST(QRFrameDecoder, FramesWhileBusyOrAfterReportAreDropped) {
    int reports = 0;
    QRFrameDecoder decoder([&](const QString&) { ++reports; });
    const QImage scene = qrScene({kLink});
    EXPECT_TRUE(decoder.submit(scene));
    EXPECT_FALSE(decoder.submit(scene));  // one read at a time
    ASSERT_TRUE(waitUntil([&] { return !decoder.isBusy(); }));
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(decoder.hasScanned());
    EXPECT_FALSE(decoder.submit(scene));
    EXPECT_EQ(reports, 1);
}

TEST(QRScannerSheet, WithoutCameraStaysIdleAndCloseReportsCancel) {
    int cancels = 0;
    int results = 0;
    QRScannerSheet sheet([&](const QString&) { ++results; }, [&] { ++cancels; }, QRScannerFactory::Camera::none);
    sheet.resize(390, 700);
    sheet.show();
    QCoreApplication::processEvents();
    auto* scanner = qobject_cast<QRScannerView*>(sheet.scanner());
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->state(), QRScannerView::State::idle);
    EXPECT_FALSE(scanner->isCameraActive());
    EXPECT_EQ(sheet.closeButton()->pos(), QPoint(20, 16));
    click(*sheet.closeButton());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(results, 0);
    const QImage face = sheet.grab().toImage();
    // Forced dark: an empty black background whatever the desktop's style.
    EXPECT_EQ(face.pixelColor(200, 300), QColor(Qt::black));
    face.save(QDir(testing::artifactFolder()).filePath(QStringLiteral("QRScannerSheet-idle.png")));
    sheet.hide();
    writeFaces(sheet, QStringLiteral("QRScannerSheet"));
}

TEST(QRScannerSheet, ShowsTheFramesItReads) {
    QString result;
    QRScannerSheet sheet([&](const QString& text) { result = text; }, [] {}, QRScannerFactory::Camera::none);
    sheet.resize(390, 700);
    qobject_cast<QRScannerView*>(sheet.scanner())->processFrame(cameraFrame(qrScene({kLink})));
    ASSERT_TRUE(waitUntil([&] { return !result.isEmpty(); }));
    EXPECT_EQ(result, kLink);
    const QImage face = sheet.grab().toImage();
    face.save(QDir(testing::artifactFolder()).filePath(QStringLiteral("QRScannerSheet-frame.png")));
    // The picture fills the whole sheet: no black bars at the top or bottom.
    EXPECT_NE(face.pixelColor(200, 2), QColor(Qt::black));
    EXPECT_NE(face.pixelColor(200, 697), QColor(Qt::black));
}

TEST(QRScannerModule, TheInstalledModuleLoadsFromBesideTheProgram) {
    const QRScannerModule& module = QRScannerModule::shared();
    EXPECT_NE(module.factory(), nullptr) << module.error().toStdString();
    EXPECT_TRUE(module.error().isEmpty());
    EXPECT_TRUE(module.installedPath().startsWith(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..")));
}

TEST(QRScannerModule, AMissingOrForeignModuleIsReportedNotLoaded) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString foreign = folder.filePath(QStringLiteral("libtessarin-scanner.so"));
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared library");
    file.close();
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"no file", folder.filePath(QStringLiteral("absent/libtessarin-scanner.so"))},
        {"not a plugin", foreign},
        {"a relative path", QStringLiteral("libtessarin-scanner.so")},
    };
    for (const auto& c : cases) {
        const QRScannerModule module(c.path);
        EXPECT_EQ(module.factory(), nullptr) << c.name;
        EXPECT_FALSE(module.error().isEmpty()) << c.name;
    }
}

TEST(QRScannerSheet, WithoutTheModuleSaysSoAndStillCloses) {
    const QRScannerModule missing(QDir::temp().filePath(QStringLiteral("absent/libtessarin-scanner.so")));
    int cancels = 0;
    QRScannerSheet sheet([](const QString&) {}, [&] { ++cancels; }, QRScannerFactory::Camera::none, missing);
    sheet.resize(390, 700);
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet.isAvailable());
    EXPECT_EQ(qobject_cast<QRScannerView*>(sheet.scanner()), nullptr);
    auto* notice = sheet.scanner()->findChild<TextLabel*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QRScannerSheet::unavailableText());
    EXPECT_TRUE(notice->isVisible());
    const QImage face = sheet.grab().toImage();
    EXPECT_EQ(face.pixelColor(200, 40), QColor(Qt::black));
    face.save(QDir(testing::artifactFolder()).filePath(QStringLiteral("QRScannerSheet-unavailable.png")));
    click(*sheet.closeButton());
    EXPECT_EQ(cancels, 1);
}

}  // namespace scanner_test
}  // namespace
}  // namespace tess

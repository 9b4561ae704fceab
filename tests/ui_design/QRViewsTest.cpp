#include <gtest/gtest.h>

#include <QPainter>

#include "UiTestSupport.h"
#include "ui/design/NoteQRCard.h"
#include "ui/design/QRCodeImage.h"
#include "ui/design/QRCodeView.h"
#include "ui/design/QRPictureCache.h"
#include "ui/design/TessQRCodeView.h"
#include "ui/scanner/QRFrameDecoder.h"

namespace tess {
namespace {
namespace q_r_views_test {

using testing::renderOnPage;
using testing::writeFaces;

const QString kNoteLink = QStringLiteral(
    "https://tessarin.net/note/0f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff");
const QString kVaultLink = QStringLiteral(
    "https://tessarin.net/vault/abc123?name=a%20b&x=1#00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff");
// Byte mode at level M holds at most 2331 bytes.
const QString kTooLong = QString(2332, u'a');

TEST(QRCodeImage, EncodesUpToCapacityAndScalesWithoutSmoothing) {
    EXPECT_TRUE(QRCodeImage::modules(QString(2331, u'a')).has_value());
    EXPECT_FALSE(QRCodeImage::modules(kTooLong).has_value());
    EXPECT_FALSE(QRCodeImage::modules(QString()).has_value());

    const auto modules = QRCodeImage::modules(kNoteLink);
    ASSERT_TRUE(modules.has_value());
    const auto picture = QRCodeImage::render(kNoteLink, 220, 3);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(660, 660));
    EXPECT_EQ(picture->devicePixelRatio(), 3);
    // Only black and white: no blended module edges.
    for (int y = 0; y < picture->height(); y += 7) {
        for (int x = 0; x < picture->width(); x += 7) {
            const int level = qGray(picture->pixel(x, y));
            ASSERT_TRUE(level == 0 || level == 255) << x << "," << y;
        }
    }
}

TEST(QRCodeImage, NonAsciiTextRoundTripsAsUtf8) {
    const QString text = QStringLiteral("Grüße — 雪 ✓");
    const auto picture = QRCodeImage::render(text, 200, 1);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(QRFrameDecoder::decode(*picture), text);
}

struct RoundTrip {
    QString name;
    QString link;
};

TEST(TessQRCodeView, DrawnLinkDecodesToTheExactLink) {
    for (const auto& c : {RoundTrip{QStringLiteral("TessQRCodeView-note"), kNoteLink},
                          RoundTrip{QStringLiteral("TessQRCodeView-vault"), kVaultLink}}) {
        TessQRCodeView view(c.link, 160);
        EXPECT_TRUE(view.showsCode());
        const auto faces = writeFaces(view, c.name, 200);
        EXPECT_EQ(QRFrameDecoder::decode(faces.first), c.link) << c.name.toStdString();
        EXPECT_EQ(QRFrameDecoder::decode(faces.second), c.link) << c.name.toStdString();
    }
}

TEST(QRPictureCache, MadeAgainOnlyWhenTextSizeOrRatioChanges) {
    QRPictureCache cache;
    const QImage first = *cache.picture(kNoteLink, 100, 1);
    EXPECT_EQ(cache.picture(kNoteLink, 100, 1)->cacheKey(), first.cacheKey());  // the same picture
    struct Change {
        const char* name;
        QString text;
        qreal size;
        qreal ratio;
        QSize pixels;
    };
    for (const Change& c : {Change{"text", kVaultLink, 100, 1, {100, 100}}, Change{"size", kVaultLink, 120, 1, {120, 120}},
                            Change{"ratio", kVaultLink, 120, 2, {240, 240}}}) {
        SCOPED_TRACE(c.name);
        const auto picture = cache.picture(c.text, c.size, c.ratio);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->size(), c.pixels);
        EXPECT_EQ(QRFrameDecoder::decode(*picture), c.text);
    }
    EXPECT_FALSE(cache.picture(kTooLong, 120, 2).has_value());
}

TEST(TessQRCodeView, ANewLinkIsDrawnAfterAnEarlierOne) {
    TessQRCodeView view(kNoteLink, 160);
    EXPECT_EQ(QRFrameDecoder::decode(view.grab().toImage()), kNoteLink);
    view.setUrl(kVaultLink);
    EXPECT_EQ(QRFrameDecoder::decode(view.grab().toImage()), kVaultLink);
    view.setUrl(kTooLong);
    EXPECT_FALSE(view.showsCode());
}

TEST(TessQRCodeView, TextBeyondCapacityShowsUnavailable) {
    TessQRCodeView view(kTooLong, 160);
    EXPECT_FALSE(view.showsCode());
    const auto faces = writeFaces(view, QStringLiteral("TessQRCodeView-unavailable"), 200);
    EXPECT_FALSE(QRFrameDecoder::decode(faces.first).has_value());
    // The white square is still there, with grey marks in its middle and none at its rim.
    const QImage own = view.grab().toImage();
    EXPECT_EQ(own.pixelColor(80, 20), QColor(Qt::white));
    bool grey = false;
    for (int x = 40; x < 120 && !grey; ++x) {
        for (int y = 60; y < 110 && !grey; ++y) grey = own.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_TRUE(grey);
}

TEST(QRCodeView, DrawsOnTheDeviceOrShowsPlaceholder) {
    QRCodeView view(kVaultLink, 220);
    EXPECT_EQ(view.size(), QSize(220, 220));
    EXPECT_TRUE(view.showsCode());
    const auto faces = writeFaces(view, QStringLiteral("QRCodeView"), 260);
    EXPECT_EQ(QRFrameDecoder::decode(faces.first), kVaultLink);

    QRCodeView failed(kTooLong, 220);
    EXPECT_FALSE(failed.showsCode());
    const auto failedFaces = writeFaces(failed, QStringLiteral("QRCodeView-unavailable"), 260);
    // White in both styles: the placeholder is not a palette colour.
    EXPECT_EQ(failedFaces.second.pixelColor(16 + 110, 16 + 30), QColor(Qt::white));
}

TEST(NoteQRCard, CardWithAndWithoutTitle) {
    NoteQRCard plain(kNoteLink, std::nullopt);
    plain.resize(342, plain.heightForWidth(342));
    EXPECT_TRUE(plain.titleLines().isEmpty());
    EXPECT_EQ(plain.codeView()->codeSize(), 220);
    // The long link wraps onto at most two lines.
    EXPECT_LE(plain.linkLines().size(), 2);
    const auto faces = writeFaces(plain, QStringLiteral("NoteQRCard"));
    // The code comes first when there is no title.
    EXPECT_EQ(plain.codeView()->y(), NoteQRCard::kPadding);
    EXPECT_EQ(QRFrameDecoder::decode(faces.first), kNoteLink);
    // Light and dark look the same.
    EXPECT_EQ(faces.first.copy(40, 40, 300, 300), faces.second.copy(40, 40, 300, 300));

    const QString longTitle = QStringLiteral(
        "A rather long title for a note that keeps going well beyond what two lines of the card can hold <b>at all</b>");
    NoteQRCard titled(kNoteLink + QStringLiteral("/and/a/much/longer/tail/that/does/not/fit/in/two/lines/of/small/text/at/all"),
                      longTitle);
    titled.resize(342, titled.heightForWidth(342));
    ASSERT_EQ(titled.titleLines().size(), 2);
    EXPECT_TRUE(titled.titleLines().last().endsWith(QChar(0x2026)));
    ASSERT_EQ(titled.linkLines().size(), 2);
    EXPECT_TRUE(titled.linkLines().last().endsWith(QChar(0x2026)));
    writeFaces(titled, QStringLiteral("NoteQRCard-titled"));
    EXPECT_GT(titled.codeView()->y(), NoteQRCard::kPadding);
}

}  // namespace q_r_views_test
}  // namespace
}  // namespace tess

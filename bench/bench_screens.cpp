// What screens cost as their content grows, measured in alternating pairs in one run (offscreen):
// opening the note history per row at 200 rows against 10, deleting one row at 200 against 2, and
// repainting a QR view against drawing its finished picture. Prints the median ratio of the pairs,
// their spread, the median time of each side, and the goal.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <thread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/notes/NoteHistoryClient.h"
#include "core/store/Dependencies.h"
#include "core/store/ManualExecutor.h"
#include "core/store/ScopedStore.h"
#include "core/store/Store.h"
#include "ui/design/QRCodeImage.h"
#include "ui/design/RowListView.h"
#include "ui/design/TessQRCodeView.h"
#include "ui/notes/NoteHistoryView.h"

namespace tess {
namespace {

using Clock = std::chrono::steady_clock;
using Feature = NoteHistoryFeature;

constexpr int kPairs = 21;

double seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

LocalNote note(int n) {
    std::string tokenId = std::to_string(n);
    tokenId.insert(0, 32 - tokenId.size(), '0');
    return LocalNote{tokenId, std::string(32, 'f'), "Note number " + std::to_string(n), 1 + n % 3,
                     "2099-01-01 00:00:00", 1.7e9 + n};
}

// A loaded history screen of `rows` notes, shown and painted once.
struct HistoryScreen {
    explicit HistoryScreen(int rows) {
        Feature::State state;
        for (int i = 0; i < rows; ++i) state.notes.mutate().push_back(note(i));
        state.isLoaded = true;
        Dependencies deps = Dependencies::test();
        deps.set<NoteHistoryClient>(NoteHistoryClient::mock());
        store = std::make_unique<Store<NoteHistoryFeature::State, NoteHistoryFeature::Action>>(std::move(state), &Feature::reduce, deps, executor);
        view = std::make_unique<NoteHistoryView>(ScopedStore(*store));
        view->resize(390, 760);
        view->show();
        frame();
    }
    ~HistoryScreen() {
        view.reset();
        executor->runUntilIdle();
    }
    // Shown, drawn, and its idle work done: as a screen is when the user acts on it.
    void frame() {
        QApplication::processEvents();
        (void)view->grab();
        std::this_thread::sleep_for(RowListView::kPrefetchDelay * 2);
        QApplication::processEvents();
    }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::unique_ptr<Store<NoteHistoryFeature::State, NoteHistoryFeature::Action>> store;
    std::unique_ptr<NoteHistoryView> view;
};

double openPerRow(int rows) { return seconds([rows] { HistoryScreen screen(rows); }) / rows; }

// From the key press's action to the list drawn again on the screen's own surface.
double deleteOne(int rows) {
    HistoryScreen screen(rows);
    const std::string first = note(0).tokenId;
    return seconds([&] {
        screen.store->send(Feature::DeleteNote{first});
        QApplication::processEvents();
    });
}

// Times of alternating pairs (a first in even pairs, b first in odd ones).
struct Pairs {
    std::vector<double> ratios;  // a/b of each pair
    std::vector<double> a;
    std::vector<double> b;
};

Pairs pairedRatios(const std::function<double()>& a, const std::function<double()>& b) {
    Pairs pairs;
    for (int i = 0; i < kPairs; ++i) {
        double ta = 0;
        double tb = 0;
        if (i % 2 == 0) {
            ta = a();
            tb = b();
        } else {
            tb = b();
            ta = a();
        }
        pairs.ratios.push_back(ta / tb);
        pairs.a.push_back(ta);
        pairs.b.push_back(tb);
    }
    return pairs;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* what, Pairs pairs, double goal) {
    std::vector<double>& ratios = pairs.ratios;
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 2];
    const double low = ratios[ratios.size() / 4];
    const double high = ratios[ratios.size() * 3 / 4];
    std::printf("%-44s median %.2fx (middle half %.2f-%.2f, %zu pairs; medians %.3f ms against %.3f ms), "
                "goal <= %.1fx: %s\n",
                what, ratio, low, high, ratios.size(), median(pairs.a) * 1e3, median(pairs.b) * 1e3, goal,
                ratio <= goal ? "met" : "MISSED");
}

// The QR view's paint against drawing an already made picture the same way.
void qrRepaint() {
    QString link = QStringLiteral("https://tessarin.net/note/");
    while (link.size() < 1024) link += QStringLiteral("0f1e2d3c4b5a6978");
    constexpr qreal kSize = 220;
    TessQRCodeView view(link, kSize);
    QPixmap target(view.size());
    view.render(&target);  // the first paint makes the picture
    const qreal inner = kSize - 2 * TessQRCodeView::kInset;
    const QImage picture = *QRCodeImage::render(link, inner, 1);
    constexpr int kPaints = 20;
    const auto repaint = [&] {
        return seconds([&] {
            for (int i = 0; i < kPaints; ++i) view.render(&target);
        });
    };
    const auto drawPicture = [&] {
        return seconds([&] {
            for (int i = 0; i < kPaints; ++i) {
                QPainter painter(&target);
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterPath clip;
                clip.addRoundedRect(QRectF(0, 0, kSize, kSize), TessQRCodeView::kCornerRadius,
                                    TessQRCodeView::kCornerRadius);
                painter.setClipPath(clip);
                painter.fillRect(QRectF(0, 0, kSize, kSize), Qt::white);
                painter.drawImage(QRectF(TessQRCodeView::kInset, TessQRCodeView::kInset, inner, inner), picture);
            }
        });
    };
    report("QR view repaint vs its finished picture", pairedRatios(repaint, drawPicture), 1.5);
}

}  // namespace
}  // namespace tess

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace tess;
    (void)openPerRow(10);  // fonts, styles and symbols loaded once, outside the pairs
    report("history open, per row: 200 rows vs 10", pairedRatios([] { return openPerRow(200); }, [] { return openPerRow(10); }),
           1.5);
    report("history delete one row: 200 rows vs 2", pairedRatios([] { return deleteOne(200); }, [] { return deleteOne(2); }),
           1.5);
    qrRepaint();
    return 0;
}

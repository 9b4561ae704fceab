#include "ui/platform/QtPasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace tess {
namespace {

void scheduleOnGuiThread(std::chrono::milliseconds delay, std::function<void()> callback) {
    QTimer::singleShot(delay, QCoreApplication::instance(), std::move(callback));
}

}  // namespace

QtPasteboard::QtPasteboard() : QtPasteboard(Scheduler(scheduleOnGuiThread)) {}

QtPasteboard::QtPasteboard(Scheduler scheduler) : schedule_(std::move(scheduler)) {}

void QtPasteboard::copyText(const std::string& text, const Options& options) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString copied = QString::fromStdString(text);
    auto mime = std::make_unique<QMimeData>();
    mime->setText(copied);
    if (options.isSecret) {
        mime->setData(kSecretHintType, kSecretHintValue);
    }
    // The clipboard owns the data from here on and deletes it when anything else is copied, which
    // clears this pointer: the expiry then knows the copy is no longer ours.
    const QPointer<QMimeData> ours = mime.get();
    clipboard->setMimeData(mime.release(), QClipboard::Clipboard);
    if (!options.expiresAfter) {
        return;
    }
    schedule_(std::chrono::duration_cast<std::chrono::milliseconds>(*options.expiresAfter), [ours, copied] {
        QClipboard* board = QGuiApplication::clipboard();
        if (ours && board->mimeData(QClipboard::Clipboard) == ours.data() && board->text(QClipboard::Clipboard) == copied) {
            board->clear(QClipboard::Clipboard);
        }
    });
}

}  // namespace tess

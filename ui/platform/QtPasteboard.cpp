#include "ui/platform/QtPasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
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
    clipboard->setMimeData(mime.release(), QClipboard::Clipboard);  // the clipboard takes ownership

    const std::uint64_t copy = ++copies_->latest;
    if (!options.expiresAfter) {
        return;
    }
    std::weak_ptr<Copies> copies = copies_;
    schedule_(std::chrono::duration_cast<std::chrono::milliseconds>(*options.expiresAfter),
              [copies, copy, copied] {
                  const auto alive = copies.lock();
                  if (!alive || alive->latest != copy) {
                      return;  // a later copy of ours owns the clipboard now
                  }
                  QClipboard* board = QGuiApplication::clipboard();
                  if (board->text(QClipboard::Clipboard) == copied) {
                      board->clear(QClipboard::Clipboard);
                  }
              });
}

}  // namespace tess

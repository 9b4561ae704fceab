#include "ui/platform/QtMainThreadExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <stdexcept>
#include <utility>

namespace tess {

QtMainThreadExecutor::QtMainThreadExecutor() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) throw std::logic_error("QtMainThreadExecutor needs a QApplication");
    context_ = std::make_unique<QObject>();
    if (context_->thread() != app->thread()) context_->moveToThread(app->thread());
}

QtMainThreadExecutor::~QtMainThreadExecutor() {
    // The last owner may be an effect thread; a QObject is deleted on its own thread.
    if (context_ && QThread::currentThread() != context_->thread()) context_.release()->deleteLater();
}

void QtMainThreadExecutor::post(std::function<void()> task) {
    QMetaObject::invokeMethod(context_.get(), [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

} // namespace tess

#include "ui/app/AppLockView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "ui/design/ReadableColumn.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {

AppLockView::AppLockView(OwnerAuthenticator& authenticator, std::function<void()> onUnlock, QWidget* parent)
    : QWidget(parent), authenticator_(authenticator), onUnlock_(std::move(onUnlock)) {
    auto* column = new ReadableColumn(this);
    column->setSpacing(24);
    column->addStretch(1);
    column->addWidget(new SymbolView(QStringLiteral("lock.fill"), 56.0, TessColors::primary()), 0, Qt::AlignHCenter);
    column->addWidget(new TextLabel(tr("Tessarin Locked"), TessFont::title(), TessColors::onSurface(), Qt::AlignHCenter));
    column->addWidget(
        new TextLabel(tr("Authenticate to continue"), TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(40, 8, 40, 0);
    unlockButton_ = new TessButton(tr("Unlock"), false, false, [this] { authenticate(); });
    buttonRow->addWidget(unlockButton_);
    column->addLayout(buttonRow);
    notice_ = new TextLabel(QString(), TessFont::caption(), TessColors::error(), Qt::AlignHCenter);
    notice_->hide();
    column->addWidget(notice_);
    column->addStretch(1);
}

QString AppLockView::notice() const { return notice_->isHidden() ? QString() : notice_->text(); }

void AppLockView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (window() != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        if (watchedWindow_ != this) watchedWindow_->installEventFilter(this);
    }
    askOnceWhenSeen();
}

bool AppLockView::eventFilter(QObject* watched, QEvent* event) {
    // The window comes back: restored, activated or shown again.
    if (watched == watchedWindow_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowStateChange || type == QEvent::WindowActivate || type == QEvent::Show) {
            askOnceWhenSeen();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppLockView::askOnceWhenSeen() {
    if (askedOnShow_ || !isVisible() || window()->isMinimized()) return;
    askedOnShow_ = true;
    authenticate();
}

void AppLockView::authenticate() {
    if (authenticating_) return;  // one attempt at a time
    authenticating_ = true;
    authenticator_.authenticate(kReason, [self = QPointer<AppLockView>(this)](OwnerAuthenticator::Answer answer) {
        if (!self) return;
        self->authenticating_ = false;
        switch (answer.outcome) {
            case OwnerAuthenticator::Outcome::granted:
                self->notice_->hide();
                if (self->onUnlock_) self->onUnlock_();
                return;
            case OwnerAuthenticator::Outcome::refused:
                self->notice_->hide();
                return;
            case OwnerAuthenticator::Outcome::failed:
                self->notice_->setText(QString::fromStdString(answer.notice));
                self->notice_->show();
                return;
        }
    });
}

void AppLockView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess

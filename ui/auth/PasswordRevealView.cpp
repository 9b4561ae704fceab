#include "ui/auth/PasswordRevealView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/foundation/NumberText.h"
#include "ui/design/Announcer.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

constexpr int kBoxPadding = 14;
constexpr qreal kBoxRadius = 10;
// The welcome line names the fixed grant, whatever the reply said.
constexpr std::int64_t kStartingCredits = 5;

// A rounded box in the row colour, optionally outlined in the accent colour.
template <class Base>
class Box : public Base {
public:
    template <class... Args>
    explicit Box(bool outlined, Args&&... args) : Base(std::forward<Args>(args)...), outlined_(outlined) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(this->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(area, kBoxRadius, kBoxRadius);
        painter.fillPath(path, TessColors::surfaceVariant().resolve(this));
        if (outlined_) {
            QColor line = TessColors::primary().resolve(this);
            line.setAlphaF(line.alphaF() * 0.4);
            painter.setPen(QPen(line, 1));
            painter.drawPath(path);
        }
    }

private:
    bool outlined_;
};

TextLabel* caption(const QString& text) {
    return new TextLabel(text, TessFont::caption(), TessColors::onSurfaceVar());
}

}  // namespace

PasswordRevealView::PasswordRevealView(const QString& username, const QString& password,
                                       std::function<void()> onAcknowledged, std::shared_ptr<Pasteboard> pasteboard,
                                       QWidget* parent)
    : QWidget(parent), pasteboard_(std::move(pasteboard)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(28);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(0, 40, 0, 0);
    header->setSpacing(8);
    header->addWidget(new SymbolView(QStringLiteral("key.fill"), SymbolView::Side{40}, TessColors::warning()), 0,
                      Qt::AlignHCenter);
    header->addWidget(new TextLabel(QStringLiteral("Save Your Password"), TessFont::heading(), TessColors::onSurface(),
                                    Qt::AlignHCenter));
    header->addWidget(new TextLabel(QStringLiteral("Tessarin generated a password for you.\nStore it somewhere safe — "
                                                   "it is shown only once."),
                                    TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter));
    column->addLayout(header);

    auto* credentials = new QVBoxLayout;
    credentials->setSpacing(12);
    credentials->addWidget(caption(QStringLiteral("Username")));
    auto* nameBox = new Box<QWidget>(false);
    auto* nameLayout = new QHBoxLayout(nameBox);
    nameLayout->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
    usernameText_ = new TextLabel(QString(), TessFont::code(), TessColors::onSurface());
    nameLayout->addWidget(usernameText_);
    credentials->addWidget(nameBox);
    credentials->addWidget(caption(QStringLiteral("Generated Password")));
    copyButton_ = new Box<TapTarget>(true, [this] { copy(); });
    auto* copyLayout = new QHBoxLayout(copyButton_);
    copyLayout->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
    passwordText_ = new TextLabel(QString(), TessFont::code(), TessColors::primary());
    passwordText_->setWordWrap(true);
    copyLayout->addWidget(passwordText_, 1);
    copyMark_ = new SymbolView(QStringLiteral("doc.on.doc"), TessFont::code(), TessColors::onSurfaceVar());
    copyLayout->addWidget(copyMark_);
    credentials->addWidget(copyButton_);
    column->addLayout(credentials);

    auto* footer = new QVBoxLayout;
    footer->setSpacing(12);
    creditsLine_ = new TextLabel(QStringLiteral("You have %1 free credits to get started.")
                                     .arg(QString::fromStdString(formatInteger(kStartingCredits))),
                                 TessFont::caption(), TessColors::success(), Qt::AlignHCenter);
    footer->addWidget(creditsLine_);
    acknowledgeButton_ = new TessButton(QStringLiteral("I've Saved My Password"), false, false, std::move(onAcknowledged));
    footer->addWidget(acknowledgeButton_);
    column->addLayout(footer);

    setCredentials(username, password);
}

void PasswordRevealView::setCredentials(const QString& username, const QString& password) {
    usernameText_->setText(username);   // as typed, spaces included
    password_ = password;
    passwordText_->setText(password);
}

void PasswordRevealView::copy() {
    pasteboard_->copyText(password_.toStdString(), Pasteboard::Options{kCopyLifetime, true});
    copied_ = true;
    Announcer::say(*this, QStringLiteral("Password copied"));
    copyMark_->setSymbol(QStringLiteral("checkmark"));
    copyMark_->setTint(TessColors::success());
}

}  // namespace tess

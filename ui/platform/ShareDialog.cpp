#include "ui/platform/ShareDialog.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tess {

ShareDialog::ShareDialog(std::vector<std::string> items, std::shared_ptr<Pasteboard> pasteboard,
                         std::shared_ptr<UrlOpener> urlOpener, QWidget* parent)
    : QDialog(parent),
      text_(sharedText(items)),
      pasteboard_(std::move(pasteboard)),
      urlOpener_(std::move(urlOpener)) {
    setWindowTitle(QStringLiteral("Share"));
    setObjectName(QStringLiteral("shareDialog"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    auto* shown = new QLabel(QString::fromStdString(text_), this);
    shown->setObjectName(QStringLiteral("sharedText"));
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(shown);

    copyButton_ = new QPushButton(QStringLiteral("Copy Link"), this);
    emailButton_ = new QPushButton(QStringLiteral("E-mail"), this);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {copyButton_, emailButton_, cancelButton_}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(40);
        layout->addWidget(button);
    }

    connect(copyButton_, &QPushButton::clicked, this, [this] { copyLink(); });
    connect(emailButton_, &QPushButton::clicked, this, [this] { email(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
}

std::string ShareDialog::sharedText(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) {
            text += '\n';
        }
        text += item;
    }
    return text;
}

std::string ShareDialog::mailtoUrl(const std::string& text) {
    const QByteArray body = QByteArray::fromStdString(text).toPercentEncoding();
    return "mailto:?body=" + body.toStdString();
}

void ShareDialog::copyLink() {
    // A shared link carries the note's secret: clipboard managers are asked not to keep it.
    pasteboard_->copyText(text_, Pasteboard::Options{.expiresAfter = std::nullopt, .isSecret = true});
    accept();
}

void ShareDialog::email() {
    urlOpener_->open(mailtoUrl(text_));
    accept();
}

}  // namespace tess

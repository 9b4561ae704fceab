#include "ui/platform/ShareDialog.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tess {
namespace {

constexpr int kMargin = 20;
// The dialog's width, less where its window is narrower.
constexpr int kWidth = 320;

// The shared text on the dialog's ground, selectable, wrapped to the width it is given: at spaces,
// and anywhere within a link, which has none. It asks for the height of its lines at that width.
class SharedTextView final : public QTextEdit {
public:
    SharedTextView(const QString& text, int width, QWidget* parent) : QTextEdit(parent), width_(width) {
        setObjectName(QStringLiteral("sharedText"));
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        viewport()->setAutoFillBackground(false);
        document()->setDocumentMargin(0);
        setPlainText(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override {
        const std::unique_ptr<QTextDocument> laidOut(document()->clone());
        laidOut->setTextWidth(width);
        return static_cast<int>(std::ceil(laidOut->size().height()));
    }

    QSize minimumSizeHint() const override { return {width_, heightForWidth(width_)}; }
    QSize sizeHint() const override { return minimumSizeHint(); }

private:
    int width_;
};

}  // namespace

ShareDialog::ShareDialog(std::vector<std::string> items, std::shared_ptr<Pasteboard> pasteboard,
                         std::shared_ptr<UrlOpener> urlOpener, QWidget* parent)
    : QDialog(parent),
      text_(sharedText(items)),
      pasteboard_(std::move(pasteboard)),
      urlOpener_(std::move(urlOpener)) {
    setWindowTitle(QStringLiteral("Share"));
    setObjectName(QStringLiteral("shareDialog"));

    // Never wider than the window it stands over.
    const int room = parent ? parent->window()->width() : 0;
    const int width = room > 0 ? std::min(kWidth, room) : kWidth;
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(12);

    sharedTextView_ = new SharedTextView(QString::fromStdString(text_), width - 2 * kMargin, this);
    layout->addWidget(sharedTextView_);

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
    if (!urlOpener_->open(mailtoUrl(text_))) {
        sayUnsent();
        return;
    }
    accept();
}

// Under the link itself, so that the note names it and Copy Link is at hand.
void ShareDialog::sayUnsent() {
    if (unsentNote_) return;
    unsentNote_ =
        new QLabel(QStringLiteral("No program on this computer could take the e-mail. Copy the link instead."), this);
    unsentNote_->setObjectName(QStringLiteral("unsentNote"));
    unsentNote_->setWordWrap(true);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) {
        column->insertWidget(column->indexOf(sharedTextView_) + 1, unsentNote_);
    }
    // Shown now, not when the layout would show it, so that the height is worked out with it.
    unsentNote_->show();
    fitHeightToWidth();
}

// A wrapped label asks for a width of its own, wider than the dialog's fixed one, and Qt's
// adjustSize would work the lines out at that width: the height is taken at the dialog's own, and
// kept as its least, so that no line of the link or the note is ever cut.
void ShareDialog::fitHeightToWidth() {
    layout()->activate();
    const int needed = heightForWidth(width());
    if (needed <= 0) return;
    setMinimumHeight(needed);
    resize(width(), needed);
}

}  // namespace tess

#include "ui/app/ChatTabView.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/app/ChatJoin.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessScreen.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TessTextField.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

constexpr int kPadding = 16;
constexpr int kSpacing = 16;

// A hairline in the border colour with 8 points of space above and below.
class Divider : public QWidget {
public:
    static constexpr qreal kSpace = 8;
    static constexpr qreal kLine = 0.5;

    Divider() { setFixedHeight(static_cast<int>(2 * kSpace + 1)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRectF(0, kSpace, width(), kLine), TessColors::border().resolve(this));
    }
};

QFont headerFont() {
    QFont font = TessFont::mono(24, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

}  // namespace

ChatTabView::ChatTabView(std::function<void(const std::string&)> onJoinStream, std::function<void()> onCreateStream,
                         QWidget* parent)
    : QWidget(parent), onJoinStream_(std::move(onJoinStream)), onCreateStream_(std::move(onCreateStream)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TessScreen([this] { return buildContent(); }, QMargins(kPadding, kPadding, kPadding, kPadding)));
}

std::unique_ptr<QWidget> ChatTabView::buildContent() {
    auto content = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(content.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    header->addWidget(new TextLabel(tr("Tess Chat"), headerFont(), TessColors::onSurface()));
    header->addWidget(new TextLabel(tr("Join an encrypted chat room, or create a new one."), TessFont::caption(),
                                    TessColors::onSurfaceVar()));
    column->addLayout(header);

    field_ = new TessTextField(tr("Stream URL or token"), TextBinding{streamURL_, [this](const QString& text) { streamURL_ = text; }},
                               false, KeyboardType::asciiCapable, Autocapitalization::never, SubmitLabel::done);
    field_->setOnSubmit([this] { join(); });
    column->addWidget(field_);

    errorBanner_ = new TessErrorBanner(QString());
    errorBanner_->hide();
    column->addWidget(errorBanner_);

    joinButton_ = new TessButton(tr("JOIN CHAT"), false, false, [this] { join(); });
    column->addWidget(joinButton_);
    column->addWidget(new Divider);
    column->addWidget(new TextLabel(tr("Or start a new chat room"), TessFont::caption(), TessColors::onSurfaceVar(),
                                    Qt::AlignHCenter));
    createButton_ = new TessSecondaryButton(tr("CREATE NEW STREAM"), [this] {
        if (onCreateStream_) onCreateStream_();
    });
    column->addWidget(createButton_);
    return content;
}

void ChatTabView::join() {
    const auto token = ChatJoin::token(streamURL_.toStdString());
    if (!token) {
        setErrorMessage(QString::fromUtf8(ChatJoin::kInvalidInput.data(), static_cast<qsizetype>(ChatJoin::kInvalidInput.size())));
        return;
    }
    setErrorMessage(std::nullopt);
    if (onJoinStream_) onJoinStream_(*token);
}

void ChatTabView::setErrorMessage(std::optional<QString> message) {
    errorMessage_ = std::move(message);
    errorBanner_->setMessage(errorMessage_.value_or(QString()));
    errorBanner_->setVisible(errorMessage_.has_value());
}

}  // namespace tess

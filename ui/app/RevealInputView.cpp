#include "ui/app/RevealInputView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/app/CardButton.h"
#include "ui/design/FittedPlaceholderEdit.h"
#include "ui/design/LineEditColors.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/UserEdits.h"

namespace tess {
namespace {

// The rounded bar around the editor and its buttons.
class InputBar : public QWidget {
public:
    InputBar(FittedPlaceholderEdit* editor, QWidget* parent) : QWidget(parent), editor_(editor) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // Colours resolve when drawn, so the editor follows the look of the place it is in now.
        QColor placeholder = TessColors::onSurface().resolve(this);
        placeholder.setAlphaF(0.35f);
        // QLineEdit's own placeholder stays invisible: the editor draws it, fitted to its width.
        setLineEditColors(*editor_, TessColors::onSurface().resolve(this), Qt::transparent);
        editor_->setPlaceholderColor(placeholder);

        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect()), RevealInputView::kCornerRadius, RevealInputView::kCornerRadius);
        painter.fillPath(fill, TessColors::inputBackground().resolve(this));
        QPainterPath outline;
        outline.addRoundedRect(outlineRect(QRectF(rect()), 1), RevealInputView::kCornerRadius,
                               RevealInputView::kCornerRadius);
        painter.strokePath(outline, QPen(TessColors::inputBorderFocus().resolve(this), 1));
    }

private:
    FittedPlaceholderEdit* editor_;
};

CardButton* symbolButton(const QString& symbol, const QString& name, std::function<void()> action) {
    auto* button = new CardButton(std::move(action));
    button->setIconName(name);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SymbolView(symbol, systemFont(SystemTextStyle::title3), TessColors::primary()));
    return button;
}

}  // namespace

RevealInputView::RevealInputView(TextBinding text, std::function<void()> onSubmit, std::function<void()> onCancel,
                                 std::function<void()> onScanQR, QWidget* parent)
    : QWidget(parent),
      set_(std::move(text.set)),
      onSubmit_(std::move(onSubmit)),
      editor_(new FittedPlaceholderEdit(kSmallestPlaceholderPixels)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* bar = new InputBar(editor_, this);
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kBarPadding, 0, kBarPadding, 0);
    editor_->setFrame(false);
    editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
    editor_->setFont(TessFont::code());
    editor_->setPlaceholder(QStringLiteral("Paste tessarin URL or token\u2026"));
    editor_->setAccessibleName(QStringLiteral("Link or token"));
    editor_->setAccessibleDescription(editor_->placeholder());
    // A link or token: no correction, no capitals.
    editor_->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    editor_->setText(text.value);
    row->addWidget(editor_, 1);
    scan_ = symbolButton(QStringLiteral("qrcode.viewfinder"), QStringLiteral("Scan QR Code"), std::move(onScanQR));
    row->addWidget(scan_);
    submit_ = symbolButton(QStringLiteral("arrow.right.circle.fill"), QStringLiteral("Open"), [this] {
        if (onSubmit_) onSubmit_();
    });
    row->addWidget(submit_);
    column->addWidget(bar);

    cancel_ = new BarTextButton(QStringLiteral("Cancel"), TessFont::caption(), TessColors::onSurfaceVar(),
                                  std::move(onCancel));
    column->addWidget(cancel_, 0, Qt::AlignHCenter);

    setFocusProxy(editor_);
    UserEdits::follow(*editor_, [this](const QString& value) {
        followText();
        if (set_) set_(value);
    });
    connect(editor_, &QLineEdit::returnPressed, this, [this] { submitFromKeyboard(); });
    followText();
}

void RevealInputView::setText(const QString& text) {
    UserEdits::write(*editor_, text);
    followText();
}

QString RevealInputView::text() const { return editor_->text(); }

void RevealInputView::followText() { submit_->setVisible(!editor_->text().isEmpty()); }

void RevealInputView::submitFromKeyboard() {
    // An empty field submits nothing; anything else, blanks included, goes to the feature as typed.
    if (editor_->text().isEmpty() || !onSubmit_) return;
    const auto submit = onSubmit_;
    submit();
}

void RevealInputView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    focused_ = true;
    editor_->setFocus(Qt::OtherFocusReason);
}

}  // namespace tess

#include "ui/payments/ConfirmationView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"
#include "ui/payments/RoundedPanel.h"

namespace tess {

namespace {

class ValueBox : public QWidget {
public:
    ValueBox(const QString& label, const QString& value) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        // The label keeps its one line; a value too long for the rest of the box wraps instead.
        label_ = TextLabel::unwrapped(label, TessFont::label(), TessColors::onSurfaceVar());
        row->addWidget(label_);
        row->addStretch(1);
        value_ = new TextLabel(value, TessFont::heading(), TessColors::primary(), Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value_);
    }

    TextLabel* label() const { return label_; }
    TextLabel* value() const { return value_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        RoundedPanel{12, &TessColors::surfaceVariant(), nullptr, 1}.paint(painter, *this);
    }

private:
    TextLabel* label_;
    TextLabel* value_;
};

QLayout* sidePadded(QWidget* child) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 24, 0);
    row->addWidget(child);
    return row;
}

}  // namespace

ConfirmationView::ConfirmationView(const QString& title, const QString& line, const QString& boxLabel,
                                   const QString& boxValue, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    // The box and "Done" carry their own 24 at the sides; the column adds none.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(28);
    column->addStretch(1);
    auto* message = new QVBoxLayout;
    message->setSpacing(12);
    message->addWidget(new SymbolView("checkmark.seal.fill", SymbolView::Side{56}, TessColors::success()), 0,
                       Qt::AlignHCenter);
    message->addWidget(new TextLabel(title, TessFont::title(), TessColors::onSurface(), Qt::AlignHCenter));
    message->addWidget(new TextLabel(line, TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter));
    column->addLayout(message);
    auto* box = new ValueBox(boxLabel, boxValue);
    box_ = box;
    boxLabel_ = box->label();
    boxValue_ = box->value();
    column->addLayout(sidePadded(box));
    done_ = new TessButton(tr("Done"), false, false, std::move(onDone));
    column->addLayout(sidePadded(done_));
    column->addStretch(1);
}

}  // namespace tess

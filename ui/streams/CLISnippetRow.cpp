#include "ui/streams/CLISnippetRow.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "ui/design/AccessibleControls.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/ReadableText.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SystemColors.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {
constexpr qreal kFillOpacity = 0.4;
}  // namespace

CLISnippetRow::CLISnippetRow(const QString& command, bool isCopied, std::function<void()> onCopy, QWidget* parent)
    : QWidget(parent), command_(command),
      label_(new TextLabel(command, TessFont::mono(11, QFont::Normal), TessColors::onSurface(), Qt::AlignLeft, 2,
                           PlainTextBlock::Wrap::anywhere)),
      copy_(new SymbolButton(QStringLiteral("doc.on.doc"), TessColors::onSurfaceVar(),
                             QFontMetricsF(systemFont(SystemTextStyle::caption)).height(), std::move(onCopy))) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(10);
    row->addWidget(label_, 1);
    row->addWidget(copy_, 0, Qt::AlignVCenter);
    // A plain label would be read with the window each time it comes back.
    AccessibleControls::setDecorative(*label_);
    readable_ = new ReadableText(commandName(command), command, *label_);
    copy_->setIconName(copyName(command));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCopied(isCopied);
}

QString CLISnippetRow::commandName(const QString& command) {
    const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
    // Our own program's line is named by what it does with the stream ("watch").
    const bool ours = words.size() > 2 && words.at(0) == QStringLiteral("tessarin");
    QString program = ours ? words.at(2) : words.value(0);
    if (program.startsWith(QStringLiteral("./"))) program = program.mid(2);
    return program.isEmpty() ? QStringLiteral("command") : QStringLiteral("%1 command").arg(program);
}

QString CLISnippetRow::copyName(const QString& command) { return QStringLiteral("Copy ") + commandName(command); }

void CLISnippetRow::setCopied(bool isCopied) {
    isCopied_ = isCopied;
    copy_->setSymbol(isCopied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    copy_->setTint(isCopied ? TessColors::success() : TessColors::onSurfaceVar());
}

void CLISnippetRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    QColor fill = SystemColors::black();
    fill.setAlphaF(kFillOpacity);
    painter.fillPath(shape, fill);
    QPainterPath outline;
    outline.addRoundedRect(outlineRect(QRectF(rect()), 1), kCornerRadius, kCornerRadius);
    painter.strokePath(outline, QPen(TessColors::inputBorder().resolve(this), 1));
}

}  // namespace tess

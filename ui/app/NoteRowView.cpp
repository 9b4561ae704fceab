#include "ui/app/NoteRowView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/app/RowText.h"
#include "ui/design/StyledShadowEffect.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {

NoteRowView::NoteRowView(Note note, QWidget* parent)
    : ChamferedPanel(ChamferedCard{.cornerSize = 12}, parent), note_(std::move(note)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);

    auto* symbol =
        new SymbolView(QStringLiteral("lock.fill"), systemFont(SystemTextStyle::body), TessColors::onSurfaceVar());
    symbol->setFixedWidth(24);
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = new TextLabel(RowText::title(note_.title), TessFont::label(), TessColors::onSurface());
    title_->setSingleLine();
    texts->addWidget(title_);
    texts->addWidget(TextLabel::unwrapped(QStringLiteral("encrypted :: AES-256-GCM"), TessFont::mono(10, QFont::Normal),
                                          TessColors::onSurfaceDim()));
    row->addLayout(texts, 1);

    auto* counts = new QVBoxLayout;
    counts->setSpacing(3);
    const bool usedUp = !note_.isActive();
    views_ = TextLabel::unwrapped(QString::number(note_.viewCount) + u'/' + QString::number(note_.maxViews),
                                  TessFont::codeSmall(), usedUp ? TessColors::error() : TessColors::onSurfaceVar(),
                                  Qt::AlignRight | Qt::AlignVCenter);
    expiry_ = TextLabel::unwrapped(RowText::datePart(note_.expiresAt), TessFont::mono(10, QFont::Normal),
                                   TessColors::onSurfaceDim(), Qt::AlignRight | Qt::AlignVCenter);
    counts->addWidget(views_, 0, Qt::AlignRight);
    counts->addWidget(expiry_, 0, Qt::AlignRight);
    row->addLayout(counts);

    setGraphicsEffect(new StyledShadowEffect(this, TessColors::glow(), 4, QPointF(0, 2)));
}

}  // namespace tess

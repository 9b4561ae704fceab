#include "ui/app/InboxItemRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/app/RowText.h"
#include "ui/app/TrackedFont.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {

InboxItemRow::InboxItemRow(SelfInboxItem item, std::function<void()> onTap, QWidget* parent)
    : CardButton(std::move(onTap), ChamferedCard{.cornerSize = 8, .outlineColor = TessColors::primary(), .outlineOpacity = 0.3},
                 parent),
      item_(std::move(item)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);

    auto* symbol = new SymbolView(QStringLiteral("lock.fill"), systemFont(SystemTextStyle::body), TessColors::primary());
    symbol->setFixedWidth(24);
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new TextLabel(RowText::title(item_.title), TessFont::label(), TessColors::onSurface());
    title_->setSingleLine();
    date_ = TextLabel::unwrapped(RowText::datePart(item_.createdAt), TessFont::codeSmall(), TessColors::onSurfaceVar());
    texts->addWidget(title_);
    texts->addWidget(date_);
    row->addLayout(texts, 1);

    row->addWidget(TextLabel::unwrapped(QStringLiteral("REVEAL"), trackedFont(TessFont::mono(10, QFont::Medium), 1),
                                        TessColors::primary()),
                   0, Qt::AlignVCenter);
    setAccessibleName(title_->text());
}

}  // namespace tess

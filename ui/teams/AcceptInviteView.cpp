#include "ui/teams/AcceptInviteView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"
#include "ui/teams/AcceptButton.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/ReadableColumn.h"

namespace tess {
namespace {

using Feature = AcceptInviteFeature;
using State = Feature::State;

constexpr int kSideInset = 40;
constexpr qreal kSymbolSize = 48;

QWidget* inset(QWidget* inner) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kSideInset, 0, kSideInset, 0);
    layout->addWidget(inner);
    return row;
}

}  // namespace

AcceptInviteView::AcceptInviteView(FeatureStore store, QWidget* parent) : QWidget(parent), store_(std::move(store)) {
    setWindowTitle(QStringLiteral("Join Team"));
    auto* layout = new ReadableColumn(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addStretch(1);
    layout->addWidget(new SymbolView(QStringLiteral("person.2.badge.plus"), kSymbolSize, TessColors::primary()), 0,
                      Qt::AlignHCenter);
    layout->addWidget(TextLabel::unwrapped(QStringLiteral("Team Invite"), TessFont::heading(), TessColors::onSurface()),
                      0, Qt::AlignHCenter);
    layout->addWidget(inset(new TextLabel(QStringLiteral("You've been invited to join a team on Tessarin."),
                                          TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter)));
    error_ = new TextLabel(QString(), TessFont::codeSmall(), TessColors::error(), Qt::AlignHCenter);
    errorRow_ = inset(error_);
    layout->addWidget(errorRow_);
    accept_ = new AcceptButton(QStringLiteral("Accept Invite"), [this] { store_.send(Feature::AcceptTapped{}); });
    layout->addWidget(inset(accept_));
    decline_ = new BarTextButton(QStringLiteral("Decline"), TessFont::caption(), TessColors::onSurfaceVar(),
                                   [this] { store_.send(Feature::Dismiss{}); });
    layout->addWidget(decline_, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    subscriptions_.push_back(store_.observe([](const State& s) { return std::make_pair(s.isAccepting, s.errorMessage); },
                                            [this](const auto&) { render(); }));
}

AcceptInviteView::~AcceptInviteView() = default;

void AcceptInviteView::render() {
    const State* state = store_.current();
    if (!state) return;
    errorRow_->setVisible(state->errorMessage.has_value());
    error_->setText(state->errorMessage ? QString::fromStdString(*state->errorMessage) : QString());
    accept_->setBusy(state->isAccepting);
    accept_->setEnabled(!state->isAccepting);
}

void AcceptInviteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess

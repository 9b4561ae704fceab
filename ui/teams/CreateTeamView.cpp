#include "ui/teams/CreateTeamView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/design/AccessibleControls.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"
#include "ui/teams/ErrorAlert.h"
#include "ui/teams/ListActionButton.h"
#include "ui/teams/ListSection.h"
#include "ui/teams/ListTextField.h"
#include "ui/teams/SectionList.h"

namespace tess {
namespace {

using Feature = CreateTeamFeature;
using State = Feature::State;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QWidget* paddedRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(ListSection::kSidePadding, 0, ListSection::kSidePadding, 0);
    return row;
}

}  // namespace

CreateTeamView::CreateTeamView(FeatureStore store, QWidget* parent) : QWidget(parent), store_(std::move(store)) {
    setWindowTitle(QStringLiteral("Create Team"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new SectionList;
    section_ = new ListSection(QStringLiteral("New Team"));

    name_ = new ListTextField(QStringLiteral("Team name"), TextBinding{QString(), [this](const QString& text) {
                                                                     store_.send(Feature::Binding::set(
                                                                         &State::name, text.toStdString()));
                                                                 }},
                              TessFont::body(), TessColors::onSurface());
    QWidget* nameRow = paddedRow();
    nameRow->layout()->addWidget(name_);
    section_->addRow(nameRow);

    slug_ = new ListTextField(QStringLiteral("auto-generated"), TextBinding{QString(), [this](const QString& text) {
                                                                          store_.send(Feature::Binding::set(
                                                                              &State::slug, text.toStdString()));
                                                                      }},
                              TessFont::codeSmall(), TessColors::primary(), Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    slug_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Named by its label, which is read with it rather than apart; the placeholder says it is filled in.
    slug_->setLabel(QStringLiteral("Slug"));
    QWidget* slugRow = paddedRow();
    auto* slugLayout = static_cast<QHBoxLayout*>(slugRow->layout());
    TextLabel* slugLabel = TextLabel::unwrapped(QStringLiteral("Slug"), TessFont::body(), TessColors::onSurfaceVar());
    AccessibleControls::setDecorative(*slugLabel);
    slugLayout->addWidget(slugLabel);
    slugLayout->addWidget(slug_, 1);
    section_->addRow(slugRow);

    create_ = new ListActionButton(QStringLiteral("Create Team"), [this] { store_.send(Feature::CreateTapped{}); });
    // Return in either field taps the button, so its disabled and busy rules hold for the keyboard too.
    name_->setOnSubmit([this] { create_->tap(); });
    slug_->setOnSubmit([this] { create_->tap(); });
    section_->addRow(create_);
    list->addSection(section_);
    layout->addWidget(list);

    alert_ = new ErrorAlert(this, [this] {
        store_.send(Feature::Binding::set(&State::errorMessage, std::optional<std::string>()));
    });

    subscriptions_.push_back(
        store_.observe([](const State& s) { return std::make_tuple(s.name, s.slug, s.isCreating); },
                       [this](const auto&) { render(); }));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.errorMessage; },
                                            [this](const std::optional<std::string>& message) { alert_->show(message); }));
}

CreateTeamView::~CreateTeamView() = default;

void CreateTeamView::render() {
    const State* state = store_.current();
    if (!state) return;
    name_->setText(qs(state->name));
    slug_->setText(qs(state->slug));
    create_->setBusy(state->isCreating);
    // The name as typed decides, whatever the slug holds.
    create_->setEnabled(!state->name.empty() && !state->isCreating);
}

void CreateTeamView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess

#include "ui/settings/SettingsView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/foundation/NumberText.h"
#include "core/foundation/SafeMath.h"
#include "core/foundation/TextRules.h"
#include "ui/design/Announcer.h"
#include "ui/design/ScrollPage.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessPill.h"
#include "ui/design/ToggleSwitch.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

using Feature = SettingsFeature;
using State = Feature::State;

constexpr int kRowPadding = 16;
constexpr int kRowHeight = 44;
constexpr qreal kGroupRadius = 10;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A section's rows on one rounded group in the row colour, parted by hairlines.
class Group : public QWidget {
public:
    Group() {
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(0);
    }
    void add(QWidget* row) { layout_->addWidget(row); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kGroupRadius, kGroupRadius);
        painter.fillPath(path, TessColors::surfaceVariant().resolve(this));
        QColor line = TessColors::inputBorder().resolve(this);
        bool first = true;
        for (int i = 0; i < layout_->count(); ++i) {
            QWidget* row = layout_->itemAt(i)->widget();
            if (row == nullptr || row->isHidden()) continue;
            if (!first) painter.fillRect(QRectF(kRowPadding, row->y(), width() - kRowPadding, 0.5), line);
            first = false;
        }
    }

private:
    QVBoxLayout* layout_;
};

QHBoxLayout* rowLayout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kRowPadding, 10, kRowPadding, 10);
    layout->setSpacing(8);
    row->setMinimumHeight(kRowHeight);
    return layout;
}

QFont rowFont() { return systemFont(SystemTextStyle::body); }

// Label, space, value: not tappable. A value too long for the row wraps rather than widening it.
QWidget* infoRow(const QString& label, QWidget* value, QWidget* row = nullptr) {
    if (row == nullptr) row = new QWidget;
    auto* layout = rowLayout(row);
    layout->addWidget(TextLabel::unwrapped(label, rowFont(), TessColors::onSurfaceVar()));
    layout->addStretch(1);
    layout->addWidget(value, 0, Qt::AlignVCenter);
    return row;
}

// Title, space, a trailing symbol in the caption style.
TapTarget* actionRow(const QString& title, TessColor color, const QString& symbol, std::function<void()> action) {
    auto* row = new TapTarget(std::move(action));
    auto* layout = rowLayout(row);
    layout->addWidget(TextLabel::unwrapped(title, rowFont(), color));
    layout->addStretch(1);
    layout->addWidget(new SymbolView(symbol, systemFont(SystemTextStyle::caption), TessColors::onSurfaceDim()));
    row->setAccessibleName(title);
    return row;
}

// A value at the row's trailing end, over as many lines as the row's width asks for.
TextLabel* value(const QFont& font, TessColor color) {
    return new TextLabel(QString(), font, color, Qt::AlignRight | Qt::AlignVCenter);
}

// The 6-point dot of an active plan.
class Dot : public QWidget {
public:
    Dot() { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TessColors::success().resolve(this));
        painter.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

SettingsView::SettingsView(FeatureStore store, std::shared_ptr<Pasteboard> pasteboard, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), pasteboard_(std::move(pasteboard)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new ScreenBar(QStringLiteral("Settings"));
    layout->addWidget(bar_);
    auto* scroll = new ScrollPage;
    scroll->setPage(buildList());
    layout->addWidget(scroll, 1);

    subscriptions_.push_back(
        store_.observe([](const State& s) { return s; }, [this](const State& s) { render(s); }));
    store_.send(Feature::OnAppear{});
}

void SettingsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

SettingsView::~SettingsView() = default;

QWidget* SettingsView::buildList() {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(6);
    const auto section = [column](const QString& header) {
        if (!header.isEmpty()) {
            column->addSpacing(14);
            auto* title = TextLabel::unwrapped(header, systemFont(SystemTextStyle::footnote), TessColors::onSurfaceVar());
            title->setContentsMargins(kRowPadding, 0, 0, 0);
            column->addWidget(title);
        } else {
            column->addSpacing(20);
        }
        auto* group = new Group;
        column->addWidget(group);
        return group;
    };
    const auto send = [this](Feature::Action action) { return [this, action] { store_.send(action); }; };

    Group* account = section(QStringLiteral("Account"));
    rows_.username = value(TessFont::code(), TessColors::onSurface());
    account->add(infoRow(QStringLiteral("Username"), rows_.username));
    rows_.apiKey = new TapTarget([this] { copyAPIKey(); });
    rows_.apiKeyValue = value(TessFont::codeSmall(), TessColors::primary());
    account->add(infoRow(QStringLiteral("API Key"), rows_.apiKeyValue, rows_.apiKey));

    Group* credits = section(QStringLiteral("Credits"));
    auto* balanceRow = new QWidget;
    auto* balanceColumn = new QVBoxLayout(balanceRow);
    balanceColumn->setContentsMargins(0, 0, 0, 6);
    balanceColumn->setSpacing(4);
    rows_.balance = new TessPill(QStringLiteral("Credits"), QString(), TessColors::primary());
    balanceColumn->addWidget(infoRow(QStringLiteral("Balance"), rows_.balance));
    rows_.breakdown = value(systemFont(SystemTextStyle::caption2), TessColors::onSurfaceDim());
    // The label draws to its own edges, so the row's inset comes from the layout.
    auto* breakdownRow = new QHBoxLayout;
    breakdownRow->setContentsMargins(0, 0, kRowPadding, 0);
    breakdownRow->addWidget(rows_.breakdown);
    balanceColumn->addLayout(breakdownRow);
    credits->add(balanceRow);
    rows_.buyCredits = actionRow(QStringLiteral("Buy Credits"), TessColors::onSurface(), QStringLiteral("chevron.right"),
                                 send(Feature::BuyCredits{}));
    credits->add(rows_.buyCredits);

    Group* plan = section(QStringLiteral("Plan"));
    auto* planValue = new QWidget;
    auto* planLayout = new QHBoxLayout(planValue);
    planLayout->setContentsMargins(0, 0, 0, 0);
    planLayout->setSpacing(6);
    rows_.plan = value(TessFont::code(), TessColors::onSurface());
    rows_.activeDot = new Dot;
    planLayout->addWidget(rows_.plan);
    planLayout->addWidget(rows_.activeDot);
    plan->add(infoRow(QStringLiteral("Plan"), planValue));
    rows_.renewsValue = value(TessFont::codeSmall(), TessColors::onSurfaceDim());
    rows_.renews = infoRow(QStringLiteral("Renews"), rows_.renewsValue);
    plan->add(rows_.renews);
    rows_.manageSubscription = actionRow(QStringLiteral("Manage Subscription"), TessColors::onSurface(),
                                         QStringLiteral("chevron.right"), send(Feature::ManageSubscription{}));
    plan->add(rows_.manageSubscription);
    rows_.upgrade = actionRow(QStringLiteral("Upgrade to Pro or Unlimited"), TessColors::primary(),
                              QStringLiteral("chevron.right"), send(Feature::BuyCredits{}));
    plan->add(rows_.upgrade);

    Group* team = section(QStringLiteral("Team"));
    rows_.teamValue = value(TessFont::code(), TessColors::onSurface());
    rows_.team = infoRow(QStringLiteral("Team"), rows_.teamValue);
    team->add(rows_.team);
    rows_.roleValue = value(TessFont::codeSmall(), TessColors::primary());
    rows_.role = infoRow(QStringLiteral("Role"), rows_.roleValue);
    team->add(rows_.role);
    rows_.manageTeam = actionRow(QStringLiteral("Manage Team"), TessColors::onSurface(), QStringLiteral("chevron.right"),
                                 send(Feature::ViewTeamTapped{}));
    team->add(rows_.manageTeam);
    rows_.createTeam = actionRow(QStringLiteral("Create a Team"), TessColors::primary(), QStringLiteral("chevron.right"),
                                 send(Feature::CreateTeamTapped{}));
    team->add(rows_.createTeam);

    Group* security = section(QStringLiteral("Security"));
    rows_.appLock = new ToggleSwitch(QStringLiteral("Face ID / Touch ID Lock"), rowFont(), TessColors::onSurface(),
                                     TessColors::primary(),
                                     [this](bool on) { store_.send(Feature::AppLockToggled{on}); });
    auto* lockRow = new QWidget;
    rowLayout(lockRow)->addWidget(rows_.appLock);
    security->add(lockRow);
    rows_.appLockNotSaved = new TessErrorBanner(
        QString::fromUtf8(kAppLockNotSavedMessage.data(), static_cast<qsizetype>(kAppLockNotSavedMessage.size())));
    rows_.appLockNotSaved->hide();
    column->addWidget(rows_.appLockNotSaved);

    Group* about = section(QStringLiteral("About"));
    rows_.history = actionRow(QStringLiteral("Note History"), TessColors::onSurface(),
                              QStringLiteral("clock.arrow.circlepath"), send(Feature::HistoryTapped{}));
    about->add(rows_.history);
    rows_.help = actionRow(QStringLiteral("Help Guide"), TessColors::onSurface(), QStringLiteral("questionmark.circle"),
                           send(Feature::HelpTapped{}));
    about->add(rows_.help);

    Group* leave = section(QString());
    rows_.signOut = new TapTarget([this] { store_.send(Feature::LogoutConfirmed{}); });
    rows_.signOut->setAccessibleName(QStringLiteral("Sign Out"));
    rowLayout(rows_.signOut)
        ->addWidget(new TextLabel(QStringLiteral("Sign Out"), rowFont(), TessColors::error(), Qt::AlignHCenter));
    leave->add(rows_.signOut);
    column->addStretch(1);
    return list;
}

void SettingsView::render(const State& s) {
    rows_.username->setText(qs(s.username));
    rows_.apiKey->setVisible(s.apiKey.has_value());
    if (s.apiKey) rows_.apiKeyValue->setText(qs(prefixCharacters(*s.apiKey, kKeyPrefixLength)) + u'…');

    rows_.balance->setValue(qs(formatInteger(saturatingAdd(s.credits, s.freeCredits))));
    rows_.breakdown->setVisible(s.freeCredits > 0);
    rows_.breakdown->setText(qs(formatInteger(s.credits) + " purchased + " + formatInteger(s.freeCredits) + " free/wk"));

    const bool active = s.subscription.isActive();
    rows_.plan->setText(qs(std::string(displayName(s.subscription.tier))));
    rows_.plan->setColor(active ? TessColors::primary() : TessColors::onSurface());
    rows_.activeDot->setVisible(active);
    const bool renewing = active && s.subscription.renewsAt.has_value();
    rows_.renews->setVisible(renewing);
    rows_.manageSubscription->setVisible(renewing);
    rows_.upgrade->setVisible(!renewing);
    if (renewing) rows_.renewsValue->setText(qs(prefixCharacters(*s.subscription.renewsAt, kRenewalDateLength)));

    const bool inTeam = s.teamName.has_value() && s.teamRole.has_value();
    // A team made from "Create a Team" replaces that row, which its window's focus comes back to
    // once the sheet closes: it goes to the row in its place.
    const bool createHeldFocus = inTeam && window()->focusWidget() == rows_.createTeam;
    rows_.team->setVisible(inTeam);
    rows_.role->setVisible(inTeam);
    rows_.manageTeam->setVisible(inTeam);
    rows_.createTeam->setVisible(!inTeam);
    if (createHeldFocus) rows_.manageTeam->setFocus(Qt::OtherFocusReason);
    if (inTeam) {
        rows_.teamValue->setText(qs(*s.teamName));
        rows_.roleValue->setText(qs(std::string(displayName(*s.teamRole))));
    }
    rows_.appLock->setOn(s.appLockOn);
    rows_.appLockNotSaved->setVisible(s.appLockNotSaved);
}

void SettingsView::copyAPIKey() {
    if (const State* s = store_.current(); s != nullptr && s->apiKey) {
        pasteboard_->copyText(*s->apiKey, Pasteboard::Options{kKeyCopyLifetime, true});
        Announcer::say(*this, QStringLiteral("API key copied"));
    }
    store_.send(Feature::CopyAPIKey{});
}

}  // namespace tess

#include "ui/app/MainTabView.h"

#include <QPainter>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/app/ShareURLItem.h"
#include "ui/app/ChatTabView.h"
#include "ui/app/DashboardView.h"
#include "ui/app/HelpGuideView.h"
#include "ui/app/RevealSheetContent.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/TabBar.h"
#include "ui/app/UnopenedLinkAlert.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/FirstFocus.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/notes/NoteHistoryView.h"
#include "ui/notes/NoteRevealView.h"
#include "ui/payments/PaymentsView.h"
#include "ui/platform/ShareDialog.h"
#include "ui/settings/SettingsView.h"
#include "ui/streams/StreamsTabView.h"
#include "ui/teams/AcceptInviteView.h"
#include "ui/teams/CreateTeamView.h"
#include "ui/teams/TeamManageView.h"
#include "ui/vault/VaultTabView.h"

namespace tess {
namespace {

using Feature = MainTabFeature;
using Binding = Feature::Binding;

const std::vector<TabBar::Item>& tabItems() {
    static const std::vector<TabBar::Item> items = {
        {QStringLiteral("Notes"), QStringLiteral("house")},
        {QStringLiteral("Chat"), QStringLiteral("bubble.left.and.bubble.right")},
        {QStringLiteral("Streams"), QStringLiteral("sensor.tag.radiowaves.forward")},
        {QStringLiteral("Vault"), QStringLiteral("shield")},
        {QStringLiteral("Settings"), QStringLiteral("gearshape")},
    };
    return items;
}

}  // namespace

MainTabView::MainTabView(FeatureStore store, ShellContext context, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), context_(std::move(context)) {
    setObjectName(QStringLiteral("mainTabView"));
    InterfaceStyleSource::forceStyle(this, InterfaceStyle::dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pages_ = buildPages();
    layout->addWidget(pages_, 1);
    tabBar_ = new TabBar(tabItems(), TessColors::primary(), [this](int index) {
        send(Binding::set(&State::selectedTab, static_cast<Tab>(index)));
    });
    layout->addWidget(tabBar_);
    // The links the main tab opens hold no secret.
    unopenedLink_ = new UnopenedLinkAlert(this, context_.services.pasteboard, Pasteboard::Options{},
                                          [this] { send(Feature::LinkOpening{LinkOpeningFeature::Dismiss{}}); });
    observe();
}

MainTabView::~MainTabView() {
    // Nothing a closing sheet reports may reach this screen any more.
    subscriptions_.clear();
    closeShare();
    for (Presented& presented : sheets_) {
        if (presented.dialog) presented.dialog->disconnect(this);
        delete presented.dialog.data();
    }
}

QStackedWidget* MainTabView::buildPages() {
    auto* pages = new QStackedWidget;
    const PlatformServices& services = context_.services;
    dashboard_ = new DashboardView(store_.scope(&State::dashboard, &Feature::Dashboard::action),
                                   context_.dependencies, context_.executor, services);
    dashboard_->setOnNewStream([this] { newStream(); });
    chat_ = new ChatTabView([this](const std::string& token) { send(Feature::OpenStreamDeepLink{token}); },
                            [this] { send(Feature::StreamsTab{StreamsTabFeature::CreateTapped{}}); });
    streams_ = new StreamsTabView(store_.scope(&State::streamsTab, &Feature::StreamsTab::action), services);
    vault_ = new VaultTabView(store_.scope(&State::vault, &Feature::Vault::action), services.pasteboard,
                              context_.documentPicker);
    settings_ = new SettingsView(store_.scope(&State::settings, &Feature::Settings::action), services.pasteboard);
    // In the order of the tabs.
    for (QWidget* page : std::initializer_list<QWidget*>{dashboard_, chat_, streams_, vault_, settings_}) {
        pages->addWidget(page);
    }
    return pages;
}

MainTabView::Tab MainTabView::currentTab() const { return static_cast<Tab>(pages_->currentIndex()); }

QWidget* MainTabView::page(Tab tab) const { return pages_->widget(static_cast<int>(tab)); }

void MainTabView::observe() {
    auto& subs = subscriptions_;
    subs.push_back(store_.observe([](const State& s) { return s.selectedTab; }, [this](Tab tab) { showTab(tab); }));
    // The sheets in the order they hang off the screen, so ones shown together stack in that order.
    subs.push_back(store_.observe([](const State& s) { return s.shareURL; },
                                  [this](const std::optional<std::string>& url) { showShare(url); }));
    subs.push_back(store_.observe([](const State& s) { return s.deepLinkToken; },
                                  [this](const std::optional<std::string>& token) { showReveal(token); }));
    const auto sheet = [this, &subs](Sheet which, bool (*shown)(const State&)) {
        subs.push_back(store_.observe(shown, [this, which](bool on) { showSheet(which, on); }));
    };
    sheet(Sheet::compose, [](const State& s) { return s.showingCompose; });
    sheet(Sheet::payments, [](const State& s) { return s.showingPayments; });
    sheet(Sheet::teamManage, [](const State& s) { return s.teamManage.has_value(); });
    sheet(Sheet::createTeam, [](const State& s) { return s.createTeam.has_value(); });
    sheet(Sheet::history, [](const State& s) { return s.showingHistory; });
    sheet(Sheet::help, [](const State& s) { return s.showingHelp; });
    sheet(Sheet::acceptInvite, [](const State& s) { return s.acceptInvite.has_value(); });
    subs.push_back(store_.observe([](const State& s) { return s.linkOpening.unopened; },
                                  [this](const std::optional<std::string>& link) { unopenedLink_->show(link); }));
}

void MainTabView::showTab(Tab tab) {
    const int index = static_cast<int>(tab);
    const bool changed = pages_->currentIndex() != index;
    pages_->setCurrentIndex(index);
    tabBar_->setSelected(index);
    if (changed && isVisible()) {
        if (tab == Tab::notes) dashboard_->appear();
        // A page with a field starts there; any other leaves the focus where it was.
        FirstFocus::give(*pages_->currentWidget(), FirstFocus::Fallback::none);
    }
}

void MainTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && currentTab() == Tab::notes) dashboard_->appear();
}

void MainTabView::newStream() {
    send(Binding::set(&State::selectedTab, Tab::streams));
    send(Feature::StreamsTab{StreamsTabFeature::CreateTapped{}});
}

// The share dialog: opened for the item's link; another link replaces it; however it closes,
// the link is dismissed, unless the main tab cleared or replaced it first.
void MainTabView::showShare(const std::optional<std::string>& shareURL) {
    if (!shareURL) {
        closeShare();
        return;
    }
    const ShareURLItem item(*shareURL);
    if (share_.dialog && share_.id == item.id()) return;
    closeShare();
    auto* dialog = new ShareDialog({item.url}, context_.services.pasteboard, context_.services.urlOpener, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    share_ = Sharing{dialog, item.id()};
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (share_.dialog != dialog) return;
        share_ = Sharing{};
        send(Feature::DismissShareSheet{});
    });
    dialog->open();
}

void MainTabView::closeShare() {
    if (!share_.dialog) return;
    ShareDialog* closing = share_.dialog.data();
    share_ = Sharing{};
    closing->disconnect(this);
    closing->reject();
}

void MainTabView::showReveal(const std::optional<std::string>& token) {
    // A new token is a new presentation with a store of its own.
    if (token && sheet(Sheet::reveal) && *token != revealToken_) closeSheet(Sheet::reveal);
    if (token) revealToken_ = *token;
    showSheet(Sheet::reveal, token.has_value());
}

void MainTabView::showSheet(Sheet which, bool shown) {
    if (!shown) {
        closeSheet(which);
    } else if (!sheet(which)) {
        openSheet(which);
    }
}

void MainTabView::closeSheet(Sheet which) {
    Presented& presented = sheets_[index(which)];
    SheetDialog* closing = presented.dialog.data();
    presented = Presented{};
    if (closing) closing->closeSilently();
}

void MainTabView::openSheet(Sheet which) {
    const PlatformServices& services = context_.services;
    switch (which) {
        case Sheet::reveal: {
            auto* content = new RevealSheetContent(revealToken_, context_.dependencies, context_.executor,
                                                   services.pasteboard);
            present(which, content, content->view()->navigationBar(), QStringLiteral("Done"), Feature::DismissDeepLink{},
                    Feature::DismissDeepLink{});
            break;
        }
        case Sheet::compose:
            present(which, new NoteComposeView(store_.scope(&State::noteCompose, &Feature::NoteCompose::action), services),
                    nullptr, QStringLiteral("Cancel"), Feature::NoteCompose{NoteComposeFeature::Dismiss{}},
                    Binding::set(&State::showingCompose, false));
            break;
        case Sheet::payments: {
            auto* content = new PaymentsView(store_.scope(&State::payments, &Feature::Payments::action));
            // The sheet and its bar name the step the purchase is at.
            content->setWindowTitle(content->navigationTitle());
            connect(content, &PaymentsView::navigationTitleChanged, content, &QWidget::setWindowTitle);
            present(which, content, nullptr, QStringLiteral("Close"), Feature::Payments{PaymentsFeature::Dismiss{}},
                    Binding::set(&State::showingPayments, false));
            break;
        }
        case Sheet::teamManage:
            present(which, new TeamManageView(store_.scope(&State::teamManage, &Feature::TeamManage::action)), nullptr,
                    QStringLiteral("Done"), Feature::DismissTeamManage{}, Feature::DismissTeamManage{});
            break;
        case Sheet::createTeam:
            present(which, new CreateTeamView(store_.scope(&State::createTeam, &Feature::CreateTeam::action)), nullptr,
                    QStringLiteral("Cancel"), Feature::DismissCreateTeam{}, Feature::DismissCreateTeam{});
            break;
        case Sheet::history: {
            auto* content = new NoteHistoryView(store_.scope(&State::noteHistory, &Feature::NoteHistory::action));
            present(which, content, content->navigationBar(), QStringLiteral("Done"), Feature::DismissHistory{},
                    Binding::set(&State::showingHistory, false));
            break;
        }
        case Sheet::help: {
            auto* content = new HelpGuideView;
            content->setWindowTitle(HelpGuideView::navigationTitle());
            present(which, content, nullptr, QStringLiteral("Done"), Feature::DismissHelp{},
                    Binding::set(&State::showingHelp, false));
            break;
        }
        case Sheet::acceptInvite:
            present(which, new AcceptInviteView(store_.scope(&State::acceptInvite, &Feature::AcceptInvite::action)),
                    nullptr, QStringLiteral("Decline"), Feature::DismissAcceptInvite{}, Feature::DismissAcceptInvite{});
            break;
    }
}

void MainTabView::present(Sheet which, QWidget* content, ScreenBar* ownBar, const QString& button, Action onButton,
                          Action onSwipe) {
    Presented& presented = sheets_[index(which)];
    auto tapped = [this, action = std::move(onButton)] { send(action); };
    std::optional<SheetDialog::Button> sheetButton;
    BarTextButton* barButton = nullptr;
    if (ownBar) {
        barButton = new BarTextButton(button, systemFont(SystemTextStyle::body), TessColors::onSurfaceVar(), tapped);
        ownBar->setLeading(barButton);
    } else {
        sheetButton = SheetDialog::Button{button, tapped};
    }
    auto* dialog = new SheetDialog(content, std::move(sheetButton), [this, action = std::move(onSwipe)] { send(action); },
                                   this);
    presented = Presented{dialog, ownBar ? barButton : dialog->button()};
    // Escape means Cancel where the sheet has one; a Done or Close sheet is swiped away instead.
    if (button == QStringLiteral("Cancel")) SheetWindow::escapeTaps(*dialog, *presented.button);
    dialog->present();
}

void MainTabView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess

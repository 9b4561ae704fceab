#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/app/MainTabFeature.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/ShellContext.h"
#include "ui/design/BarTextButton.h"
#include "ui/platform/ShareDialog.h"

class QStackedWidget;

namespace tess {

class ChatTabView;
class DashboardView;
class ScreenBar;
class SettingsView;
class StreamsTabView;
class TabBar;
class UnopenedLinkAlert;
class VaultTabView;

// The signed-in screen, always in the dark look: the five pages over a tab bar bound both ways to
// the selected tab, and every sheet the main tab asks for. Each sheet is one dialog per
// presentation, stacked in opening order; its bar button sends the main tab's action for it, and
// closing it any other way (Escape, the window's close control) counts as swiping it away. A sheet
// whose state the main tab cleared closes without a word. The screen resets nothing itself.
class MainTabView : public QWidget {
    Q_OBJECT
public:
    using FeatureStore = ScopedStore<MainTabFeature::State, MainTabFeature::Action>;
    using Tab = MainTabFeature::State::Tab;

    // The sheets with a bar, in the order they hang off the screen; the share dialog comes first.
    enum class Sheet { reveal, compose, payments, teamManage, createTeam, history, help, acceptInvite };
    static constexpr std::size_t kSheetCount = 8;

    MainTabView(FeatureStore store, ShellContext context, QWidget* parent = nullptr);
    ~MainTabView() override;

    // The parts a test drives or looks at; null when not shown.
    TabBar* tabBar() const { return tabBar_; }
    Tab currentTab() const;
    QWidget* page(Tab tab) const;
    DashboardView* dashboard() const { return dashboard_; }
    ChatTabView* chatTab() const { return chat_; }
    StreamsTabView* streamsTab() const { return streams_; }
    VaultTabView* vaultTab() const { return vault_; }
    SettingsView* settings() const { return settings_; }
    ShareDialog* shareDialog() const { return share_.dialog; }
    UnopenedLinkAlert* unopenedLinkAlert() const { return unopenedLink_; }
    SheetDialog* sheet(Sheet which) const { return sheets_[index(which)].dialog; }
    BarTextButton* sheetButton(Sheet which) const { return sheets_[index(which)].button; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    using State = MainTabFeature::State;
    using Action = MainTabFeature::Action;

    struct Presented {
        QPointer<SheetDialog> dialog;
        QPointer<BarTextButton> button;
    };
    struct Sharing {
        QPointer<ShareDialog> dialog;
        std::string id;
    };

    static std::size_t index(Sheet which) { return static_cast<std::size_t>(which); }

    QStackedWidget* buildPages();
    void observe();
    void showTab(Tab tab);
    void newStream();

    void showShare(const std::optional<std::string>& shareURL);
    void closeShare();

    void showReveal(const std::optional<std::string>& token);
    void showSheet(Sheet which, bool shown);
    void openSheet(Sheet which);
    void closeSheet(Sheet which);
    // Presents `content` with its one bar button: in the content's own bar when it has one, else
    // in the sheet's.
    void present(Sheet which, QWidget* content, ScreenBar* ownBar, const QString& button, Action onButton,
                 Action onSwipe);

    void send(Action action) const { store_.send(std::move(action)); }

    FeatureStore store_;
    ShellContext context_;

    QStackedWidget* pages_ = nullptr;
    TabBar* tabBar_ = nullptr;
    DashboardView* dashboard_ = nullptr;
    ChatTabView* chat_ = nullptr;
    StreamsTabView* streams_ = nullptr;
    VaultTabView* vault_ = nullptr;
    SettingsView* settings_ = nullptr;

    Sharing share_;
    UnopenedLinkAlert* unopenedLink_ = nullptr;
    std::array<Presented, kSheetCount> sheets_;
    std::string revealToken_;

    // Last, so they are dropped before the widgets they write to.
    std::vector<Subscription> subscriptions_;
};

}  // namespace tess

// The keys of the forms. Return in every single-line field of every form: what it runs. The last
// field of a form runs the form's main action, as its button would (so never while the button
// refuses); the others run nothing. A choice menu opened from the keyboard starts at the current choice.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/auth/LoginFeature.h"
#include "core/auth/RegisterFeature.h"
#include "core/notes/NoteComposeFeature.h"
#include "core/store/ManualExecutor.h"
#include "core/store/ScopedStore.h"
#include "core/store/Store.h"
#include "core/streams/StreamCreateFeature.h"
#include "core/teams/CreateTeamFeature.h"
#include "core/teams/TeamFeature.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/app/ChatTabView.h"
#include "ui/auth/LoginView.h"
#include "ui/auth/RegisterView.h"
#include "ui/design/MenuFaceButton.h"
#include "ui/design/TessTextField.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/streams/StreamCreateView.h"
#include "ui/teams/CreateTeamView.h"
#include "ui/teams/ListTextField.h"
#include "ui/teams/TeamManageView.h"

namespace tess {
namespace {
namespace form_keys_test {

// A form's screen over a store that keeps every action and drops every effect: what a key runs is
// the action it sends, and nothing reaches a service.
template <class Feature, class View>
struct KeptForm {
    using State = typename Feature::State;
    using Action = typename Feature::Action;

    template <class MakeView>
    KeptForm(State initial, MakeView makeView)
        : store(std::move(initial),
                [sent = sent](State& state, const Action& action, const Dependencies& deps) {
                    sent->push_back(action);
                    (void)Feature::reduce(state, action, deps);
                    return Effect<Action>::none();
                },
                Dependencies::test(), std::make_shared<ManualExecutor>()),
          view(makeView(ScopedStore<State, Action>(store))) {
        view->resize(390, 760);
        testing::showScreen(*view);
    }
    ~KeptForm() {
        view.reset();
        QApplication::processEvents();
    }

    template <class A>
    int count() const {
        int n = 0;
        for (const Action& action : *sent) n += std::holds_alternative<A>(action) ? 1 : 0;
        return n;
    }
    // Everything sent but the fields' own writes and the screen's appearance.
    template <class... Quiet>
    int loud() const {
        int n = 0;
        for (const Action& action : *sent) {
            n += (std::holds_alternative<typename Feature::Binding>(action) || ... || std::holds_alternative<Quiet>(action)) ? 0 : 1;
        }
        return n;
    }

    std::shared_ptr<std::vector<Action>> sent = std::make_shared<std::vector<Action>>();
    Store<State, Action> store;
    std::unique_ptr<View> view;
};

// One field of a form on screen: how often the form's main action ran, and how often anything else did.
struct FormField {
    std::shared_ptr<void> keep;
    QLineEdit* field = nullptr;
    std::function<int()> mainRuns;
    std::function<int()> otherRuns;
};

template <class Main, class Form, class... Quiet>
FormField fieldOf(std::shared_ptr<Form> form, QLineEdit* field) {
    FormField result{form, field, [form] { return form->template count<Main>(); },
                     [form] { return form->template loud<Quiet...>() - form->template count<Main>(); }};
    return result;
}

using Login = KeptForm<LoginFeature, LoginView>;
using Register = KeptForm<RegisterFeature, RegisterView>;
using Compose = KeptForm<NoteComposeFeature, NoteComposeView>;
using NewStream = KeptForm<StreamCreateFeature, StreamCreateView>;
using NewTeam = KeptForm<CreateTeamFeature, CreateTeamView>;
using ManageTeam = KeptForm<TeamFeature, TeamManageView>;

FormField signIn(QLineEdit* (*which)(const LoginView&)) {
    LoginFeature::State state;
    state.username = "ada";
    state.password = "pw";
    auto form = std::make_shared<Login>(state, [](auto store) { return std::make_unique<LoginView>(store); });
    return fieldOf<LoginFeature::LoginTapped, Login, LoginFeature::OnAppear>(form, which(*form->view));
}

FormField registration(QLineEdit* (*which)(const RegisterView&)) {
    RegisterFeature::State state;
    state.username = "ada";
    state.email = "ada@example.com";
    auto form = std::make_shared<Register>(state, [](auto store) {
        return std::make_unique<RegisterView>(store, std::make_shared<testing::RecordingPasteboard>());
    });
    return fieldOf<RegisterFeature::RegisterTapped, Register>(form, which(*form->view));
}

FormField composer(QLineEdit* (*which)(const NoteComposeView&), bool creating) {
    NoteComposeFeature::State state;
    state.content = "secret";
    state.password = "pw";
    state.isLoading = creating;
    auto form = std::make_shared<Compose>(state, [](auto store) {
        return std::make_unique<NoteComposeView>(store, PlatformServices{});
    });
    return fieldOf<NoteComposeFeature::CreateTapped, Compose>(form, which(*form->view));
}

FormField newStream() {
    auto form = std::make_shared<NewStream>(StreamCreateFeature::State{}, [](auto store) {
        return std::make_unique<StreamCreateView>(store, std::make_shared<testing::RecordingPasteboard>());
    });
    return fieldOf<StreamCreateFeature::CreateTapped, NewStream>(form, form->view->titleField()->editor());
}

FormField createTeam(QLineEdit* (*which)(const CreateTeamView&), std::string name) {
    CreateTeamFeature::State state;
    state.name = std::move(name);
    state.slug = "ops";
    auto form = std::make_shared<NewTeam>(state, [](auto store) { return std::make_unique<CreateTeamView>(store); });
    return fieldOf<CreateTeamFeature::CreateTapped, NewTeam>(form, which(*form->view));
}

FormField manageTeam(bool inviting) {
    auto form = std::make_shared<ManageTeam>(TeamFeature::State(7, "Ops", TeamRole::owner),
                                             [](auto store) { return std::make_unique<TeamManageView>(store); });
    // Loaded, with an address typed.
    form->store.send(TeamFeature::MembersResponse{Result<TeamMembersResponse, TessAPIError>::success({})});
    form->store.send(TeamFeature::Binding::set(&TeamFeature::State::inviteEmail, std::string("bo@example.com")));
    if (inviting) form->store.send(TeamFeature::Binding::set(&TeamFeature::State::isInviting, true));
    QApplication::processEvents();
    return fieldOf<TeamFeature::InviteTapped, ManageTeam, TeamFeature::OnAppear, TeamFeature::MembersResponse>(
        form, form->view->emailField()->editor());
}

// The chat tab's join and the stream screen's message bar report through callbacks.
struct Callbacks {
    int main = 0;
    int other = 0;
};

FormField chatJoin() {
    auto counts = std::make_shared<Callbacks>();
    auto view = std::make_shared<ChatTabView>([counts](const std::string&) { ++counts->main; }, [counts] { ++counts->other; });
    view->resize(390, 760);
    testing::showScreen(*view);
    QTest::keyClicks(view->field()->editor(), QString(64, QLatin1Char('a')));
    return {std::make_shared<std::pair<decltype(view), decltype(counts)>>(view, counts), view->field()->editor(),
            [counts] { return counts->main; }, [counts] { return counts->other; }};
}

FormField messageBar() {
    auto counts = std::make_shared<Callbacks>();
    auto bar = std::make_shared<StreamComposeBar>([](const QString&) {}, [counts] { ++counts->main; });
    bar->resize(390, 60);
    testing::showScreen(*bar);
    QTest::keyClicks(bar->field(), QStringLiteral("hello"));
    return {std::make_shared<std::pair<decltype(bar), decltype(counts)>>(bar, counts), bar->field(),
            [counts] { return counts->main; }, [counts] { return counts->other; }};
}

TEST(FormKeys, TheLastSingleLineFieldRunsTheMainActionWhereItIsEnabled) {
    const struct {
        const char* form;
        const char* field;
        std::function<FormField()> open;
        int mainRuns;  // after one Return
    } table[] = {
        {"sign-in", "Username", [] { return signIn([](const LoginView& v) { return v.usernameField()->editor(); }); }, 0},
        {"sign-in", "Password", [] { return signIn([](const LoginView& v) { return v.passwordField()->editor(); }); }, 1},
        {"registration", "Username",
         [] { return registration([](const RegisterView& v) { return v.usernameField()->editor(); }); }, 0},
        {"registration", "Email",
         [] { return registration([](const RegisterView& v) { return v.emailField()->editor(); }); }, 1},
        {"chat join", "Stream URL or token", chatJoin, 1},
        {"New Stream", "Title", newStream, 1},
        {"stream screen", "message", messageBar, 1},
        {"composer", "Title",
         [] { return composer([](const NoteComposeView& v) { return v.titleField()->editor(); }, false); }, 0},
        {"composer", "Password",
         [] { return composer([](const NoteComposeView& v) { return v.passwordField()->editor(); }, false); }, 1},
        {"composer while creating", "Password",
         [] { return composer([](const NoteComposeView& v) { return v.passwordField()->editor(); }, true); }, 0},
        {"Create Team", "Team name",
         [] { return createTeam([](const CreateTeamView& v) { return v.nameField()->editor(); }, "Ops"); }, 1},
        {"Create Team", "Slug",
         [] { return createTeam([](const CreateTeamView& v) { return v.slugField()->editor(); }, "Ops"); }, 1},
        {"Create Team without a name", "Slug",
         [] { return createTeam([](const CreateTeamView& v) { return v.slugField()->editor(); }, ""); }, 0},
        {"Manage Team", "Email address", [] { return manageTeam(false); }, 1},
        {"Manage Team while inviting", "Email address", [] { return manageTeam(true); }, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.form) + " / " + row.field);
        const FormField form = row.open();
        ASSERT_NE(form.field, nullptr);
        ASSERT_TRUE(form.field->isVisible());
        EXPECT_EQ(form.field->echoMode() == QLineEdit::Password, std::string(row.field) == "Password");
        const int before = form.mainRuns();
        QTest::keyClick(form.field, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(form.mainRuns() - before, row.mainRuns);
        EXPECT_EQ(form.otherRuns(), 0) << "Return runs nothing else";
    }
}

// A choice menu and its face on a form on screen, and the form's choice as the store holds it.
struct ChoiceMenu {
    std::shared_ptr<void> keep;
    MenuFaceButton* face = nullptr;
    QMenu* menu = nullptr;
    std::function<QString()> chosen;
};

ChoiceMenu noteExpiry() {
    NoteComposeFeature::State state;
    state.expiry = ExpiryOption::oneDay;
    auto form = std::make_shared<Compose>(state, [](auto store) {
        return std::make_unique<NoteComposeView>(store, PlatformServices{});
    });
    NoteComposeView* view = form->view.get();
    return {form, view->expiryButton(), view->expiryMenu(), [view] { return view->expiryButton()->text(); }};
}

ChoiceMenu streamExpiry() {
    StreamCreateFeature::State state;
    state.ttl = StreamTTL::sixHours;
    auto form = std::make_shared<NewStream>(state, [](auto store) {
        return std::make_unique<StreamCreateView>(store, std::make_shared<testing::RecordingPasteboard>());
    });
    StreamCreateView* view = form->view.get();
    return {form, view->ttlButton(), view->ttlMenu(), [view] { return view->ttlButton()->text(); }};
}

// Reaches `target` as a user does, by Tab, so its focus counts as the keyboard's.
void tabTo(QWidget& target) {
    for (int i = 0; i < 30 && QApplication::focusWidget() != &target; ++i) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : target.window(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), &target) << "Tab reaches the menu's face";
}

QString activeText(const QMenu& menu) { return menu.activeAction() ? menu.activeAction()->text() : QStringLiteral("<none>"); }

TEST(FormKeys, AChoiceMenuOpenedFromTheKeyboardStartsAtTheCurrentChoice) {
    const struct {
        const char* menu;
        std::function<ChoiceMenu()> open;
        const char* current;
        const char* next;
    } table[] = {
        {"note expiry", noteExpiry, "24 hours", "3 days"},
        {"stream expiry", streamExpiry, "6 hours", "24 hours"},
    };
    for (const auto& row : table) {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Down}) {
            SCOPED_TRACE(std::string(row.menu) + (key == Qt::Key_Space ? " by Space" : " by Down"));
            const ChoiceMenu choice = row.open();
            ASSERT_EQ(choice.chosen(), row.current);
            ASSERT_NO_FATAL_FAILURE(tabTo(*choice.face));
            QTest::keyClick(choice.face, key);
            ASSERT_TRUE(choice.menu->isVisible());
            EXPECT_EQ(activeText(*choice.menu), row.current);
            QTest::keyClick(choice.menu, Qt::Key_Down);
            EXPECT_EQ(activeText(*choice.menu), row.next);
            QTest::keyClick(choice.menu, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_FALSE(choice.menu->isVisible());
            EXPECT_EQ(choice.chosen(), row.next);
        }
        SCOPED_TRACE(std::string(row.menu) + " by the mouse");
        // Pointed at, the menu marks nothing: its entries carry no mark of the choice.
        const ChoiceMenu choice = row.open();
        QTest::mouseClick(choice.face, Qt::LeftButton);
        ASSERT_TRUE(choice.menu->isVisible());
        EXPECT_EQ(choice.menu->activeAction(), nullptr);
        choice.menu->hide();
    }
}

}  // namespace form_keys_test
}  // namespace
}  // namespace tess

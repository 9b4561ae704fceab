#include "core/teams/CreateTeamFeature.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"
#include "tests/teams/FakeTeamService.h"

namespace tess {
namespace {
namespace create_team_feature_test {

using Feature = CreateTeamFeature;
using State = Feature::State;
using Action = Feature::Action;
using Store = TestStore<State, Action>;
using Call = test::FakeTeamService::Call;

Feature::Binding setName(std::string name) { return Feature::Binding::set(&State::name, std::move(name)); }
Feature::Binding setSlug(std::string slug) { return Feature::Binding::set(&State::slug, std::move(slug)); }

TEST(CreateTeamFeature, ANameRewritesTheSlugAndASlugLeavesTheNameAlone) {
    test::FakeTeamService service;
    Store store(State{}, &Feature::reduce, service.dependencies(), test::gtestFailure());
    store.send(setName("My Team"), [](State& s) {
        s.name = "My Team";
        s.slug = "my-team";
    });
    store.send(setSlug("team1"), [](State& s) { s.slug = "team1"; });
    store.send(setName("My Teams"), [](State& s) {
        s.name = "My Teams";
        s.slug = "my-teams";
    });
    store.send(Feature::Binding::set(&State::errorMessage, std::optional<std::string>()));
    EXPECT_TRUE(service.calls().empty());
}

TEST(CreateTeamFeature, ABlankNameOrSlugSendsNothing) {
    struct Row {
        std::string name;
        std::string slug;
    };
    const std::vector<Row> rows{{"", "team"}, {" \n\t", "---"}, {"Team", ""}, {"Team", " \n "}, {"!!!", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + "|" + row.slug);
        test::FakeTeamService service;
        State initial;
        initial.name = row.name;
        initial.slug = row.slug;
        Store store(initial, &Feature::reduce, service.dependencies(), test::gtestFailure());
        store.send(Feature::CreateTapped{});
        EXPECT_TRUE(service.calls().empty());
    }
}

TEST(CreateTeamFeature, SendsTheTrimmedTextsAndReportsTheTeamAsReturned) {
    test::FakeTeamService service;
    const Team returned{41, "Ops (renamed by the service)", "ops-41"};
    service.shared->create = [returned](const std::string&, const std::string&) { return returned; };
    Store store(State{}, &Feature::reduce, service.dependencies(), test::gtestFailure());
    store.send(setName(" Ops "), [](State& s) {
        s.name = " Ops ";
        s.slug = "-ops-";
    });
    store.send(Feature::CreateTapped{}, [](State& s) { s.isCreating = true; });
    store.receive(Feature::CreateResponse{Result<Team, TessAPIError>::success(returned)},
                  [](State& s) { s.isCreating = false; });
    store.receive(Feature::TeamCreated{returned});
    EXPECT_EQ(service.calls(), (std::vector<Call>{{"create", 0, "Ops", "-ops-"}}));
}

TEST(CreateTeamFeature, AHandEditedSlugIsSentAsTypedOnlyTrimmed) {
    test::FakeTeamService service;
    State initial;
    initial.name = "Ops";
    initial.slug = "\n My Slug\t";
    Store store(initial, &Feature::reduce, service.dependencies(), test::gtestFailure());
    store.send(Feature::CreateTapped{}, [](State& s) { s.isCreating = true; });
    store.receive(Feature::CreateResponse{Result<Team, TessAPIError>::success(Team{1, "Ops", "My Slug"})},
                  [](State& s) { s.isCreating = false; });
    store.receive(Feature::TeamCreated{Team{1, "Ops", "My Slug"}});
    EXPECT_EQ(service.calls(), (std::vector<Call>{{"create", 0, "Ops", "My Slug"}}));
}

TEST(CreateTeamFeature, AFailureKeepsTheFormAndShowsTheMessage) {
    test::FakeTeamService service;
    service.shared->create = [](const std::string&, const std::string&) -> Team {
        throw TessAPIError::serverError("Slug already taken");
    };
    State initial;
    initial.name = "Ops";
    initial.slug = "ops";
    Store store(initial, &Feature::reduce, service.dependencies(), test::gtestFailure());
    store.send(Feature::CreateTapped{}, [](State& s) { s.isCreating = true; });
    store.receive(
        Feature::CreateResponse{Result<Team, TessAPIError>::failure(TessAPIError::serverError("Slug already taken"))},
        [](State& s) {
            s.isCreating = false;
            s.errorMessage = "Slug already taken";
        });
    store.send(Feature::Binding::set(&State::errorMessage, std::optional<std::string>()),
               [](State& s) { s.errorMessage.reset(); });
}

}  // namespace create_team_feature_test
}  // namespace
}  // namespace tess

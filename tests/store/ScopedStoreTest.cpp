#include "StoreTestFeatures.h"

#include "core/store/ManualExecutor.h"
#include "core/store/ScopedStore.h"
#include "core/store/Store.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess::storetest {
namespace {
namespace scoped_store_test {

using ParentStore = Store<Parent::State, Parent::Action>;
using RootStore = Store<Root::State, Root::Action>;

std::unique_ptr<ParentStore> makeParent() {
    return std::make_unique<ParentStore>(Parent::State{}, &Parent::reduce, Dependencies::test(),
                                         std::make_shared<ManualExecutor>());
}

TEST(ScopedStoreTest, AWholeStoreReadsSendsAndObservesLikeTheStore) {
    auto store = makeParent();
    ScopedStore<Parent::State, Parent::Action> scoped(*store);
    std::vector<std::string> titles;
    auto sub = scoped.observe([](const Parent::State& s) { return s.title; },
                              [&](const std::string& t) { titles.push_back(t); });
    scoped.send(BindingAction<Parent::State>::set(&Parent::State::title, std::string("hi")));
    scoped.send(Parent::Ping{1});
    EXPECT_EQ(&scoped.state(), &store->state()); // the parent's state itself, never a copy
    EXPECT_EQ(titles, (std::vector<std::string>{"", "hi"}));
}

TEST(ScopedStoreTest, AnAlwaysPresentChildSendsThroughItsCase) {
    auto store = makeParent();
    auto child = ScopedStore<Parent::State, Parent::Action>(*store).scope(&Parent::State::always,
                                                                          &Parent::Always::action);
    std::vector<int> counts;
    auto sub = child.observe([](const Counter::State& s) { return s.count; }, [&](int c) { counts.push_back(c); });
    child.send(Counter::Increment{});
    child.send(Counter::Increment{});
    store->send(Parent::Ping{1}); // another field of the parent: no call
    EXPECT_EQ(store->state().always.count, 2);
    EXPECT_EQ(store->state().always.label, "always;always;");
    EXPECT_EQ(&child.state(), &store->state().always);
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
}

TEST(ScopedStoreTest, AnOptionalChildReadsAbsentAndDropsSendsWhileHidden) {
    auto store = makeParent();
    auto sheet = ScopedStore<Parent::State, Parent::Action>(*store).scope(&Parent::State::sheet,
                                                                          &Parent::Sheet::action);
    std::vector<int> counts;
    auto sub = sheet.observe([](const Counter::State& s) { return s.count; }, [&](int c) { counts.push_back(c); });
    EXPECT_FALSE(sheet.isPresent());
    EXPECT_THROW((void)sheet.state(), std::logic_error);
    sheet.send(Counter::Increment{});
    EXPECT_TRUE(store->state().trail.empty()); // the parent never saw it

    store->send(Parent::ShowSheet{});
    sheet.send(Counter::Increment{});
    ASSERT_TRUE(sheet.isPresent());
    EXPECT_EQ(sheet.state().count, 1);
    EXPECT_EQ(store->state().trail, (std::vector<std::string>{"own saw sheet count 1"}));

    store->send(Parent::HideSheet{});
    sheet.send(Counter::Increment{});
    EXPECT_EQ(store->state().trail.size(), 1u);
    EXPECT_EQ(counts, (std::vector<int>{0, 1})); // nothing called while absent
}

TEST(ScopedStoreTest, AnEnumerationCaseIsPresentOnlyInItsCase) {
    RootStore store(Root::State{Root::SignedOut{}}, &Root::reduce, Dependencies::test(),
                    std::make_shared<ManualExecutor>());
    ScopedStore<Root::State, Root::Action> root(store);
    auto in = root.scopeCase<Root::SignedIn>(&Root::In::action);
    auto out = root.scopeCase<Root::SignedOut>(&Root::Out::action);
    EXPECT_FALSE(in.isPresent());
    EXPECT_TRUE(out.isPresent());

    in.send(Counter::Increment{}); // dropped: the root would otherwise note it
    EXPECT_EQ(std::get<Root::SignedOut>(store.state()).counter.label, "");

    store.send(Root::SignIn{});
    in.send(Counter::Increment{});
    EXPECT_TRUE(in.isPresent());
    EXPECT_FALSE(out.isPresent());
    EXPECT_EQ(in.state().counter.count, 1);
}

TEST(ScopedStoreTest, EveryHandleIsInertOnceTheStoreIsGone) {
    auto store = makeParent();
    store->send(Parent::ShowSheet{});
    ScopedStore<Parent::State, Parent::Action> whole(*store);
    auto sheet = whole.scope(&Parent::State::sheet, &Parent::Sheet::action);
    int calls = 0;
    auto sub = sheet.observe([](const Counter::State& s) { return s.count; }, [&](int) { ++calls; });
    store.reset();
    EXPECT_FALSE(whole.isPresent());
    EXPECT_FALSE(sheet.isPresent());
    sheet.send(Counter::Increment{});
    whole.send(Parent::Ping{1});
    auto late = sheet.observe([](const Counter::State& s) { return s.count; }, [&](int) { ++calls; });
    sub.reset();
    EXPECT_EQ(calls, 1);
}

TEST(ScopedStoreTest, ADroppedSubscriptionStopsTheCalls) {
    auto store = makeParent();
    auto child = ScopedStore<Parent::State, Parent::Action>(*store).scope(&Parent::State::always,
                                                                          &Parent::Always::action);
    int calls = 0;
    auto sub = child.observe([](const Counter::State& s) { return s.count; }, [&](int) { ++calls; });
    sub.reset();
    child.send(Counter::Increment{});
    EXPECT_EQ(calls, 1);
}

}  // namespace scoped_store_test
} // namespace
} // namespace tess::storetest

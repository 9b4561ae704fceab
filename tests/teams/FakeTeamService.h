#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/api/APIClient.h"
#include "core/store/Dependencies.h"

namespace tess::test {

// The team operations of the service client, answering from scripted functions and recording
// every call in order. Copies share the record.
struct FakeTeamService {
    struct Call {
        std::string operation;  // "members", "invite", "remove", "create", "accept"
        std::int64_t teamId = 0;
        std::string first;      // e-mail address, team name or token
        std::string second;     // role or slug
        std::int64_t memberId = 0;

        Call(std::string operation, std::int64_t teamId = 0, std::string first = {}, std::string second = {},
             std::int64_t memberId = 0)
            : operation(std::move(operation)), teamId(teamId), first(std::move(first)), second(std::move(second)),
              memberId(memberId) {}
        bool operator==(const Call&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Call& c) {
            return os << c.operation << '(' << c.teamId << ", \"" << c.first << "\", \"" << c.second << "\", "
                      << c.memberId << ')';
        }
    };

    struct Shared {
        std::mutex mutex;
        std::vector<Call> calls;
        std::function<TeamMembersResponse(std::int64_t)> members = [](std::int64_t) { return TeamMembersResponse{}; };
        std::function<void()> invite = [] {};
        std::function<void()> remove = [] {};
        std::function<Team(const std::string&, const std::string&)> create = [](const std::string& name,
                                                                                const std::string& slug) {
            return Team{1, name, slug};
        };
        std::function<std::int64_t()> accept = [] { return std::int64_t{7}; };
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    APIClient client() const {
        APIClient api = APIClient::unimplementedValue();
        api.teamMembers = [s = shared](std::int64_t teamId, std::stop_token) {
            return s->members(record(*s, {"members", teamId}));
        };
        api.inviteTeamMember = [s = shared](std::int64_t teamId, const std::string& email, const std::string& role,
                                            std::stop_token) {
            record(*s, {"invite", teamId, email, role});
            s->invite();
        };
        api.removeTeamMember = [s = shared](std::int64_t teamId, std::int64_t memberId, std::stop_token) {
            record(*s, {"remove", teamId, {}, {}, memberId});
            s->remove();
        };
        api.createTeam = [s = shared](const std::string& name, const std::string& slug, std::stop_token) {
            record(*s, {"create", 0, name, slug});
            return s->create(name, slug);
        };
        api.acceptTeamInvite = [s = shared](const std::string& token, std::stop_token) {
            record(*s, {"accept", 0, token});
            return s->accept();
        };
        return api;
    }

    // The test registry with this client set.
    Dependencies dependencies() const {
        Dependencies deps = Dependencies::test();
        deps.set(client());
        return deps;
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(shared->mutex);
        return shared->calls;
    }

private:
    // The scripted functions are set before the store runs, so reading them unlocked is safe.
    static std::int64_t record(Shared& s, Call call) {
        std::lock_guard lock(s.mutex);
        s.calls.push_back(call);
        return call.teamId;
    }
};

}  // namespace tess::test

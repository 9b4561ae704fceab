#include "core/app/LinkOpeningFeature.h"

#include <ostream>

#include "core/platform/UrlOpenerClient.h"
#include "core/store/FieldPrinter.h"

namespace tess {

Effect<LinkOpeningFeature::Action> LinkOpeningFeature::reduce(State& state, const Action& action,
                                                              const Dependencies& deps) {
    if (const auto* open = std::get_if<Open>(&action)) {
        return Effect<Action>::run([opener = deps.get<UrlOpenerClient>(), url = open->url](Send<Action> send,
                                                                                          std::stop_token stop) {
            const bool handedOn = opener.open(url, stop);
            send(Opened{url, handedOn});
        });
    }
    if (const auto* opened = std::get_if<Opened>(&action)) {
        // A link nothing took would otherwise be lost without a word.
        if (!opened->handedOn) state.unopened = opened->url;
    } else if (std::holds_alternative<Dismiss>(action)) {
        state.unopened.reset();
    }
    return Effect<Action>::none();
}

std::ostream& operator<<(std::ostream& os, const LinkOpeningFeature::State& s) {
    return FieldPrinter(os, "LinkOpeningFeature.State").field("unopened", s.unopened).end();
}

std::ostream& operator<<(std::ostream& os, const LinkOpeningFeature::Open& a) { return os << "open(" << a.url << ')'; }

std::ostream& operator<<(std::ostream& os, const LinkOpeningFeature::Opened& a) {
    return os << "opened(" << a.url << ", " << (a.handedOn ? "handed on" : "not handed on") << ')';
}

}  // namespace tess

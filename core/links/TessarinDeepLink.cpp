#include "core/links/TessarinDeepLink.h"

#include <ostream>

namespace tess {

std::ostream& operator<<(std::ostream& os, const TessarinDeepLink& link) {
    switch (link.kind) {
        case TessarinDeepLink::Kind::note: return os << "note(" << link.token << ')';
        case TessarinDeepLink::Kind::stream: return os << "stream(" << link.token << ')';
        case TessarinDeepLink::Kind::teamInvite: return os << "teamInvite(" << link.token << ')';
        case TessarinDeepLink::Kind::compose: return os << "compose";
    }
    return os;
}

}  // namespace tess

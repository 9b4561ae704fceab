#include "core/models/RecordText.h"

#include <ostream>

namespace tess {

void printRecord(std::ostream& os, std::string_view typeName, nlohmann::json fields) {
    for (const char* key : {"secret", "password", "apiKey"}) {
        if (fields.is_object() && fields.contains(key)) fields[key] = "<redacted>";
    }
    os << typeName << fields.dump();
}

}  // namespace tess

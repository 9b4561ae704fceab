#include "ui/app/RowText.h"

#include "core/foundation/TextRules.h"

namespace tess {

QString RowText::title(const std::optional<std::string>& title) {
    return title ? QString::fromStdString(*title) : QStringLiteral("Untitled Note");
}

QString RowText::datePart(const std::string& text) { return QString::fromStdString(prefixCharacters(text, 10)); }

}  // namespace tess

#include "core/app/CreateTessarinIntent.h"

namespace tess {

void CreateTessarinIntent::perform(const std::function<void(std::string_view url)>& open) { open(kComposeURL); }

}  // namespace tess

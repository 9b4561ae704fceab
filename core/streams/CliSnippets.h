#pragma once

#include <string>
#include <vector>

#include "core/models/PendingStream.h"

namespace tess {

// The five command lines shown for a new stream: four that pipe a program's output into it and
// one that reads it. Each carries the full token (it holds the secret), unquoted.
std::vector<std::string> cliSnippets(const PendingStream& pending);

}  // namespace tess

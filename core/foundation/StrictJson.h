#pragma once

// Strict JSON coding on top of nlohmann::json: required keys must be present, non-null and of
// the right JSON type; integers are JSON integer literals within int64; enumerations take only
// their exact raw values; unknown keys are ignored; absent optionals are left out when writing.

#include "core/foundation/JsonError.h"
#include "core/foundation/JsonReader.h"
#include "core/foundation/JsonValues.h"
#include "core/foundation/JsonWriter.h"

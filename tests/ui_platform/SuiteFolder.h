#pragma once
// Points the XDG config home at a fresh folder for one test, so the widget suite file is the test's own.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/BuildConfig.h"
#include "tests/notes/TempFolder.h"

namespace tess::testing {

class SuiteFolder {
public:
    SuiteFolder() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
        setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    }
    ~SuiteFolder() {
        if (previous_) setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::path suite() const { return folder_.path() / "tessarin" / (std::string(build::kAppGroup) + ".ini"); }

private:
    TempFolder folder_;
    std::optional<std::string> previous_;
};

}  // namespace tess::testing

// The note history file as found on disk: a file that does not decode makes load throw JsonError
// and nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/foundation/JsonError.h"
#include "core/notes/NoteHistoryClient.h"

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tess-fuzz-history-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return std::filesystem::path(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(folder() / tess::NoteHistoryClient::kFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static const tess::NoteHistoryClient client = tess::NoteHistoryClient::live(folder());
    try {
        (void)client.load();
    } catch (const tess::JsonError&) {
    }
    return 0;
}

// The note history file as found on disk: a file that does not decode makes load throw JsonError
// and nothing else.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "core/foundation/FileDescriptor.h"
#include "core/foundation/JsonError.h"
#include "core/notes/NoteHistoryClient.h"
#include "tests/notes/TempFolder.h"

namespace {

// The history file in a private temporary folder, removed with the folder when the run ends.
// Each input is written over the last in place through one descriptor held open: ext4 flushes a
// file that was emptied and written again when it is closed, which made every input wait for the
// disk.
class HistoryFile {
public:
    HistoryFile()
        : fd_(::open((folder_.path() / tess::NoteHistoryClient::kFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC,
                     0600)) {
        if (fd_.get() < 0) std::abort();
    }

    const std::filesystem::path& folder() const { return folder_.path(); }

    void write(const std::uint8_t* data, std::size_t size) const {
        if (::ftruncate(fd_.get(), static_cast<off_t>(size)) != 0) std::abort();
        if (::pwrite(fd_.get(), data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    }

private:
    tess::testing::TempFolder folder_;
    tess::FileDescriptor fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const HistoryFile file;
    static const tess::NoteHistoryClient client = tess::NoteHistoryClient::live(file.folder());
    file.write(data, size);
    try {
        (void)client.load();
    } catch (const tess::JsonError&) {
    }
    return 0;
}

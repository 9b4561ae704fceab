#include "ui/platform/QtAppGroupDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <array>
#include <charconv>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "core/BuildConfig.h"
#include "core/foundation/PrivateFile.h"
#include "core/foundation/StderrLog.h"
#include "core/store/EffectPool.h"

namespace tess {
namespace {

// The writes of one client, one at a time, and the newest values asked for.
struct Suite {
    std::function<std::filesystem::path()> path;
    FileSystemCalls calls;
    std::mutex mutex;
    std::uint64_t lastOrder = 0;
    std::int64_t credits = 0;
    std::string username;
    bool unsaved = false;   // the newest values are not on disk yet
};

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void appendHexEscape(std::string& out, unsigned char c) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 0xf];
}

// A text value QSettings reads back unchanged. Quoted, so that ',' ';' '=' and spaces at either
// end stay text; '\' and '"' escaped; a control character as \xHH, and since such an escape runs
// on through every hex digit after it, a hex digit right after one is escaped too. A leading '@'
// is doubled: QSettings reads "@..." as a typed value. Other bytes (UTF-8) go as they are.
std::string quotedValue(const std::string& text) {
    std::string out = "\"";
    if (text.starts_with('@')) out += '@';
    bool afterHexEscape = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (afterHexEscape && isHexDigit(c))) {
            appendHexEscape(out, byte);
            afterHexEscape = true;
            continue;
        }
        afterHexEscape = false;
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string integerText(std::int64_t value) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return std::string(digits.data(), end);
}

std::filesystem::path localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Writes the newest values whole, holding the file's lock (another program holding it costs a
// second at most, and nothing at the quit). A failure is said once, until a write goes through.
void writeNewest(Suite& suite) {
    const PrivateFile file(suite.path(), suite.calls);
    try {
        file.withLockWithin(PrivateFile::kLockWait, EffectPool::quitToken(), [&] {
            try {
                file.removeStaleTemporaries();   // a killed write's copy takes room a write needs
            } catch (const std::exception&) {
            }
            file.write(QtAppGroupDefaults::suiteText(suite.credits, suite.username));
        });
        suite.unsaved = false;
    } catch (const std::exception& error) {
        if (!suite.unsaved) {
            StderrLog() << "Tessarin: could not save the widget settings " << file.path().string() << ": " << error.what()
                        << "; trying again at the next change\n";
        }
        suite.unsaved = true;
    }
}

AppGroupDefaults clientOf(std::shared_ptr<Suite> suite) {
    return AppGroupDefaults{[suite](std::int64_t credits, const std::string& username, std::uint64_t order) {
        std::lock_guard lock(suite->mutex);
        if (order > suite->lastOrder) {
            suite->lastOrder = order;
            suite->credits = credits;
            suite->username = username;
        } else if (!suite->unsaved) {
            return;   // older than what is on disk
        }
        writeNewest(*suite);
    }};
}

}  // namespace

QString QtAppGroupDefaults::suitePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tessarin/") +
           QString::fromUtf8(build::kAppGroup) + QStringLiteral(".ini");
}

std::string QtAppGroupDefaults::suiteText(std::int64_t credits, const std::string& username) {
    return "[General]\ncredits=" + integerText(credits) + "\nusername=" + quotedValue(username) + "\n";
}

AppGroupDefaults QtAppGroupDefaults::client() {
    auto suite = std::make_shared<Suite>();
    suite->path = [] { return localPath(suitePath()); };
    return clientOf(std::move(suite));
}

AppGroupDefaults QtAppGroupDefaults::client(std::filesystem::path file, FileSystemCalls calls) {
    auto suite = std::make_shared<Suite>();
    suite->path = [file = std::move(file)] { return file; };
    suite->calls = std::move(calls);
    return clientOf(std::move(suite));
}

std::optional<std::int64_t> QtAppGroupDefaults::readCredits() {
    const QString path = suitePath();
    if (!QFileInfo(path).isFile()) {
        StderrLog() << "Tessarin: no widget settings at " << path.toStdString() << "; counting 0 credits\n";
        return std::nullopt;
    }
    const QSettings suite(path, QSettings::IniFormat);
    const QVariant credits = suite.value(QStringLiteral("credits"));
    if (suite.status() != QSettings::NoError) {
        StderrLog() << "Tessarin: could not read the widget settings " << path.toStdString() << "; counting 0 credits\n";
        return std::nullopt;
    }
    bool isNumber = false;
    const qlonglong count = credits.toLongLong(&isNumber);
    return isNumber ? count : 0;
}

}  // namespace tess

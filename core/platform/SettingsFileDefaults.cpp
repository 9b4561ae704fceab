#include "core/platform/SettingsFileDefaults.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/PrivateFile.h"
#include "core/foundation/StderrLog.h"
#include "core/store/EffectPool.h"

namespace tess {
namespace {

constexpr std::string_view kBlank = " \t\r";

std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

bool namesTheGeneralSection(std::string_view name) {
    constexpr std::string_view kGeneral = "general";
    return std::equal(name.begin(), name.end(), kGeneral.begin(), kGeneral.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

// One line of the file as the switches see it. Lines before any section header belong to the
// general section, as QSettings reads them.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // where its line break, or the text, ends it
    bool opensGeneral = false;
    std::string_view key;  // set only for a "key=value" line of the general section
    std::string_view value;
};

std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    bool general = true;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        Line line;
        line.begin = begin;
        line.end = end;
        const std::string_view body = trim(text.substr(begin, end - begin));
        if (body.starts_with('[')) {
            const std::size_t close = body.find(']');
            general = close != std::string_view::npos && namesTheGeneralSection(trim(body.substr(1, close - 1)));
            line.opensGeneral = general;
        } else if (general && !body.starts_with(';') && !body.starts_with('#')) {
            if (const std::size_t equals = body.find('='); equals != std::string_view::npos) {
                line.key = trim(body.substr(0, equals));
                line.value = trim(body.substr(equals + 1));
            }
        }
        lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

// The last line of the key counts, as with QSettings; only a stored "true" reads as true.
bool switchIn(std::string_view text, const std::string& key) {
    bool on = false;
    for (const Line& line : linesOf(text)) {
        if (line.key == key) on = line.value == "true";
    }
    return on;
}

// The text with the key's lines set to `value`, or with one such line added at the top of the
// general section (which is added first when there is none). Nothing else changes.
std::string withSwitch(std::string_view text, const std::string& key, bool value) {
    const std::string entry = key + (value ? "=true" : "=false");
    const std::vector<Line> lines = linesOf(text);
    std::string result;
    std::size_t copied = 0;
    bool found = false;
    for (const Line& line : lines) {
        if (line.key != key) continue;
        result.append(text.substr(copied, line.begin - copied)).append(entry);
        if (text[line.end - 1] == '\r') result += '\r';
        copied = line.end;
        found = true;
    }
    if (found) return result.append(text.substr(copied));
    const auto header = std::find_if(lines.begin(), lines.end(), [](const Line& line) { return line.opensGeneral; });
    if (header == lines.end()) return "[General]\n" + entry + "\n" + std::string(text);
    result.append(text.substr(0, header->end)).append("\n").append(entry);
    return header->end < text.size() ? result.append(text.substr(header->end)) : result.append("\n");
}

}  // namespace

UserDefaults settingsFileDefaults(std::filesystem::path file, FileSystemCalls calls) {
    auto settings = std::make_shared<const PrivateFile>(std::move(file), std::move(calls));
    UserDefaults defaults;
    defaults.boolForKey = [settings](const std::string& key) {
        try {
            const std::optional<std::string> content = settings->read();
            return content && switchIn(*content, key);
        } catch (const std::exception&) {
            return false;
        }
    };
    defaults.setBool = [settings](bool value, const std::string& key) {
        try {
            // Another program holding the lock costs the limit, and nothing at the quit.
            settings->withLockWithin(PrivateFile::kLockWait, EffectPool::quitToken(), [&] {
                try {
                    // Copies a killed write left behind: they would only take the room a write needs.
                    settings->removeStaleTemporaries();
                } catch (const std::exception&) {
                }
                settings->write(withSwitch(settings->read().value_or(""), key, value));
            });
            return true;
        } catch (const std::exception& error) {
            StderrLog() << "Tessarin: could not save the setting " << key << ": " << error.what() << '\n';
            return false;
        }
    };
    return defaults;
}

}  // namespace tess

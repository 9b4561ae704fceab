#include "widget/SuiteReader.h"

#include "widget/StderrLines.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace tess::widget {
namespace {

void reportUnreadable(const QString& path) {
    const QByteArray line = "tessarin-widget: the settings file " + QFile::encodeName(path) +
                            " cannot be read; showing 0 credits\n";
    StderrLines::say(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
}

// QSettings reads any bytes without complaint; a file the app wrote is UTF-8 text without NUL.
bool looksLikeText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0')) return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(bytes);
    return !utf8.hasError();
}

// Only an integer counts; anything else (a word, a list, a fraction) is 0. A file holds texts, but
// QSettings hands back typed values it wrote itself in this process.
std::int64_t creditsFrom(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return static_cast<std::int64_t>(value.toLongLong());
        case QMetaType::QString: {
            bool ok = false;
            const qlonglong n = value.toString().toLongLong(&ok, 10);
            return ok ? static_cast<std::int64_t>(n) : 0;
        }
        default:
            return 0;
    }
}

QString usernameFrom(const QVariant& value) {
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

QString SuiteReader::defaultPath() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/tessarin/") + QStringLiteral(TESSARIN_WIDGET_APP_GROUP) + QStringLiteral(".ini");
}

SuiteValues SuiteReader::read(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    if (!info.isFile() || !info.isReadable() || !looksLikeText(path)) {
        reportUnreadable(path);
        return {};
    }
    // A fresh object per read; QSettings still keeps a file's values while its size and time (to the
    // millisecond) stay the same, and the app dates each write after the file it replaces.
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        reportUnreadable(path);
        return {};
    }
    return SuiteValues{creditsFrom(settings.value(QStringLiteral("credits"))),
                       usernameFrom(settings.value(QStringLiteral("username")))};
}

}  // namespace tess::widget

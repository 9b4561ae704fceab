#include "app/QtMessageLines.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>

#include "core/foundation/StderrLine.h"

namespace tess {
namespace {

// What Qt 6.4's bridge warns when a key's call to the registry ends with an error.
constexpr QLatin1StringView kKeyEventError("QSpiApplication::keyEventError");

void sayMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (QtMessageLines::repeatsPerKey(message)) return;
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    StderrLine::sayWithoutWaiting(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
}

}  // namespace

QtMessageHandler QtMessageLines::install() { return qInstallMessageHandler(sayMessage); }

bool QtMessageLines::repeatsPerKey(const QString& message) {
    static std::atomic_flag said;
    return message.startsWith(kKeyEventError) && said.test_and_set();
}

}  // namespace tess

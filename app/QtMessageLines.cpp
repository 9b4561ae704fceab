#include "app/QtMessageLines.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "core/foundation/StderrLine.h"

namespace tess {
namespace {

void sayMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    StderrLine::sayWithoutWaiting(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
}

}  // namespace

QtMessageHandler QtMessageLines::install() { return qInstallMessageHandler(sayMessage); }

}  // namespace tess

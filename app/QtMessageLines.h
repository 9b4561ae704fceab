#pragma once

#include <QString>
#include <QtGlobal>

namespace tess {

// Qt's own warnings (a platform plugin's, the bus library's, ...) as lines that never wait: Qt's
// default writer would hold the calling thread on a stderr that takes nothing.
class QtMessageLines {
public:
    QtMessageLines() = delete;

    // For the rest of the process; before the application is made, which warns as it starts.
    // Returns the handler it replaced.
    static QtMessageHandler install();

    // Whether `message` is one Qt's accessibility bridge writes for every key while its bus does
    // not answer, said already: such a warning is said once, the relay's own line tells the cause.
    static bool repeatsPerKey(const QString& message);
};

}  // namespace tess

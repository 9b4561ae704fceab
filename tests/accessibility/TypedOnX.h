#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <string>
#include <vector>

#include "tests/keys_on_x/OnX.h"

namespace tess::testing {

// Keys from another X client, as a keyboard types them ("Tab", "click:x,y", plain text), with the
// event loop turning meanwhile; true once the typist ended having typed them all.
inline bool typedOnX(const std::vector<std::string>& words, std::chrono::milliseconds patience) {
    QStringList arguments;
    for (const std::string& word : words) arguments << QString::fromStdString(word);
    QProcess typist;
    typist.start(QStringLiteral(TESS_X_TYPIST), arguments);
    spinOnX(patience, [&] { return typist.state() == QProcess::NotRunning; });
    return typist.state() == QProcess::NotRunning && typist.exitStatus() == QProcess::NormalExit &&
           typist.exitCode() == 0;
}

}  // namespace tess::testing

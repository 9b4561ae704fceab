#include "app/CheckCreditsCommand.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <iostream>

#include "core/app/CheckCreditsIntent.h"
#include "ui/platform/FreedesktopNotifications.h"
#include "ui/platform/QtAppGroupDefaults.h"

namespace tess {

int runCheckCredits(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto result = CheckCreditsIntent::perform(&QtAppGroupDefaults::readCredits);
    std::cout << result.dialog << std::endl;

    FreedesktopNotifications notifications;
    QEventLoop loop;
    bool finished = false;
    const auto finish = [&] {
        finished = true;
        loop.quit();
    };
    notifications.requestAuthorization([&](bool granted) {
        if (!granted) return finish();
        notifications.notify(QStringLiteral("Tessarin"), QString::fromStdString(result.dialog), [&](bool) { finish(); });
    });
    if (!finished) loop.exec();
    return 0;
}

}  // namespace tess

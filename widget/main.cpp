#include "widget/CreditProvider.h"
#include "widget/StandardDescriptors.h"
#include "widget/StderrLines.h"
#include "widget/SuiteReader.h"
#include "widget/WidgetHost.h"
#include "widget/WidgetOptions.h"

#include <QApplication>
#include <QDesktopServices>

#include <cstdio>
#include <variant>

using namespace tess::widget;

int main(int argc, char** argv) {
    // Before anything opens a file: a closed stderr would become the display connection, and a
    // line meant for it would go to the display server instead.
    if (!StandardDescriptors::openClosedOnNull()) return 1;
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    StderrLines::installForQt();
    const WidgetCommand command = parseWidgetArguments(arguments);
    if (const auto* error = std::get_if<UsageError>(&command)) {
        const QByteArray text = (QStringLiteral("tessarin-widget: ") + error->reason + QLatin1Char('\n') + usageText()).toLocal8Bit();
        StderrLines::say(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        return 2;
    }
    if (std::holds_alternative<ListRequest>(command)) {
        std::fputs(galleryText().toUtf8().constData(), stdout);
        return 0;
    }
    const auto& show = std::get<ShowRequest>(command);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarin-widget"));
    WidgetHost host(show.kind, show.family, CreditProvider(SuiteReader::defaultPath()),
                    [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    host.show();
    return app.exec();
}

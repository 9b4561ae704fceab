// The app's window in situations the tests drive from outside:
//
//   tess_app_helper quit-by-signal <origin> <root PEM file> <pin> <data folder> <note|stream>
//     The window over the given service, signed in, quitting as the program's main quits: the quit
//     signals taken from before the event loop until the orderly quit is over. Opens the note
//     compose sheet (or the stream creation sheet), creates, prints "creating" and runs the event
//     loop. Once the loop has ended and the window with its stores is gone it prints "quitting",
//     then ends with the orderly quit.
//
//   tess_app_helper quit-past-limit
//     Starts an effect that never ends, then quits in order with a limit of a moment: past it the
//     orderly quit says so on stderr and ends the process with status 5.

#include <QApplication>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <thread>
#include <vector>

#include "app/QuitSignals.h"
#include "app/TessarinApp.h"
#include "core/api/PinnedSession.h"
#include "core/foundation/Unimplemented.h"
#include "core/push/RecordingPushPlatform.h"
#include "core/store/EffectPool.h"
#include "core/store/OrderlyQuit.h"
#include "tests/shell/GateFixture.h"
#include "tests/shell/ServiceContext.h"
#include "tests/shell/GrantingAuthenticator.h"
#include "tests/ui_root/SignedIn.h"
#include "ui/app/MainTabView.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/TabBar.h"
#include "ui/app/TabBarItem.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/TessButton.h"
#include "ui/notes/ContentEditor.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/streams/StreamCreateView.h"
#include "ui/streams/StreamsTabView.h"

namespace {

using tess::testing::spinUntil;

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the test reads; false when the step never came.
bool step(bool reached, const char* what) {
    if (!reached) std::cerr << "tess_app_helper: " << what << " did not come" << std::endl;
    return reached;
}

tess::MainTabView* signedInTabs(tess::TessarinApp& app) {
    // Past the splash, at the sign-in screen, as after a start.
    if (!step(spinUntil([&] { return std::holds_alternative<tess::AuthFlowFeature::State>(app.store().state()); }),
              "the sign-in screen")) {
        return nullptr;
    }
    app.store().send(tess::testing::signedIn("Ada"));
    tess::MainTabView* tabs = nullptr;
    spinUntil([&] { return (tabs = app.window().findChild<tess::MainTabView*>()) != nullptr; });
    return tabs;
}

bool createNote(tess::TessarinApp& app, tess::MainTabView& tabs) {
    app.handleURL("tessarin://compose");
    tess::SheetDialog* sheet = nullptr;
    if (!step(spinUntil([&] { return (sheet = tabs.sheet(tess::MainTabView::Sheet::compose)) && sheet->isVisible(); }),
              "the compose sheet")) {
        return false;
    }
    auto* compose = qobject_cast<tess::NoteComposeView*>(sheet->content());
    if (!step(compose != nullptr, "the compose form")) return false;
    compose->contentEditor()->editor()->insertPlainText(QStringLiteral("the only copy of this secret"));
    return step(compose->createButton()->tap(), "the create button");
}

bool createStream(tess::MainTabView& tabs) {
    for (int i = 0; i < tabs.tabBar()->count(); ++i) {
        if (tabs.tabBar()->item(i)->title() == QStringLiteral("Streams")) tabs.tabBar()->item(i)->tap();
    }
    if (!step(spinUntil([&] { return tabs.streamsTab() && tabs.streamsTab()->isVisible(); }), "the streams tab")) return false;
    tabs.streamsTab()->plusButton()->tap();
    if (!step(spinUntil([&] { return tabs.streamsTab()->createSheet() && tabs.streamsTab()->createSheet()->isVisible(); }),
              "the stream creation sheet")) {
        return false;
    }
    return step(tabs.streamsTab()->createView()->createButton()->tap(), "the create button");
}

int quitBySignal(int argc, char* argv[]) {
    const std::string_view kind = argv[6];
    if (kind != "note" && kind != "stream") return 2;
    tess::setUnimplementedHandler([](std::string_view what) { std::cerr << "unset dependency: " << what << std::endl; });
    QApplication qt(argc, argv);
    int status = 0;
    tess::QuitSignals quitSignals;
    quitSignals.watch();
    {
        auto session = std::make_shared<tess::PinnedSession>("localhost", std::vector<std::string>{argv[4]},
                                                              readFile(argv[3]));
        tess::testing::GrantingAuthenticator authenticator;
        tess::RecordingPushPlatform push;
        tess::TessarinApp app(tess::testing::serviceContext(argv[2], session, argv[5],
                                                            std::make_shared<tess::testing::RecordingUrlOpener>()),
                              authenticator, push);
        app.show();
        tess::MainTabView* tabs = signedInTabs(app);
        if (!step(tabs != nullptr, "the signed-in tabs")) return 2;
        if (!(kind == "note" ? createNote(app, *tabs) : createStream(*tabs))) return 2;
        std::cout << "creating" << std::endl;
        status = QApplication::exec();
    }
    std::cout << "quitting" << std::endl;
    return tess::quitAfterEffects(status, tess::PinnedSession::kIdleTimeout);
}

}  // namespace

int quitPastLimit() {
    const auto pool = tess::EffectPool::shared();
    pool->submit([] {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));   // deaf to the quit
    });
    return tess::quitAfterEffects(5, std::chrono::milliseconds(50), *pool);
}

int main(int argc, char* argv[]) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "quit-past-limit") return quitPastLimit();
    if (mode == "quit-by-signal" && argc == 7) return quitBySignal(argc, argv);
    std::fputs("usage: tess_app_helper quit-by-signal <origin> <root PEM> <pin> <folder> <note|stream>\n", stderr);
    return 2;
}

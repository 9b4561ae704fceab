#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "core/notes/NoteComposeFeature.h"
#include "core/platform/PlatformServices.h"
#include "core/store/Dependencies.h"
#include "core/store/MainThreadExecutor.h"
#include "core/store/Store.h"

namespace tess {

class NoteComposeView;

// The composer of one sheet presentation: a store of its own, made from the composer's initial
// state, and the compose screen over it. Nothing it does reaches another store. What the
// composer reports to a parent is handed to the callbacks, after the action is done.
class ComposeSheetContent : public QWidget {
    Q_OBJECT
public:
    using ComposeStore = Store<NoteComposeFeature::State, NoteComposeFeature::Action>;

    struct Reports {
        std::function<void()> onDone;                            // "Done" on the created note
        std::function<void(const std::string& url)> onShare;     // "Share" on the created note
    };

    ComposeSheetContent(Dependencies dependencies, std::shared_ptr<MainThreadExecutor> executor,
                        PlatformServices services, Reports reports, QWidget* parent = nullptr);
    ~ComposeSheetContent() override;

    ComposeStore& store() const { return *store_; }
    NoteComposeView* view() const { return view_.get(); }

private:
    Reports reports_;
    // Declared before the screen, so the screen and its subscriptions go first.
    std::unique_ptr<ComposeStore> store_;
    std::unique_ptr<NoteComposeView> view_;
};

}  // namespace tess

#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "core/notes/NoteRevealFeature.h"
#include "core/platform/Pasteboard.h"
#include "core/store/Dependencies.h"
#include "core/store/MainThreadExecutor.h"
#include "core/store/Store.h"

namespace tess {

class NoteRevealView;

// The reveal sheet's content for one presentation: a store of its own for the note's full token
// and the reveal screen over it. Nothing it does reaches another store; it ends with the sheet.
class RevealSheetContent : public QWidget {
    Q_OBJECT
public:
    using RevealStore = Store<NoteRevealFeature::State, NoteRevealFeature::Action>;

    RevealSheetContent(const std::string& fullToken, Dependencies dependencies,
                       std::shared_ptr<MainThreadExecutor> executor, std::shared_ptr<Pasteboard> pasteboard,
                       QWidget* parent = nullptr);
    ~RevealSheetContent() override;

    RevealStore& store() const { return *store_; }
    NoteRevealView* view() const { return view_.get(); }

private:
    // Declared before the screen, so the screen and its subscriptions go first.
    std::unique_ptr<RevealStore> store_;
    std::unique_ptr<NoteRevealView> view_;
};

}  // namespace tess

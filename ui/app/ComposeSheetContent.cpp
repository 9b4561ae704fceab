#include "ui/app/ComposeSheetContent.h"

#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>

#include "ui/notes/NoteComposeView.h"

namespace tess {

ComposeSheetContent::ComposeSheetContent(Dependencies dependencies, std::shared_ptr<MainThreadExecutor> executor,
                                         PlatformServices services, Reports reports, QWidget* parent)
    : QWidget(parent), reports_(std::move(reports)) {
    using Feature = NoteComposeFeature;
    // The reports act on this sheet (closing it ends this store), so they run after the action,
    // from the event loop, and only while the sheet still exists.
    QPointer<ComposeSheetContent> self(this);
    auto reducer = [self](Feature::State& state, const Feature::Action& action, const Dependencies& deps) {
        Effect<Feature::Action> effect = Feature::reduce(state, action, deps);
        if (std::holds_alternative<Feature::Dismiss>(action)) {
            QMetaObject::invokeMethod(
                self, [self] { if (self && self->reports_.onDone) self->reports_.onDone(); }, Qt::QueuedConnection);
        } else if (const auto* share = std::get_if<Feature::ShareNote>(&action)) {
            QMetaObject::invokeMethod(
                self, [self, url = share->note.shareURL()] { if (self && self->reports_.onShare) self->reports_.onShare(url); },
                Qt::QueuedConnection);
        }
        return effect;
    };
    store_ = std::make_unique<ComposeStore>(Feature::State{}, std::move(reducer), std::move(dependencies),
                                            std::move(executor));
    view_ = std::make_unique<NoteComposeView>(ScopedStore(*store_), std::move(services));
    setWindowTitle(view_->windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_.get());
}

ComposeSheetContent::~ComposeSheetContent() = default;

}  // namespace tess

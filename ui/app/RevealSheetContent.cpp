#include "ui/app/RevealSheetContent.h"

#include <QVBoxLayout>

#include "ui/notes/NoteRevealView.h"

namespace tess {

RevealSheetContent::RevealSheetContent(const std::string& fullToken, Dependencies dependencies,
                                       std::shared_ptr<MainThreadExecutor> executor,
                                       std::shared_ptr<Pasteboard> pasteboard, QWidget* parent)
    : QWidget(parent),
      store_(std::make_unique<RevealStore>(NoteRevealFeature::State(fullToken), &NoteRevealFeature::reduce,
                                           std::move(dependencies), std::move(executor))),
      view_(std::make_unique<NoteRevealView>(ScopedStore(*store_), std::move(pasteboard))) {
    setWindowTitle(view_->windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_.get());
}

RevealSheetContent::~RevealSheetContent() = default;

}  // namespace tess

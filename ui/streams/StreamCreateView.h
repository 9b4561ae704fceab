#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "core/platform/Pasteboard.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "core/streams/StreamCreateFeature.h"

class QMenu;
class QScrollArea;
class QStackedWidget;

namespace tess {

class MenuFaceButton;
class ScreenBar;
class SegmentedControl;
class StreamCreatedView;
class TessButton;
class TessErrorBanner;
class TessTextField;

// The form of a new stream (title, mode, lifetime, "Create Stream"), which becomes the created
// stream's face in place once the feature holds the new stream.
class StreamCreateView : public QWidget {
    Q_OBJECT
public:
    using Store = ScopedStore<StreamCreateFeature::State, StreamCreateFeature::Action>;

    StreamCreateView(Store store, std::shared_ptr<Pasteboard> pasteboard, QWidget* parent = nullptr);

    ScreenBar* navigationBar() const { return bar_; }
    // The form's controls (always built; hidden behind the created face while that is shown).
    TessTextField* titleField() const { return titleField_; }
    SegmentedControl* modeControl() const { return modeControl_; }
    MenuFaceButton* ttlButton() const { return ttlButton_; }
    QMenu* ttlMenu() const { return ttlMenu_; }
    TessErrorBanner* errorBanner() const { return errorBanner_; }
    TessButton* createButton() const { return createButton_; }
    // The created face, or null while the form is shown.
    StreamCreatedView* createdView() const { return createdView_; }
    bool showsForm() const { return createdView_ == nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildForm();
    void showForm(const StreamCreateFeature::State& state);
    void showFace(const std::optional<PendingStream>& created);

    Store store_;
    std::shared_ptr<Pasteboard> pasteboard_;
    ScreenBar* bar_;
    QStackedWidget* faces_;
    QScrollArea* formScroll_ = nullptr;
    QScrollArea* createdScroll_ = nullptr;
    TessTextField* titleField_ = nullptr;
    SegmentedControl* modeControl_ = nullptr;
    MenuFaceButton* ttlButton_ = nullptr;
    QMenu* ttlMenu_ = nullptr;
    TessErrorBanner* errorBanner_ = nullptr;
    TessButton* createButton_ = nullptr;
    StreamCreatedView* createdView_ = nullptr;
    bool hasShownFace_ = false;
    Subscription form_;
    Subscription created_;
};

}  // namespace tess

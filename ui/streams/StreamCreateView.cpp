#include "ui/streams/StreamCreateView.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/models/AllCases.h"
#include "ui/design/FormLayout.h"
#include "ui/design/MenuFaceButton.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/ScrollPage.h"
#include "ui/design/SegmentedControl.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessTextField.h"
#include "ui/design/TextLabel.h"
#include "ui/notes/FaceTransition.h"
#include "ui/streams/StreamCreatedView.h"

namespace tess {
namespace {

using Feature = StreamCreateFeature;
using State = Feature::State;
using Binding = Feature::Binding;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr auto kModes = allCases<StreamMode>();

QString modeLabel(StreamMode mode) {
    return mode == StreamMode::chat ? QStringLiteral("Chat") : QStringLiteral("Broadcast");
}

int modeIndex(StreamMode mode) { return mode == StreamMode::chat ? 1 : 0; }

QScrollArea* scrolling(QWidget* content) {
    auto* scroll = new ScrollPage;
    scroll->setPage(content);
    return scroll;
}

// What the form shows.
struct Form {
    std::string title;
    StreamMode mode;
    StreamTTL ttl;
    bool isLoading;
    std::optional<std::string> errorMessage;
    bool operator==(const Form&) const = default;
};

}  // namespace

StreamCreateView::StreamCreateView(Store store, std::shared_ptr<Pasteboard> pasteboard, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), pasteboard_(std::move(pasteboard)),
      bar_(new ScreenBar(QStringLiteral("New Stream"))), faces_(new QStackedWidget) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(faces_, 1);
    formScroll_ = scrolling(buildForm());
    faces_->addWidget(formScroll_);

    form_ = store_.observe(
        [](const State& s) { return Form{s.title, s.mode, s.ttl, s.isLoading, s.errorMessage}; },
        [this](const Form&) { showForm(store_.state()); });
    created_ = store_.observe([](const State& s) { return s.createdStream; },
                              [this](const std::optional<PendingStream>& created) { showFace(created); });
}

QWidget* StreamCreateView::buildForm() {
    auto* form = new QWidget;
    auto* layout = column(form, 20);
    layout->setContentsMargins(20, 20, 20, 20);

    titleField_ = new TessTextField(QStringLiteral("Title (optional)"),
                                    TextBinding{qs(store_.state().title),
                                                [this](const QString& text) {
                                                    store_.send(Binding::set(&State::title, text.toStdString()));
                                                }},
                                    false, KeyboardType::standard, Autocapitalization::sentences, SubmitLabel::done, form);
    // The form's one line of text: its return key creates, as the button does.
    titleField_->setOnSubmit([this] { store_.send(Feature::CreateTapped{}); });
    layout->addWidget(titleField_);

    auto* mode = new QWidget(form);
    auto* modeColumn = column(mode, 6);
    modeColumn->addWidget(fieldLabel(QStringLiteral("Mode"), mode));
    QStringList modes;
    for (StreamMode m : kModes) modes << modeLabel(m);
    modeControl_ = new SegmentedControl(
        QStringLiteral("Mode"), modes, modeIndex(store_.state().mode),
        [this](int index) { store_.send(Binding::set(&State::mode, kModes[static_cast<std::size_t>(index)])); }, mode,
        SegmentedControl::Style::pills);
    modeColumn->addWidget(modeControl_, 0, Qt::AlignLeft);
    layout->addWidget(mode);

    auto* expiry = new QWidget(form);
    auto* expiryColumn = column(expiry, 6);
    expiryColumn->addWidget(fieldLabel(QStringLiteral("Expires In"), expiry));
    ttlMenu_ = new QMenu(this);
    for (StreamTTL ttl : allCases<StreamTTL>()) {
        QAction* entry = ttlMenu_->addAction(qs(label(ttl)));
        connect(entry, &QAction::triggered, this, [this, ttl] { store_.send(Binding::set(&State::ttl, ttl)); });
    }
    ttlButton_ = new MenuFaceButton(qs(label(store_.state().ttl)), [this] {
        ttlButton_->popUp(*ttlMenu_);
    }, expiry);
    expiryColumn->addWidget(ttlButton_, 0, Qt::AlignLeft);
    layout->addWidget(expiry);

    auto* note = new QWidget(form);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(4, 0, 4, 0);
    noteRow->setSpacing(8);
    noteRow->addWidget(new SymbolView(QStringLiteral("lock.fill"), systemFont(SystemTextStyle::caption),
                                      TessColors::success(), note),
                       0, Qt::AlignVCenter);
    noteRow->addWidget(new TextLabel(QStringLiteral("End-to-end encrypted. Server stores only ciphertext."),
                                     TessFont::codeSmall(), TessColors::onSurfaceVar(), Qt::AlignLeft, 0,
                                     PlainTextBlock::Wrap::words, note),
                       1);
    layout->addWidget(note);

    errorBanner_ = new TessErrorBanner(QString(), form);
    errorBanner_->hide();
    layout->addWidget(errorBanner_);
    createButton_ = new TessButton(QStringLiteral("Create Stream"), false, false,
                                   [this] { store_.send(Feature::CreateTapped{}); }, form);
    layout->addWidget(createButton_);
    layout->addStretch(1);
    return form;
}

void StreamCreateView::showForm(const State& state) {
    titleField_->setText(qs(state.title));
    modeControl_->setSelected(modeIndex(state.mode));
    ttlButton_->setText(qs(label(state.ttl)));
    errorBanner_->setVisible(state.errorMessage.has_value());
    if (state.errorMessage) errorBanner_->setMessage(qs(*state.errorMessage));
    createButton_->setLoading(state.isLoading);
}

void StreamCreateView::showFace(const std::optional<PendingStream>& created) {
    const bool animate = isVisible() && hasShownFace_;
    hasShownFace_ = true;
    const QPixmap before = animate ? grab() : QPixmap();
    if (createdScroll_) {
        faces_->removeWidget(createdScroll_);
        createdScroll_->deleteLater();
        createdScroll_ = nullptr;
        createdView_ = nullptr;
    }
    if (created) {
        // A new face each time: its copy marks start afresh.
        createdView_ = new StreamCreatedView(
            *created, [this, pending = *created] { store_.send(Feature::ShareStream{pending}); },
            [this] { store_.send(Feature::Dismiss{}); }, pasteboard_);
        createdView_->setHistoryError(store_.state().historyError);
        createdScroll_ = scrolling(createdView_);
        faces_->addWidget(createdScroll_);
        faces_->setCurrentWidget(createdScroll_);
    } else {
        faces_->setCurrentWidget(formScroll_);
    }
    if (animate) {
        if (QLayout* layout = faces_->currentWidget()->layout()) layout->activate();
        new FaceTransition(before, grab(), created.has_value(), TessColors::surface().resolve(this), this);
    }
}

void StreamCreateView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess

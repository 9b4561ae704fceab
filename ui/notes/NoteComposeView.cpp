#include "ui/notes/NoteComposeView.h"

#include <memory>

#include <QAction>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/models/AllCases.h"
#include "ui/design/AccessibleControls.h"
#include "ui/design/Announcer.h"
#include "ui/design/FormLayout.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessTextField.h"
#include "ui/notes/ContentEditor.h"
#include "ui/notes/FaceTransition.h"
#include "ui/design/MenuFaceButton.h"
#include "ui/notes/NoteCreatedView.h"
#include "ui/notes/QRSheetView.h"
#include "ui/notes/RoundSymbolButton.h"
#include "ui/design/ScrollPage.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/SegmentedControl.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

using Feature = NoteComposeFeature;
using Binding = Feature::Binding;

constexpr std::int64_t kMinViews = 1;
constexpr std::int64_t kMaxViews = 100;
constexpr int kHintAnimationMs = 150;
constexpr qreal kCaptionSymbolSize = 13;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString noteTypeHintText(NoteType type) {
    return type == NoteType::pipe
               ? QStringLiteral("Auto-reveals immediately \u2014 no tap required. Ideal for scripts and AI agents.")
               : QStringLiteral("Recipient must tap to reveal. Protects against bots and accidental views.");
}

}  // namespace

NoteComposeView::NoteComposeView(ComposeStore store, PlatformServices services, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), services_(std::move(services)) {
    setObjectName(QStringLiteral("noteComposeView"));
    setWindowTitle(QStringLiteral("New Note"));

    faces_ = new QStackedLayout(this);
    faces_->setContentsMargins(0, 0, 0, 0);
    formScroll_ = new ScrollPage(this);
    formScroll_->setObjectName(QStringLiteral("composeForm"));
    // The screen paints the surface colour itself.
    formScroll_->setPage(buildForm());
    faces_->addWidget(formScroll_);

    // A page of its own that scrolls as the form does: a short window cuts nothing off.
    createdScroll_ = new ScrollPage(this);
    createdScroll_->setObjectName(QStringLiteral("createdFace"));
    faces_->addWidget(createdScroll_);

    observe();
}

NoteComposeView::~NoteComposeView() = default;

QWidget* NoteComposeView::formFace() const { return formScroll_; }

bool NoteComposeView::showsCreatedFace() const { return faces_->currentWidget() == createdScroll_; }

void NoteComposeView::send(NoteComposeFeature::Action action) { store_.send(std::move(action)); }

QWidget* NoteComposeView::buildForm() {
    auto* form = new QWidget();
    form->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);

    titleField_ = new TessTextField(QStringLiteral("Title (optional)"),
                                    TextBinding{qs(store_.state().title),
                                                [this](const QString& text) {
                                                    send(Binding::set(&State::title, text.toStdString()));
                                                }},
                                    false, KeyboardType::standard, Autocapitalization::sentences, SubmitLabel::done,
                                    form);
    layout->addWidget(titleField_);

    contentEditor_ = new ContentEditor(QStringLiteral("Write your secret note here\u2026"),
                                       TextBinding{qs(store_.state().content),
                                                   [this](const QString& text) {
                                                       send(Binding::set(&State::content, text.toStdString()));
                                                   }},
                                       form);
    layout->addWidget(contentEditor_);
    layout->addWidget(buildLimits(form));
    layout->addWidget(buildNoteType(form));
    layout->addWidget(buildPassword(form));

    auto* reassurance = new QWidget(form);
    auto* row = new QHBoxLayout(reassurance);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    row->addWidget(new SymbolView(QStringLiteral("lock.fill"), SymbolView::Side{kCaptionSymbolSize},
                                  TessColors::success(), reassurance),
                   0, Qt::AlignVCenter);
    row->addWidget(new TextLabel(QStringLiteral("Encrypted on-device before upload. Server never sees plaintext."),
                                 TessFont::codeSmall(), TessColors::onSurfaceVar(), Qt::AlignLeft, 0,
                                 PlainTextBlock::Wrap::words, reassurance),
                   1, Qt::AlignVCenter);
    layout->addWidget(reassurance);

    errorBanner_ = new TessErrorBanner(QString(), form);
    errorBanner_->setVisible(false);
    layout->addWidget(errorBanner_);

    createButton_ = new TessButton(QStringLiteral("Encrypt & Create"), store_.state().isLoading, false,
                                   [this] { send(Feature::CreateTapped{}); }, form);
    // Return in the last single-line field taps Create; the button refuses while a creation runs.
    passwordField_->setOnSubmit([this] { createButton_->tap(); });
    layout->addWidget(createButton_);
    layout->addStretch(1);
    return form;
}

QWidget* NoteComposeView::buildLimits(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto* views = new QWidget(box);
    auto* viewsColumn = column(views, 6);
    // Read with its value ("Max Views 2"), not apart from it.
    TextLabel* viewsLabel = fieldLabel(QStringLiteral("Max Views"), views);
    AccessibleControls::setDecorative(*viewsLabel);
    viewsColumn->addWidget(viewsLabel);
    auto* stepper = new QHBoxLayout();
    stepper->setSpacing(8);
    // The buttons write only inside 1...100; at a bound a tap sends nothing.
    minusButton_ = new RoundSymbolButton(QStringLiteral("minus"), [this] {
        const std::int64_t views = store_.state().maxViews;
        if (views > kMinViews) send(Binding::set(&State::maxViews, views - 1));
    }, views);
    plusButton_ = new RoundSymbolButton(QStringLiteral("plus"), [this] {
        const std::int64_t views = store_.state().maxViews;
        if (views < kMaxViews) send(Binding::set(&State::maxViews, views + 1));
    }, views);
    maxViewsLabel_ = new TextLabel(QString(), TessFont::heading(), TessColors::onSurface(), Qt::AlignHCenter, 1,
                                   PlainTextBlock::Wrap::anywhere, views);
    maxViewsLabel_->setMinimumWidth(30);
    minusButton_->setIconName(QStringLiteral("Fewer views"));
    plusButton_->setIconName(QStringLiteral("More views"));
    stepper->addWidget(minusButton_, 0, Qt::AlignVCenter);
    stepper->addWidget(maxViewsLabel_, 0, Qt::AlignVCenter);
    stepper->addWidget(plusButton_, 0, Qt::AlignVCenter);
    stepper->addStretch(1);
    viewsColumn->addLayout(stepper);
    row->addWidget(views, 1, Qt::AlignVCenter);

    auto* expiry = new QWidget(box);
    auto* expiryColumn = column(expiry, 6);
    expiryColumn->addWidget(fieldLabel(QStringLiteral("Expires In"), expiry));
    expiryMenu_ = new QMenu(this);
    for (ExpiryOption option : allCases<ExpiryOption>()) {
        QAction* entry = expiryMenu_->addAction(qs(label(option)));
        connect(entry, &QAction::triggered, this, [this, option] { send(Binding::set(&State::expiry, option)); });
    }
    expiryButton_ = new MenuFaceButton(qs(label(store_.state().expiry)), [this] {
        expiryButton_->popUp(*expiryMenu_);
    }, expiry);
    expiryColumn->addWidget(expiryButton_);
    row->addWidget(expiry, 0, Qt::AlignVCenter);
    return box;
}

QWidget* NoteComposeView::buildNoteType(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = column(box, 8);
    layout->addWidget(fieldLabel(QStringLiteral("Note Type"), box));
    QStringList labels;
    for (NoteType type : allCases<NoteType>()) labels << qs(label(type));
    noteTypeControl_ = new SegmentedControl(QStringLiteral("Note Type"), labels, 0, [this](int index) {
        send(Binding::set(&State::noteType, allCases<NoteType>()[static_cast<std::size_t>(index)]));
    }, box);
    layout->addWidget(noteTypeControl_);
    noteTypeHint_ = new TextLabel(QString(), TessFont::codeSmall(), TessColors::onSurfaceVar(), Qt::AlignLeft, 0,
                                  PlainTextBlock::Wrap::words, box);
    noteTypeHint_->setGraphicsEffect(new QGraphicsOpacityEffect(noteTypeHint_));
    layout->addWidget(noteTypeHint_);
    return box;
}

QWidget* NoteComposeView::buildPassword(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = column(box, 6);
    layout->addWidget(fieldLabel(QStringLiteral("Password (optional)"), box));
    passwordField_ = new TessTextField(QStringLiteral("Add a password to protect this note"),
                                       TextBinding{qs(store_.state().password),
                                                   [this](const QString& text) {
                                                       send(Binding::set(&State::password, text.toStdString()));
                                                   }},
                                       true, KeyboardType::standard, Autocapitalization::never, SubmitLabel::done, box);
    layout->addWidget(passwordField_);
    passwordHint_ = new TextLabel(QStringLiteral("Recipient must enter this password to decrypt."),
                                  TessFont::codeSmall(), TessColors::warning(), Qt::AlignLeft, 0,
                                  PlainTextBlock::Wrap::words, box);
    layout->addWidget(passwordHint_);
    return box;
}

void NoteComposeView::observe() {
    auto& subs = subscriptions_;
    subs.push_back(store_.observe([](const State& s) { return s.title; },
                                  [this](const std::string& v) { titleField_->setText(qs(v)); }));
    subs.push_back(store_.observe([](const State& s) { return s.content; },
                                  [this](const std::string& v) { contentEditor_->setText(qs(v)); }));
    subs.push_back(store_.observe([](const State& s) { return s.password; }, [this](const std::string& v) {
        passwordField_->setText(qs(v));
        passwordHint_->setVisible(!v.empty());
    }));
    subs.push_back(store_.observe([](const State& s) { return s.maxViews; }, [this](std::int64_t v) {
        maxViewsLabel_->setText(QString::number(v));
        const QString said = QStringLiteral("Max Views %1").arg(v);
        maxViewsLabel_->setAccessibleName(said);
        // The stepper's buttons keep their names; the count they changed is said.
        if (maxViewsLabel_->isVisible()) Announcer::say(*maxViewsLabel_, said);
    }));
    subs.push_back(store_.observe([](const State& s) { return s.expiry; },
                                  [this](ExpiryOption v) { expiryButton_->setText(qs(label(v))); }));
    subs.push_back(store_.observe([](const State& s) { return s.noteType; }, [this](NoteType v) {
        const auto& types = allCases<NoteType>();
        noteTypeControl_->setSelected(static_cast<int>(std::find(types.begin(), types.end(), v) - types.begin()));
        noteTypeHint_->setText(noteTypeHintText(v));
        if (hasSeenNoteType_ && isVisible()) {
            auto* fade = new QPropertyAnimation(noteTypeHint_->graphicsEffect(), "opacity", noteTypeHint_);
            fade->setStartValue(0.0);
            fade->setEndValue(1.0);
            fade->setDuration(kHintAnimationMs);
            fade->setEasingCurve(QEasingCurve::InOutQuad);
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
        hasSeenNoteType_ = true;
    }));
    subs.push_back(store_.observe([](const State& s) { return s.isLoading; },
                                  [this](bool v) { createButton_->setLoading(v); }));
    subs.push_back(store_.observe([](const State& s) { return s.errorMessage; },
                                  [this](const std::optional<std::string>& v) {
                                      errorBanner_->setMessage(v ? qs(*v) : QString());
                                      errorBanner_->setVisible(v.has_value());
                                  }));
    subs.push_back(store_.observe([](const State& s) { return s.createdNote; },
                                  [this](const std::optional<PendingNote>& v) {
                                      showFace(v);
                                      giveCreationHaptic(v);
                                      if (qrSheet_) fillQRSheet();
                                  }));
    subs.push_back(store_.observe([](const State& s) { return std::pair(s.isSendingToInbox, s.sentToInbox); },
                                  [this](const std::pair<bool, bool>& v) {
                                      if (createdView_) createdView_->setSendState(v.first, v.second);
                                  }));
    subs.push_back(store_.observe([](const State& s) { return s.showingQR; },
                                  [this](bool v) { presentQRSheet(v); }));
}

void NoteComposeView::showFace(const std::optional<PendingNote>& created) {
    const bool animate = isVisible() && hasSeenCreatedNote_;
    const QPixmap before = animate ? grab() : QPixmap();
    if (createdView_) {
        // Taken off the page rather than deleted with it: the face may be ending from one of its own taps.
        createdView_->hide();
        createdScroll_->takeWidget();
        createdView_->deleteLater();
        createdView_ = nullptr;
    }
    if (created) {
        // Built afresh for every created note, so the copied mark starts cleared.
        NoteCreatedView::Callbacks callbacks;
        callbacks.onShare = [this, note = *created] { send(Feature::ShareNote{note}); };
        callbacks.onQR = [this] { send(Feature::ShowQR{}); };
        callbacks.onSendToInbox = [this] { send(Feature::SendToInbox{}); };
        callbacks.onDismiss = [this] { send(Feature::Dismiss{}); };
        const State& state = store_.state();
        createdView_ = new NoteCreatedView(*created, std::move(callbacks), state.isSendingToInbox, state.sentToInbox,
                                           services_.pasteboard);
        createdView_->setHistoryError(state.historyError);
        createdScroll_->setPage(createdView_);
        faces_->setCurrentWidget(createdScroll_);
    } else {
        faces_->setCurrentWidget(formScroll_);
    }
    if (animate) {
        // Pictured at once, before the page would be fitted to the area: a bar not yet hidden
        // would show in the fade.
        (created ? createdScroll_ : formScroll_)->layOutNow();
        new FaceTransition(before, grab(), created.has_value(), TessColors::surface().resolve(this), this);
    }
}

void NoteComposeView::giveCreationHaptic(const std::optional<PendingNote>& created) {
    // Only changes seen while the screen exists count: a screen built over a created note is silent.
    if (hasSeenCreatedNote_ && created && services_.haptics) {
        services_.haptics->impact(ImpactStyle::heavy);
    }
    hasSeenCreatedNote_ = true;
}

void NoteComposeView::presentQRSheet(bool showing) {
    if (!showing) {
        if (qrSheet_) qrSheet_->close();
        return;
    }
    if (qrSheet_) return;
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("qrSheet"));
    sheet->setWindowTitle(QStringLiteral("QR Code"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    SheetWindow::attach(*sheet, *sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // Closed by the user (Escape, the window's close button): write the flag back, as a swipe would.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // Forget it at once (it is deleted later), so that showing the sheet again makes a new one.
        if (qrSheet_ == sheet) qrSheet_ = nullptr;
        if (store_.state().showingQR) send(Binding::set(&State::showingQR, false));
    });
    qrSheet_ = sheet;
    fillQRSheet();
    sheet->open();
}

void NoteComposeView::fillQRSheet() {
    QLayout* layout = qrSheet_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        const std::unique_ptr<QLayoutItem> owned(item);
        if (QWidget* widget = owned->widget()) widget->deleteLater();
    }
    // With no created note the sheet stays empty.
    if (const auto& created = store_.state().createdNote) {
        layout->addWidget(new QRSheetView(*created, [this] { send(Feature::HideQR{}); }, services_.share, qrSheet_));
    }
}

void NoteComposeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess

#include "ui/notes/NoteHistoryView.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

#include "ui/design/TapTarget.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/notes/HistoryRowView.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

using Feature = NoteHistoryFeature;
using State = Feature::State;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// "Clear All" in the navigation bar: caption text in the error colour.
class BarTextButton : public TapTarget {
public:
    BarTextButton(const QString& text, std::function<void()> action) : TapTarget(std::move(action)), text_(text) {
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const QFontMetricsF metrics(TessFont::caption());
        return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 4,
                static_cast<int>(std::ceil(metrics.height())) + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(TessFont::caption());
        painter.setPen(TessColors::error().resolve(this));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }

private:
    QString text_;
};

QWidget* transparentPage() {
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    return page;
}

}  // namespace

NoteHistoryView::NoteHistoryView(std::shared_ptr<FeatureStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new ScreenBar(QStringLiteral("Created Notes"));
    clearAll_ = new BarTextButton(QStringLiteral("Clear All"), [this] { askDeleteAll(); });
    bar_->setTrailing(clearAll_);
    layout->addWidget(bar_);

    pages_ = new QStackedWidget;
    listPage_ = new QScrollArea;
    listPage_->setFrameShape(QFrame::NoFrame);
    listPage_->setWidgetResizable(true);
    listPage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listPage_->setAutoFillBackground(false);
    listPage_->viewport()->setAutoFillBackground(false);
    auto* rowsPage = transparentPage();
    rowsLayout_ = new QVBoxLayout(rowsPage);
    rowsLayout_->setContentsMargins(0, 16, 0, 16);
    rowsLayout_->setSpacing(0);
    rowsLayout_->addStretch(1);
    listPage_->setWidget(rowsPage);
    rowsPage->setAutoFillBackground(false);
    pages_->addWidget(listPage_);
    pages_->addWidget(buildEmptyState());
    pages_->addWidget(buildLoadError());
    layout->addWidget(pages_, 1);

    subscriptions_.push_back(store_->observe([](const State& s) { return s.notes; },
                                             [this](const std::vector<LocalNote>& notes) {
                                                 renderNotes(notes);
                                                 render();
                                             }));
    subscriptions_.push_back(store_->observe([](const State& s) { return s.isLoaded; }, [this](bool) { render(); }));
    subscriptions_.push_back(store_->observe([](const State& s) { return s.errorMessage; },
                                             [this](const std::optional<std::string>&) { render(); }));
}

NoteHistoryView::~NoteHistoryView() = default;

NoteHistoryView::Face NoteHistoryView::faceFor(const State& state) {
    if (!state.notes.empty() || !state.isLoaded) return Face::list;
    // An unreadable history is not an empty one.
    return state.errorMessage ? Face::loadError : Face::emptyState;
}

QWidget* NoteHistoryView::buildEmptyState() {
    emptyPage_ = transparentPage();
    auto* layout = new QVBoxLayout(emptyPage_);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(new SymbolView(QStringLiteral("clock.arrow.circlepath"), 40, TessColors::onSurfaceDim()), 0,
                      Qt::AlignHCenter);
    auto* title =
        TextLabel::unwrapped(QStringLiteral("No notes created yet"), TessFont::body(), TessColors::onSurface());
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = new TextLabel(QStringLiteral("Notes you create will appear here so you can reshare them."),
                               TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter);
    auto* hintRow = transparentPage();
    auto* hintLayout = new QHBoxLayout(hintRow);
    hintLayout->setContentsMargins(40, 0, 40, 0);
    hintLayout->addWidget(hint);
    layout->addWidget(hintRow);
    layout->addStretch(1);
    return emptyPage_;
}

QWidget* NoteHistoryView::buildLoadError() {
    errorPage_ = transparentPage();
    auto* layout = new QVBoxLayout(errorPage_);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 40, TessColors::error()), 0,
                      Qt::AlignHCenter);
    layout->addWidget(TextLabel::unwrapped(QStringLiteral("The note history could not be read"), TessFont::body(),
                                           TessColors::onSurface()),
                      0, Qt::AlignHCenter);
    loadErrorText_ = new TextLabel(QString(), TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter);
    auto* textRow = transparentPage();
    auto* textLayout = new QHBoxLayout(textRow);
    textLayout->setContentsMargins(40, 0, 40, 0);
    textLayout->addWidget(loadErrorText_);
    layout->addWidget(textRow);
    layout->addStretch(1);
    return errorPage_;
}

std::vector<HistoryRowView*> NoteHistoryView::rows() const {
    std::vector<HistoryRowView*> result;
    for (int i = 0; i < rowsLayout_->count(); ++i) {
        if (auto* row = dynamic_cast<HistoryRowView*>(rowsLayout_->itemAt(i)->widget())) result.push_back(row);
    }
    return result;
}

void NoteHistoryView::renderNotes(const std::vector<LocalNote>& notes) {
    // Rows are replaced whole; an old row may be in the middle of its own event, so it goes later.
    for (HistoryRowView* row : rows()) {
        rowsLayout_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    int position = 0;
    for (const LocalNote& note : notes) {
        auto* row = new HistoryRowView(
            note, [this, note] { store_->send(Feature::OpenNote{note}); },
            [this, note] { store_->send(Feature::RevealNote{note}); },
            [this, tokenId = note.tokenId] { store_->send(Feature::DeleteNote{tokenId}); });
        rowsLayout_->insertWidget(position++, row);
    }
}

void NoteHistoryView::render() {
    const State& state = store_->state();
    face_ = faceFor(state);
    clearAll_->setVisible(!state.notes.empty());
    switch (face_) {
        case Face::list: pages_->setCurrentWidget(listPage_); break;
        case Face::emptyState: pages_->setCurrentWidget(emptyPage_); break;
        case Face::loadError:
            loadErrorText_->setText(qs(*state.errorMessage));
            pages_->setCurrentWidget(errorPage_);
            break;
    }
}

void NoteHistoryView::askDeleteAll() {
    if (confirmation_) return;
    confirmation_ = new QMessageBox(this);
    confirmation_->setWindowTitle(QStringLiteral("Delete all note history?"));
    confirmation_->setTextFormat(Qt::PlainText);
    confirmation_->setText(QStringLiteral("Delete all note history?"));
    confirmation_->setInformativeText(
        QStringLiteral("This removes your local copy of all created note URLs. The notes on the server are unaffected."));
    QPushButton* deleteAll = confirmation_->addButton(QStringLiteral("Delete All"), QMessageBox::DestructiveRole);
    QPushButton* cancel = confirmation_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    confirmation_->setDefaultButton(cancel);
    confirmation_->setEscapeButton(cancel);
    connect(confirmation_, &QMessageBox::finished, this, [this, deleteAll] {
        confirmationClosed(confirmation_ && confirmation_->clickedButton() == deleteAll);
    });
    confirmation_->open();
}

void NoteHistoryView::confirmationClosed(bool deleteAll) {
    QMessageBox* dialog = confirmation_;
    confirmation_ = nullptr;
    if (dialog) dialog->deleteLater();
    if (deleteAll) store_->send(Feature::DeleteAll{});
}

void NoteHistoryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) store_->send(Feature::OnAppear{});
}

void NoteHistoryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess

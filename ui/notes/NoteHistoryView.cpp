#include "ui/notes/NoteHistoryView.h"

#include <tuple>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "ui/design/BarTextButton.h"
#include "ui/design/ConfirmationDialog.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/ReadableColumn.h"
#include "ui/design/RowListView.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

using Feature = NoteHistoryFeature;
using State = Feature::State;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QWidget* transparentPage() {
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    return page;
}

}  // namespace

NoteHistoryView::NoteHistoryView(FeatureStore store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new ScreenBar(QStringLiteral("Created Notes"));
    // "Clear All" in the navigation bar: caption text in the error colour.
    clearAll_ = new BarTextButton(QStringLiteral("Clear All"), TessFont::caption(), TessColors::error(),
                                  [this] { askDeleteAll(); });
    bar_->setTrailing(clearAll_);
    layout->addWidget(bar_);
    layout->addWidget(buildKeptAsideNotice());

    pages_ = new QStackedWidget;
    pages_->addWidget(buildList());
    pages_->addWidget(buildEmptyState());
    pages_->addWidget(buildLoadError());
    layout->addWidget(pages_, 1);

    subscriptions_.push_back(store_.observe([](const State& s) -> const auto& { return s.notes; },
                                             [this](const std::vector<LocalNote>& notes) {
                                                 model_->setValues(notes);
                                                 render();
                                             }));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.isLoaded; }, [this](bool) { render(); }));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.errorMessage; },
                                             [this](const std::optional<std::string>&) { render(); }));
    subscriptions_.push_back(store_.observe(
        [](const State& s) { return std::tuple(s.keptAsideFiles, s.recoveredNotes.size(), s.keptAsideRecords); },
        [this](const std::tuple<std::vector<std::string>, std::size_t, std::vector<std::string>>& notices) {
            renderKeptAside(std::get<0>(notices), std::get<1>(notices), std::get<2>(notices));
        }));
}

QWidget* NoteHistoryView::buildList() {
    model_ = new RowModel([](const LocalNote& note) { return HistoryRowView(note); }, this);
    model_->setDescription([](const HistoryRowView& row) { return row.accessibleDescription(); });
    list_ = new RowListView;
    list_->setAccessibleName(QStringLiteral("Notes"));
    list_->setModel(model_, HistoryRowView::height(), [this](QPainter& painter, const QStyleOptionViewItem& option, int row) {
        model_->row(row).paint(painter, option, symbols_);
    });
    list_->setVerticalMargins(16);
    list_->setBackground(TessColors::surface());
    list_->onActivate([this](int row) { store_.send(Feature::OpenNote{model_->value(row)}); });
    list_->onMenu([this](int row, const QPoint& at) {
        const auto menu = rowMenu(row);
        menu->exec(at);
    });
    list_->onDeleteKey([this](int row) -> std::optional<RowListView::DeleteRequest> {
        return RowListView::DeleteRequest{
            {QStringLiteral("Delete this note from history?"),
             QStringLiteral("This removes your local copy of this created note URL. The note on the server is unaffected."),
             QStringLiteral("Delete")},
            [this, tokenId = model_->value(row).tokenId] { store_.send(Feature::DeleteNote{tokenId}); }};
    });
    return list_;
}

QWidget* NoteHistoryView::buildKeptAsideNotice() {
    noticeRow_ = transparentPage();
    auto* layout = new ReadableColumn(noticeRow_);
    layout->setContentsMargins(16, 12, 16, 0);
    keptAsideNotice_ = new TessErrorBanner(QString());
    layout->addWidget(keptAsideNotice_);
    noticeRow_->hide();
    return noticeRow_;
}

QString NoteHistoryView::keptAsideText(const std::vector<std::string>& files) {
    QStringList paths;
    for (const std::string& file : files) paths << qs(file);
    if (paths.size() == 1) {
        return QStringLiteral("An earlier note history could not be read, so it was kept aside unchanged: %1")
            .arg(paths.front());
    }
    return QStringLiteral("Earlier note histories could not be read, so they were kept aside unchanged: %1")
        .arg(paths.join(QStringLiteral(", ")));
}

QString NoteHistoryView::recoveredText(std::size_t count) {
    if (count == 1) {
        return QStringLiteral("A note created while the note history was busy was kept in a file of its own and is "
                              "now back in the history.");
    }
    return QStringLiteral("%1 notes created while the note history was busy were kept in files of their own and are "
                          "now back in the history.")
        .arg(count);
}

QString NoteHistoryView::keptAsideRecordsText(const std::vector<std::string>& paths) {
    // A path may be a whole folder of them: no count is said.
    QStringList joined;
    for (const std::string& path : paths) joined << qs(path);
    return QStringLiteral("Notes kept in files of their own could not be brought back into the history, so they "
                          "were kept aside unchanged: %1")
        .arg(joined.join(QStringLiteral(", ")));
}

void NoteHistoryView::renderKeptAside(const std::vector<std::string>& files, std::size_t recovered,
                                      const std::vector<std::string>& records) {
    QStringList lines;
    if (recovered > 0) lines << recoveredText(recovered);
    if (!records.empty()) lines << keptAsideRecordsText(records);
    if (!files.empty()) lines << keptAsideText(files);
    keptAsideNotice_->setMessage(lines.join(QLatin1Char('\n')));
    keptAsideNotice_->setVisible(!lines.isEmpty());
    noticeRow_->setVisible(!lines.isEmpty());
}

NoteHistoryView::~NoteHistoryView() = default;

NoteHistoryView::Face NoteHistoryView::faceFor(const State& state) {
    if (!state.notes->empty() || !state.isLoaded) return Face::list;
    // An unreadable history is not an empty one.
    return state.errorMessage ? Face::loadError : Face::emptyState;
}

QWidget* NoteHistoryView::buildEmptyState() {
    emptyPage_ = transparentPage();
    auto* layout = new ReadableColumn(emptyPage_);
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
    auto* layout = new ReadableColumn(errorPage_);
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

std::unique_ptr<QMenu> NoteHistoryView::rowMenu(int index) {
    const LocalNote note = model_->value(index);
    auto menu = std::make_unique<QMenu>();
    // A window of its own: it takes the look of the screen it opens over.
    InterfaceStyleSource::forceStyle(menu.get(), InterfaceStyleSource::styleFor(this));
    menu->addAction(SystemSymbol::icon(QStringLiteral("square.and.arrow.up"), TessColors::primary().resolve(this)),
                    QStringLiteral("Share"), this, [this, note] { store_.send(Feature::OpenNote{note}); });
    menu->addAction(SystemSymbol::icon(QStringLiteral("eye"), TessColors::success().resolve(this)),
                    QStringLiteral("Reveal"), this, [this, note] { store_.send(Feature::RevealNote{note}); });
    menu->addAction(SystemSymbol::icon(QStringLiteral("trash"), TessColors::error().resolve(this)),
                    QStringLiteral("Delete"), this,
                    [this, tokenId = note.tokenId] { store_.send(Feature::DeleteNote{tokenId}); });
    return menu;
}

QMessageBox* NoteHistoryView::confirmation() const {
    return confirmation_ ? confirmation_ : list_->deleteConfirmation();
}

void NoteHistoryView::render() {
    const State& state = store_.state();
    face_ = faceFor(state);
    clearAll_->setVisible(!state.notes->empty());
    switch (face_) {
        case Face::list: pages_->setCurrentWidget(list_); break;
        case Face::emptyState: pages_->setCurrentWidget(emptyPage_); break;
        case Face::loadError:
            loadErrorText_->setText(qs(*state.errorMessage));
            pages_->setCurrentWidget(errorPage_);
            break;
    }
}

void NoteHistoryView::askDeleteAll() {
    if (confirmation_) return;
    confirmation_ = ConfirmationDialog::open(
        this,
        {QStringLiteral("Delete all note history?"),
         QStringLiteral("This removes your local copy of all created note URLs. The notes on the server are unaffected."),
         QStringLiteral("Delete All")},
        [this](bool deleteAll) {
            confirmation_ = nullptr;
            if (deleteAll) store_.send(Feature::DeleteAll{});
        });
}

void NoteHistoryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) store_.send(Feature::OnAppear{});
}

void NoteHistoryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess

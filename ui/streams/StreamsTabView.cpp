#include "ui/streams/StreamsTabView.h"

#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include "ui/design/BarTextButton.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/ReadableColumn.h"
#include "ui/design/RowListView.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"
#include "ui/streams/StreamCreateView.h"
#include "ui/streams/StreamShareItem.h"
#include "ui/streams/StreamShareSheet.h"
#include "ui/streams/StreamWatchView.h"

namespace tess {
namespace {

using Feature = StreamsTabFeature;
using State = Feature::State;
using Binding = Feature::Binding;

}  // namespace

StreamsTabView::StreamsTabView(Store store, PlatformServices services, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), services_(std::move(services)),
      bar_(new ScreenBar(QStringLiteral("Streams"))),
      plus_(new SymbolButton(QStringLiteral("plus"), TessColors::primary(), 20,
                             [this] { store_.send(Feature::CreateTapped{}); })),
      clearAll_(new BarTextButton(QStringLiteral("Clear All"), TessFont::codeSmall(), TessColors::error(),
                                  [this] { store_.send(Feature::ClearAllStreams{}); })),
      pages_(new QStackedWidget) {
    empty_ = buildEmptyState();
    plus_->setIconName(QStringLiteral("New Stream"));
    bar_->setTrailing(plus_);
    bar_->setLeading(clearAll_);
    pages_->addWidget(empty_);
    pages_->addWidget(buildList());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(pages_, 1);

    streams_ = store_.observe([](const State& s) { return s.streams; },
                              [this](const std::vector<LocalStream>& streams) { showStreams(streams); });
    create_ = store_.observe([](const State& s) { return s.showingCreate; },
                             [this](bool shown) { showCreateSheet(shown); });
    watch_ = store_.observe([](const State& s) { return s.showingWatch; },
                            [this](bool shown) { showWatchSheet(shown); });
    share_ = store_.observe([](const State& s) { return s.shareURL; },
                            [this](const std::optional<std::string>& url) { showShare(url); });
}

StreamsTabView::~StreamsTabView() {
    // The sheets go first, while the screen they observe through is still whole.
    streams_.reset();
    create_.reset();
    watch_.reset();
    share_.reset();
    delete createSheet_.data();
    delete watchSheet_.data();
}

QWidget* StreamsTabView::buildEmptyState() {
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* column = new ReadableColumn(page);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new SymbolView(QStringLiteral("dot.radiowaves.left.and.right"), SymbolView::Side{40},
                                     TessColors::primary(), page),
                      0, Qt::AlignHCenter);
    column->addWidget(new TextLabel(QStringLiteral("Tess Streams"), TessFont::heading(), TessColors::onSurface(),
                                    Qt::AlignHCenter, 0, PlainTextBlock::Wrap::words, page));
    column->addWidget(new TextLabel(QStringLiteral("Real-time encrypted channels.\nCreate one to get started."),
                                    TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter, 0,
                                    PlainTextBlock::Wrap::words, page));
    column->addSpacing(4);
    emptyCreate_ = new BarTextButton(QStringLiteral("Create Stream"), TessFont::label(), TessColors::primary(),
                                     [this] { store_.send(Feature::CreateTapped{}); }, page);
    column->addWidget(emptyCreate_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

RowListView* StreamsTabView::buildList() {
    model_ = new RowModel([](const LocalStream& stream) { return StreamRowView(stream); }, this);
    model_->setDescription([this](const StreamRowView& row) { return row.accessibleDescription(clock_.now()); });
    list_ = new RowListView;
    list_->setAccessibleName(QStringLiteral("Streams"));
    list_->setModel(model_, StreamRowView::height(),
                    [this](QPainter& painter, const QStyleOptionViewItem& option, int row) {
                        model_->row(row).paint(painter, option, symbols_, clock_.now());
                    });
    list_->setRowState([this](int row) { return model_->row(row).isExpired(clock_.now()) ? 1 : 0; });
    list_->setBackground(TessColors::surface());
    list_->onActivate([this](int row) { store_.send(Feature::OpenStream{model_->value(row)}); });
    list_->onMenu([this](int row, const QPoint& at) { rowMenu(row)->exec(at); });
    list_->onDeleteKey([this](int row) -> std::optional<RowListView::DeleteRequest> {
        return RowListView::DeleteRequest{
            {QStringLiteral("Delete this stream from history?"),
             QStringLiteral("This removes your local copy of this stream's link and key. The stream on the server is "
                            "unaffected."),
             QStringLiteral("Delete")},
            [this, tokenId = model_->value(row).tokenId] { store_.send(Feature::DeleteStream{tokenId}); }};
    });
    return list_;
}

void StreamsTabView::setClock(Clock clock) {
    clock_ = std::move(clock);
    list_->viewport()->update();
}

std::unique_ptr<QMenu> StreamsTabView::rowMenu(int index) {
    const LocalStream stream = model_->value(index);
    auto menu = std::make_unique<QMenu>();
    // A window of its own: it takes the look of the screen it opens over.
    InterfaceStyleSource::forceStyle(menu.get(), InterfaceStyleSource::styleFor(this));
    menu->addAction(SystemSymbol::icon(QStringLiteral("square.and.arrow.up"), TessColors::primary().resolve(this)),
                    QStringLiteral("Share"), this, [this, stream] {
                        store_.send(Feature::StreamCreate{
                            StreamCreateFeature::ShareStream{PendingStream{stream.tokenId, stream.secret}}});
                    });
    menu->addAction(SystemSymbol::icon(QStringLiteral("trash"), TessColors::error().resolve(this)),
                    QStringLiteral("Delete"), this,
                    [this, tokenId = stream.tokenId] { store_.send(Feature::DeleteStream{tokenId}); });
    return menu;
}

QMessageBox* StreamsTabView::deleteConfirmation() const { return list_->deleteConfirmation(); }

void StreamsTabView::showStreams(const std::vector<LocalStream>& streams) {
    model_->setValues(streams);
    pages_->setCurrentIndex(streams.empty() ? 0 : 1);
    clearAll_->setVisible(!streams.empty());
}

QDialog* StreamsTabView::makeSheet(QWidget* content, std::function<void()> closedOtherwise) {
    auto* sheet = new QDialog(this);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    SheetWindow::attach(*sheet, *content);
    // Escape or the window's close control: the sheet goes, the feature's state stays.
    connect(sheet, &QDialog::finished, this, std::move(closedOtherwise));
    return sheet;
}

void StreamsTabView::closeSheet(QPointer<QDialog>& sheet) {
    if (!sheet) return;
    QDialog* closing = sheet.data();
    sheet = nullptr;
    closing->disconnect(this);
    closing->hide();  // the stream screen learns it left the display
    closing->deleteLater();
}

void StreamsTabView::showCreateSheet(bool shown) {
    if (!shown) {
        closeSheet(createSheet_);
        createView_ = nullptr;
        cancel_ = nullptr;
        return;
    }
    if (createSheet_) return;
    createView_ = new StreamCreateView(store_.scope(&State::streamCreate, &Feature::StreamCreate::action),
                                       services_.pasteboard);
    cancel_ = new BarTextButton(QStringLiteral("Cancel"), TessFont::body(), TessColors::onSurfaceVar(),
                                [this] { store_.send(Feature::DismissCreate{}); });
    createView_->navigationBar()->setLeading(cancel_);
    createSheet_ = makeSheet(createView_, [this] {
        if (store_.isPresent() && store_.state().showingCreate) store_.send(Binding::set(&State::showingCreate, false));
    });
    SheetWindow::escapeTaps(*createSheet_, *cancel_);
    createSheet_->setWindowTitle(QStringLiteral("New Stream"));
    createSheet_->show();
}

void StreamsTabView::showWatchSheet(bool shown) {
    if (!shown) {
        closeSheet(watchSheet_);
        watchView_ = nullptr;
        done_ = nullptr;
        return;
    }
    if (watchSheet_) return;
    watchView_ = new StreamWatchView(store_.scope(&State::watchState, &Feature::StreamWatch::action),
                                     services_.pasteboard);
    done_ = new BarTextButton(QStringLiteral("Done"), TessFont::body(), TessColors::onSurfaceVar(),
                              [this] { store_.send(Feature::DismissWatch{}); });
    watchView_->navigationBar()->setLeading(done_);
    watchSheet_ = makeSheet(watchView_, [this] {
        if (store_.isPresent() && store_.state().showingWatch) store_.send(Binding::set(&State::showingWatch, false));
    });
    InterfaceStyleSource::forceStyle(watchSheet_, InterfaceStyle::dark);  // the stream sheet is always dark
    watchSheet_->setWindowTitle(QStringLiteral("Stream"));
    watchSheet_->show();
}

void StreamsTabView::showShare(const std::optional<std::string>& shareURL) {
    if (!shareURL || sharing_ || !services_.share) return;
    sharing_ = true;
    // Opens over the active window, so over the creation sheet when that is up.
    StreamShareSheet sheet({StreamShareItem::from(*shareURL).url.toString().toStdString()},
                           [this, alive = QPointer<StreamsTabView>(this)] {
                               if (!alive) return;
                               sharing_ = false;
                               store_.send(Feature::DismissShare{});
                           });
    sheet.present(*services_.share);
}

void StreamsTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) store_.send(Feature::OnAppear{});
}

void StreamsTabView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess

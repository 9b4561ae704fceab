#include "ui/vault/VaultTabView.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/foundation/Clock.h"
#include "core/foundation/SecureRandom.h"
#include "core/platform/Calendar.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "tests/api/LiveFixture.h"
#include "tests/notes/TempFolder.h"
#include "tests/ui_design/ColumnCheck.h"
#include "tests/ui_design/ControlReach.h"
#include "tests/ui_design/UiTestSupport.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessQRCodeView.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessFont.h"
#include "ui/scanner/QRFrameDecoder.h"
#include "ui/vault/QuotaBarView.h"
#include "ui/vault/ShareURLCard.h"
#include "ui/vault/VaultItemRow.h"
#include "ui/vault/VaultUploadButton.h"

namespace tess {
namespace {
namespace vault_tab_view_test {

using Feature = VaultFeature;
using State = Feature::State;
using Action = Feature::Action;
using namespace std::chrono_literals;

const std::string kLink = "https://vault.example/v/9f8e7d6c5b4a#0123456789abcdef0123456789abcdef";

// Hands out the files a test chose, as the user would pick them; none means the user cancels.
class FakeDocumentPicker final : public DocumentPicker {
public:
    void pickFile(std::function<void(const std::string&)> onPick, std::function<void()> onCancel) override {
        ++requests;
        if (next.empty()) {
            onCancel();
            return;
        }
        const std::string path = next.front();
        next.erase(next.begin());
        onPick(path);
    }
    std::vector<std::string> next;
    int requests = 0;
};

struct VaultScreen {
    explicit VaultScreen(State initial, Dependencies deps = Dependencies::test(),
                         std::chrono::milliseconds delay = 2000ms) {
        tess::testing::qtApp();
        auto sent = actions;
        store = std::make_unique<Store<State, Action>>(
            std::move(initial),
            [sent](State& state, const Action& action, const Dependencies& d) {
                sent->push_back(action);
                if (std::holds_alternative<Feature::OnAppear>(action)) return Effect<Action>::none();
                return Feature::reduce(state, action, d);
            },
            deps, executor);
        view = std::make_unique<VaultTabView>(VaultTabView::FeatureStore(*store), pasteboard, picker, delay);
        view->resize(390, 844);
        tess::testing::showScreen(*view);
    }

    void png(const std::string& name) {
        tess::testing::saveLightAndDarkPngs(*view, "vault-" + name, "vault-" + name + "-dark");
    }
    int count(std::size_t index) const {
        int n = 0;
        for (const Action& a : *actions) n += a.index() == index ? 1 : 0;
        return n;
    }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<std::vector<Action>> actions = std::make_shared<std::vector<Action>>();
    std::shared_ptr<testing::RecordingPasteboard> pasteboard = std::make_shared<testing::RecordingPasteboard>();
    std::shared_ptr<FakeDocumentPicker> picker = std::make_shared<FakeDocumentPicker>();
    std::unique_ptr<Store<State, Action>> store;
    std::unique_ptr<VaultTabView> view;
};

State subscribed(double usedGB) {
    State state;
    state.subscription = SubscriptionInfo{SubscriptionTier::pro, "active", std::nullopt};
    state.quotaUsedBytes = static_cast<std::int64_t>(usedGB * 1073741824.0);
    return state;
}

VaultItem item(std::optional<std::string> name, std::int64_t size, std::string expiresAt,
               std::optional<std::string> downloadedAt) {
    return VaultItem{"tok" + std::to_string(size), std::move(name), size, std::move(expiresAt), "2026-03-02 10:00:00",
                     std::move(downloadedAt)};
}

TEST(VaultTabView, FacesFollowTheState) {
    {
        VaultScreen screen{State{}};
        EXPECT_EQ(screen.count(0), 1) << "appearing loads the list";
        EXPECT_EQ(screen.view->navigationBar()->title(), "Vault");
        EXPECT_EQ(screen.view->quotaCard(), nullptr);
        ASSERT_NE(screen.view->costSection(), nullptr);
        ASSERT_NE(screen.view->emptyNote(), nullptr);
        EXPECT_EQ(screen.view->uploadButton()->text(), "Upload Encrypted File");
        screen.png("empty");
    }
    {
        State state;
        state.isUploading = true;
        VaultScreen screen{state};
        EXPECT_EQ(screen.view->emptyNote(), nullptr);
        EXPECT_EQ(screen.view->uploadButton()->text(), "Encrypting & uploading\u2026");
        EXPECT_FALSE(screen.view->uploadButton()->tap());
        EXPECT_EQ(screen.picker->requests, 0);
        screen.png("uploading");
    }
    {
        State state;
        state.errorMessage = "Insufficient credits <b>now</b>";
        state.shareURL = kLink;
        VaultScreen screen{state};
        const auto sections = screen.view->sections();
        ASSERT_GE(sections.size(), 3u);
        EXPECT_EQ(sections[0], screen.view->errorBanner());
        EXPECT_EQ(sections[1], screen.view->shareCard());
        EXPECT_EQ(screen.view->errorBanner()->message(), "Insufficient credits <b>now</b>");
        screen.png("error-and-link");
        tess::testing::click(*screen.view->errorBanner());
        ASSERT_TRUE(tess::testing::waitUntil([&] { return !screen.store->state().errorMessage; }));
        EXPECT_EQ(screen.view->errorBanner(), nullptr);
    }
    {
        State state = subscribed(0);
        state.items = {item("Q1 \"final\" \u2013 Z\u00fcrich.pdf", 2516582, "2025-01-31 12:00:00", "2025-01-20 00:00:00"),
                       item("old.txt", 1023, "2000-01-01 00:00:00", std::nullopt),
                       item("new.txt", 1024, "2099-01-01 00:00:00", std::nullopt),
                       item(std::nullopt, 5, "2099", std::nullopt)};
        VaultScreen screen{state};
        EXPECT_EQ(screen.view->costSection(), nullptr);
        const auto rows = screen.view->rows();
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0]->detail(), "2.4 MB \u00b7 expires 2025-01-31");
        EXPECT_EQ(rows[0]->statusText(), "Downloaded");
        EXPECT_FALSE(rows[0]->dotColor().isValid());
        EXPECT_EQ(rows[1]->detail(), "1023 B \u00b7 expires 2000-01-01");
        EXPECT_EQ(rows[1]->dotColor(), TessColors::onSurfaceDim().resolve(rows[1]));
        EXPECT_EQ(rows[2]->detail(), "1.0 KB \u00b7 expires 2099-01-01");
        EXPECT_EQ(rows[2]->dotColor(), TessColors::success().resolve(rows[2]));
        EXPECT_EQ(rows[3]->nameText(), "tess-file");
        EXPECT_EQ(rows[3]->detail(), "5 B \u00b7 expires 2099");
        screen.png("rows");
    }
}

// At the window's least size every control is in reach, whole and apart; maximised on a large
// screen the link card, the rows and the upload button keep the readable column, centred, while the
// screen's ground spans the window.
TEST(VaultTabView, AtItsLeastAndMaximisedTheListKeepsItsControlsInTheColumn) {
    State state = subscribed(1.5);
    state.shareURL = kLink;
    state.items = {item("Q1 \"final\" \u2013 Z\u00fcrich.pdf", 2516582, "2099-01-31 12:00:00", std::nullopt),
                   item("old.txt", 1023, "2000-01-01 00:00:00", "2025-01-20 00:00:00")};
    VaultScreen screen{state};
    VaultTabView& view = *screen.view;
    for (const QSize size : {QSize(340, 480), QSize(1920, 1080)}) {
        const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        view.resize(size);
        QApplication::processEvents();
        testing::expectEveryControlReachable(view, name);
        testing::expectNothingOverlapsOrIsCut(view, name);
        tess::testing::savePng(view, "vault-" + name);
        if (size.width() < 1920) continue;
        testing::expectContentInTheColumn(view, name);
        testing::expectCentredInTheColumn(view, *view.uploadButton());
        testing::expectCentredInTheColumn(view, *view.shareCard());
        const QImage picture = view.grab().toImage();
        const QColor ground = TessColors::surface().resolve(&view);
        const int y = view.height() / 2;
        EXPECT_EQ(picture.pixelColor(2, y), ground);
        EXPECT_EQ(picture.pixelColor(view.width() - 3, y), ground);
    }
}

TEST(VaultTabView, TheQuotaCard) {
    struct Row {
        const char* name;
        double used;
        double fraction;
        bool warning;
        const char* text;
    };
    for (const Row& row : {Row{"50", 25, 0.5, false, "25.0 / 50 GB"}, Row{"90", 45, 0.9, false, "45.0 / 50 GB"},
                           Row{"91", 45.5, 0.91, true, "45.5 / 50 GB"}, Row{"over", 61, 1.0, true, "61.0 / 50 GB"}}) {
        SCOPED_TRACE(row.name);
        VaultScreen screen{subscribed(row.used)};
        QuotaBarView* quota = screen.view->quotaCard();
        ASSERT_NE(quota, nullptr);
        EXPECT_EQ(quota->title(), "Tess Pro Vault");
        EXPECT_EQ(quota->usage(), row.text);
        EXPECT_NEAR(quota->fraction(), row.fraction, 1e-9);
        EXPECT_EQ(quota->fillColor(), (row.warning ? TessColors::error() : TessColors::primary()).resolve(quota));
        screen.png(std::string("quota-") + row.name);
    }
    State lapsed = subscribed(10);
    lapsed.subscription.status = "past_due";
    VaultScreen screen{lapsed};
    EXPECT_EQ(screen.view->quotaCard(), nullptr);
    EXPECT_NE(screen.view->costSection(), nullptr);
    EXPECT_FALSE(QuotaBarView(1, 0, SubscriptionTier::credits).hasBar());
}

TEST(VaultTabView, QuotaTextIgnoresTheLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    VaultScreen screen{subscribed(12.3)};
    EXPECT_EQ(screen.view->quotaCard()->usage(), "12.3 / 50 GB");
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, before.c_str());
}

TEST(VaultTabView, TheCardsQRCodeHoldsTheWholeLink) {
    State state;
    state.shareURL = kLink;
    VaultScreen screen{state};
    TessQRCodeView* qr = screen.view->shareCard()->qrCode();
    EXPECT_EQ(qr->codeSize(), ShareURLCard::kQRSize);
    EXPECT_EQ(QRFrameDecoder::decode(qr->grab().toImage()), QString::fromStdString(kLink));
    EXPECT_EQ(screen.view->shareCard()->copyButton()->lines().size(), 2) << "a long link stops at two lines";
}

// The check mark of the card's heading is a symbol at the system's default size, not at the size of
// the label beside it.
TEST(VaultTabView, TheCardsCheckMarkIsAtTheDefaultSymbolSize) {
    State state;
    state.shareURL = kLink;
    VaultScreen screen{state};
    const SymbolView* mark = screen.view->shareCard()->checkMark();
    const QSize expected = SymbolView(QStringLiteral("checkmark.circle.fill"), systemFont(SystemTextStyle::body),
                                      TessColors::success())
                               .sizeHint();
    EXPECT_EQ(mark->size(), expected);
    EXPECT_GT(mark->width(), SymbolView(QStringLiteral("checkmark.circle.fill"), TessFont::label(),
                                        TessColors::success())
                                 .sizeHint()
                                 .width());
    // What is drawn there: the success colour fills the circle around the tick.
    const QImage picture = screen.view->grab().toImage();
    const QPoint inside = mark->mapTo(screen.view.get(), QPoint(mark->width() / 2, mark->height() / 5));
    EXPECT_EQ(picture.pixelColor(inside), TessColors::success().resolve(screen.view.get()));
    screen.png("share-card");
}

TEST(VaultTabView, CopyingMarksTheLinkThenRemovesOnlyThatLink) {
    State state;
    state.shareURL = kLink;
    {
        // The copied face, on a screen whose mark outlasts the picture however slow the machine.
        VaultScreen still{state, Dependencies::test(), std::chrono::hours(1)};
        ASSERT_TRUE(still.view->shareCard()->copyButton()->tap());
        EXPECT_TRUE(still.view->shareCard()->copyButton()->isCopied());
        still.png("copied");
    }
    constexpr auto kDelay = 200ms;
    VaultScreen screen{state, Dependencies::test(), kDelay};
    ASSERT_TRUE(screen.view->shareCard()->copyButton()->tap());
    ASSERT_EQ(screen.pasteboard->copies.size(), 1u);
    EXPECT_EQ(screen.pasteboard->copies[0].text, kLink);
    EXPECT_TRUE(screen.pasteboard->copies[0].options.isSecret);
    EXPECT_FALSE(screen.pasteboard->copies[0].options.expiresAfter);
    EXPECT_TRUE(screen.view->shareURLCopied());
    EXPECT_TRUE(screen.view->shareCard()->copyButton()->isCopied());

    // A newer link arrives before the dismissal is due (no event is handled in between, so the
    // delay cannot run out first): it stays, and is not marked copied.
    const std::string newer = "https://vault.example/v/next#ffeeddccbbaa99887766554433221100";
    screen.store->send(Feature::UploadComplete{newer, std::nullopt});
    EXPECT_FALSE(screen.view->shareURLCopied());
    bool markerFired = false;
    std::optional<std::string> afterDelay;
    // Due after the view's own dismissal, so it sees what that dismissal left.
    QTimer::singleShot(kDelay, screen.view.get(), [&] {
        markerFired = true;
        afterDelay = screen.store->state().shareURL;
    });
    ASSERT_TRUE(tess::testing::waitUntil([&] { return markerFired; }));
    EXPECT_EQ(afterDelay, newer);
    EXPECT_EQ(screen.count(6), 0) << "no dismissal was sent";

    ASSERT_TRUE(screen.view->shareCard()->copyButton()->tap());
    ASSERT_TRUE(tess::testing::waitUntil([&] { return !screen.store->state().shareURL; }));
    EXPECT_EQ(screen.view->shareCard(), nullptr);
    EXPECT_FALSE(screen.view->shareURLCopied());
}

class VaultEndToEnd : public test::LiveFixture {};

TEST_F(VaultEndToEnd, APickedFileIsUploadedAndTheListGivesRowsAndQuota) {
    service.reply("GET", "/api/vault/items",
                  test::ScriptedReply::json(200, R"({"items":[
        {"tokenId":"a1","fileName":"plan.pdf","sizeBytes":1073741824,"expiresAt":"2099-01-01 00:00:00","createdAt":"2026-03-02 08:00:00"},
        {"tokenId":"b2","sizeBytes":536870912,"expiresAt":"2000-01-01 00:00:00","createdAt":"2026-02-02 08:00:00","downloadedAt":"2026-02-03 08:00:00"}]})"));
    service.reply("POST", "/api/vault/upload",
                  test::ScriptedReply::json(200, R"({"shareUrl":"https://vault.example/v/e2e","creditsUsed":2})"));
    testing::TempFolder folder;
    const auto file = folder.path() / "Q1 \"final\" \u2013 Z\u00fcrich.pdf";
    testing::writeAll(file, "quarterly numbers");

    Dependencies deps = Dependencies::test();
    deps.set(client);
    deps.set(SecureRandom::liveValue());
    deps.set(Clock{[] { return 1773576000.0; }});  // 2026-03-15 12:00:00 UTC
    deps.set(Calendar::fixedOffset(0s));
    State state = subscribed(0);
    tess::testing::qtApp();
    auto executor = std::make_shared<ManualExecutor>();
    Store<State, Action> store(state, &Feature::reduce, deps, executor);
    auto picker = std::make_shared<FakeDocumentPicker>();
    picker->next = {file.string()};
    VaultTabView view(VaultTabView::FeatureStore(store), std::make_shared<testing::RecordingPasteboard>(), picker);
    view.resize(390, 844);
    tess::testing::showScreen(view);
    tess::testing::deliverEffects(store, *executor);
    ASSERT_EQ(view.rows().size(), 2u);
    EXPECT_EQ(view.quotaCard()->usage(), "1.0 / 50 GB");

    ASSERT_TRUE(view.uploadButton()->tap());
    EXPECT_FALSE(view.showingDocPicker());
    tess::testing::deliverEffects(store, *executor);
    ASSERT_TRUE(store.state().shareURL);
    const std::string link = *store.state().shareURL;
    EXPECT_EQ(link.rfind("https://vault.example/v/e2e#", 0), 0u);
    EXPECT_EQ(link.size(), std::string("https://vault.example/v/e2e#").size() + 32);
    ASSERT_NE(view.shareCard(), nullptr);
    EXPECT_EQ(view.shareCard()->url().toStdString(), link);
    const test::RecordedRequest upload = service.lastRequest();
    ASSERT_EQ(upload.parts.size(), 4u);
    EXPECT_EQ(upload.parts[2].value, file.filename().string());
    EXPECT_EQ(upload.parts[3].size, std::string("quarterly numbers").size() + 28);
    tess::testing::saveLightAndDarkPngs(view, "vault-uploaded", "vault-uploaded-dark");

    picker->next.clear();
    ASSERT_TRUE(view.uploadButton()->tap());
    EXPECT_FALSE(view.showingDocPicker()) << "a cancelled pick sends nothing";
    EXPECT_EQ(store.runningEffectCount(), 0u);
}

}  // namespace vault_tab_view_test
}  // namespace
}  // namespace tess

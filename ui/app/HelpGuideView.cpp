#include "ui/app/HelpGuideView.h"

#include <QVBoxLayout>

#include "ui/app/HelpSection.h"
#include "ui/design/TessScreen.h"

namespace tess {
namespace {

struct Topic {
    const char* icon;
    const char* title;
    std::vector<const char*> items;
};

const std::vector<Topic>& topics() {
    static const std::vector<Topic> table = {
        {"lock.fill",
         "Encrypted Notes",
         {"Notes are AES-256-GCM encrypted in your browser/app before reaching the server.",
          "The encryption key is embedded in the URL fragment \u2014 the server never sees it.",
          "Notes self-destruct after a set number of views or when they expire."}},
        {"dot.radiowaves.left.and.right",
         "Tess Streams",
         {"Real-time encrypted channels for piping data from CLI, logs, or chat.",
          "Broadcast mode: one-to-many streaming. Chat mode: multi-user chat with identity.",
          "All stream data is end-to-end encrypted and auto-expires."}},
        {"lock.doc",
         "Vault & Credits",
         {"Upload encrypted files to the Vault for secure sharing.", "Each note, stream, or vault upload costs 1 credit.",
          "10 free credits regenerate every week \u2014 no purchase needed.",
          "Buy more credits via in-app purchase or upgrade to a subscription."}},
        {"shield.checkered",
         "Security",
         {"Zero-knowledge architecture: the server cannot decrypt your data.",
          "Certificate pinning protects against MITM attacks.",
          "Enable Face ID / Touch ID lock in Settings for extra protection."}},
        {"person.3.fill",
         "Teams",
         {"Create a team to share a credit pool with collaborators.",
          "Invite members by email. Team admins can manage roles.",
          "Team credits are shared \u2014 any member can create notes and streams."}},
    };
    return table;
}

}  // namespace

HelpGuideView::HelpGuideView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto build = [this] {
        auto content = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(content.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kSpacing);
        for (const Topic& topic : topics()) {
            QStringList items;
            for (const char* item : topic.items) items << QString::fromUtf8(item);
            auto* section = new HelpSection(QString::fromUtf8(topic.icon), QString::fromUtf8(topic.title), items);
            sections_.push_back(section);
            column->addWidget(section);
        }
        return content;
    };
    layout->addWidget(new TessScreen(build, QMargins(kPadding, kPadding, kPadding, kPadding)));
}

QString HelpGuideView::navigationTitle() { return tr("Help Guide"); }

}  // namespace tess

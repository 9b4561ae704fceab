#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace tess {

class TessButton;
class TessErrorBanner;
class TessScreen;
class TessSecondaryButton;
class TessTextField;

// The Chat tab: joins a stream from its link or bare token, or asks for a new stream. It holds no
// store; the main tab turns the two callbacks into its own actions.
class ChatTabView : public QWidget {
    Q_OBJECT
public:
    ChatTabView(std::function<void(const std::string& token)> onJoinStream, std::function<void()> onCreateStream,
                QWidget* parent = nullptr);

    QString streamURL() const { return streamURL_; }
    std::optional<QString> errorMessage() const { return errorMessage_; }

    TessTextField* field() const { return field_; }
    TessErrorBanner* errorBanner() const { return errorBanner_; }
    TessButton* joinButton() const { return joinButton_; }
    TessSecondaryButton* createButton() const { return createButton_; }

private:
    std::unique_ptr<QWidget> buildContent();
    void join();
    void setErrorMessage(std::optional<QString> message);

    std::function<void(const std::string&)> onJoinStream_;
    std::function<void()> onCreateStream_;
    QString streamURL_;
    std::optional<QString> errorMessage_;

    TessTextField* field_ = nullptr;
    TessErrorBanner* errorBanner_ = nullptr;
    TessButton* joinButton_ = nullptr;
    TessSecondaryButton* createButton_ = nullptr;
};

}  // namespace tess

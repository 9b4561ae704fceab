#pragma once

#include <QWidget>

#include <vector>

#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "core/teams/CreateTeamFeature.h"

namespace tess {

class ErrorAlert;
class ListActionButton;
class ListSection;
class ListTextField;
class SectionList;

// The team creation form: the name, the slug the feature derives from it (editable) and
// "Create Team". Its window title is "Create Team", for the sheet frame around it.
class CreateTeamView : public QWidget {
    Q_OBJECT
public:
    using FeatureStore = ScopedStore<CreateTeamFeature::State, CreateTeamFeature::Action>;

    explicit CreateTeamView(FeatureStore store, QWidget* parent = nullptr);
    ~CreateTeamView() override;

    // The parts a test looks at.
    ListSection* section() const { return section_; }
    ListTextField* nameField() const { return name_; }
    ListTextField* slugField() const { return slug_; }
    ListActionButton* createButton() const { return create_; }
    ErrorAlert* alert() const { return alert_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    FeatureStore store_;
    std::vector<Subscription> subscriptions_;
    ListSection* section_ = nullptr;
    ListTextField* name_ = nullptr;
    ListTextField* slug_ = nullptr;
    ListActionButton* create_ = nullptr;
    ErrorAlert* alert_ = nullptr;
};

}  // namespace tess

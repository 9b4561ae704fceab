#pragma once

#include "core/models/Note.h"
#include "ui/app/ChamferedPanel.h"

namespace tess {

class TextLabel;

// One of the user's notes on the service: title, cipher line, views used and expiry. Not a button.
class NoteRowView : public ChamferedPanel {
    Q_OBJECT
public:
    explicit NoteRowView(Note note, QWidget* parent = nullptr);

    const Note& note() const { return note_; }
    TextLabel* titleLabel() const { return title_; }
    TextLabel* viewsLabel() const { return views_; }
    TextLabel* expiryLabel() const { return expiry_; }

private:
    Note note_;
    TextLabel* title_;
    TextLabel* views_;
    TextLabel* expiry_;
};

}  // namespace tess

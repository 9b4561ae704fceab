#include "ui/design/TextEntryOptions.h"

namespace tess {

Qt::InputMethodHints inputMethodHints(KeyboardType keyboard, Autocapitalization capitalization) {
    Qt::InputMethodHints hints;
    switch (keyboard) {
        case KeyboardType::standard: break;
        case KeyboardType::asciiCapable: hints |= Qt::ImhLatinOnly; break;
        case KeyboardType::emailAddress: hints |= Qt::ImhEmailCharactersOnly; break;
        case KeyboardType::url: hints |= Qt::ImhUrlCharactersOnly; break;
        case KeyboardType::numberPad: hints |= Qt::ImhDigitsOnly; break;
        case KeyboardType::decimalPad: hints |= Qt::ImhFormattedNumbersOnly; break;
        case KeyboardType::phonePad: hints |= Qt::ImhDialableCharactersOnly; break;
    }
    switch (capitalization) {
        case Autocapitalization::never: hints |= Qt::ImhNoAutoUppercase; break;
        case Autocapitalization::words:
        case Autocapitalization::sentences: break;
        case Autocapitalization::characters: hints |= Qt::ImhPreferUppercase; break;
    }
    return hints;
}

Qt::EnterKeyType enterKeyType(SubmitLabel label) {
    switch (label) {
        case SubmitLabel::done: return Qt::EnterKeyDone;
        case SubmitLabel::go:
        case SubmitLabel::join:
        case SubmitLabel::route: return Qt::EnterKeyGo;
        case SubmitLabel::send: return Qt::EnterKeySend;
        case SubmitLabel::search: return Qt::EnterKeySearch;
        case SubmitLabel::next:
        case SubmitLabel::continueLabel: return Qt::EnterKeyNext;
        case SubmitLabel::returnLabel: return Qt::EnterKeyReturn;
    }
    return Qt::EnterKeyDefault;
}

}  // namespace tess

#pragma once

#include <Qt>

namespace tess {

// What a text field tells the input method about its text.
enum class KeyboardType { standard, asciiCapable, emailAddress, url, numberPad, decimalPad, phonePad };

enum class Autocapitalization { never, words, sentences, characters };

// The label of the return key on an on-screen keyboard.
enum class SubmitLabel { done, go, send, join, route, search, next, continueLabel, returnLabel };

Qt::InputMethodHints inputMethodHints(KeyboardType keyboard, Autocapitalization capitalization);
Qt::EnterKeyType enterKeyType(SubmitLabel label);

}  // namespace tess

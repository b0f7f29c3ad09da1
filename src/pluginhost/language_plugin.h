#pragma once

#include <QString>

namespace tarvo {

class LanguageTexts;

// Loads the main list of the language plug-in at path into texts; without the
// plug-in (or its entry point) every text gets its built-in wording.
// Returns true when the plug-in's texts were applied.
bool loadMainLanguage(const QString &path, LanguageTexts &texts);

} // namespace tarvo

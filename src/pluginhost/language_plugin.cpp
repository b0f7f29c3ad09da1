#include "pluginhost/language_plugin.h"

#include "pluginhost/language_texts.h"

namespace tarvo {

bool loadMainLanguage(const QString &, LanguageTexts &texts)
{
    // Language plug-ins are read by their own subsystem; the built-in
    // wording applies until then.
    texts.setDefaults();
    return false;
}

} // namespace tarvo

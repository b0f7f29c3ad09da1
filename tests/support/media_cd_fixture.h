#pragma once

#include "core/app_state.h"
#include "scripted_prompts.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace tarvo::testing {

// Scripted prompts that also keep the value each input box proposed.
struct ProposalPrompts : ScriptedPrompts {
    QStringList proposals;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                    const QString &initial) override
    {
        proposals.append(initial);
        return ScriptedPrompts::inputBox(caption, prompt, initial);
    }
};

// Whether the node of My Media CDs with this text shows its medium as in.
inline bool mediaCdInserted(const AppState &state, const QString &text)
{
    for (const MediaCdNode &n : state.mediaCdNodes)
        if (n.text == text)
            return n.inserted;
    ADD_FAILURE() << "no node " << text.toStdString();
    return false;
}

} // namespace tarvo::testing

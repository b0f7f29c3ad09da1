// Main window handlers of the auto playlister.
#include "app/main_form.h"

#include "autoplaylister/auto_playlister.h"
#include "autoplaylister/fsnotify.h"

namespace tarvo {

void TfrmMain::wireAutoPlaylister()
{
    m_autoPlaylister = std::make_shared<AutoPlaylister>();
    AutoPlaylisterChange = new TFSNotify(this);
    AutoPlaylisterChange->setObjectName(QStringLiteral("AutoPlaylisterChange"));
    AutoPlaylister::configureWatcher(*AutoPlaylisterChange);
    // No error handler: when watching ends, the auto playlister stops reacting.
    AutoPlaylisterChange->setOnChange([this](QObject *sender) { AutoPlaylisterChangeChange(sender); });
    AutoPlaylisterChange->setOnWatchLimit([this](QObject *) { m_autoPlaylister->watchLimitReached(m_state); });
}

// Settings load: the watcher, the scans' folder and the known files.
void TfrmMain::applyAutoPlaylister()
{
    m_autoPlaylister->settingsLoad(m_state, *AutoPlaylisterChange);
}

// The scan runs elsewhere; its new files are handled here when it is over.
void TfrmMain::AutoPlaylisterChangeChange(QObject *)
{
    m_autoPlaylister->changeEvent(m_state, players());
}

} // namespace tarvo

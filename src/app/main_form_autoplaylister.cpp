// Main window handlers of the auto playlister.
#include "app/main_form.h"

#include "autoplaylister/auto_playlister.h"
#include "autoplaylister/fsnotify.h"
#include "core/error_report.h"
#include "platform/errors.h"

namespace tarvo {

void TfrmMain::wireAutoPlaylister()
{
    m_autoPlaylister = std::make_shared<AutoPlaylister>();
    AutoPlaylisterChange = new TFSNotify(this);
    AutoPlaylisterChange->setObjectName(QStringLiteral("AutoPlaylisterChange"));
    AutoPlaylister::configureWatcher(*AutoPlaylisterChange);
    // No error handler: when watching ends, the auto playlister stops reacting.
    AutoPlaylisterChange->setOnChange([this](QObject *sender) { AutoPlaylisterChangeChange(sender); });
}

// Settings load: the watcher, the scans' folder and the known files.
void TfrmMain::applyAutoPlaylister()
{
    m_autoPlaylister->settingsLoad(m_state, *AutoPlaylisterChange);
}

void TfrmMain::AutoPlaylisterChangeChange(QObject *)
{
    // A failure ends this scan only; the watcher goes on.
    try {
        m_autoPlaylister->detectionScan(m_state, players());
    } catch (const TarvoError &e) {
        showErrorReport(e.message());
    }
}

} // namespace tarvo

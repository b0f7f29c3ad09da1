#include "info_dialog.h"

#include <QShowEvent>

namespace resource {

void media_info_dialog::showEvent(QShowEvent *event)
{
    // A window restored by the system is shown again but not re-analysed.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

} // namespace resource

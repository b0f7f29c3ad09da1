#include "core/error_report.h"

#include "platform/errors.h"

#include <QMessageBox>

namespace tarvo {
namespace {

std::function<void(const QString &)> &reporter()
{
    static std::function<void(const QString &)> instance;
    return instance;
}

} // namespace

void setErrorReporter(std::function<void(const QString &)> fn) { reporter() = std::move(fn); }

void showErrorReport(const QString &message)
{
    if (reporter()) {
        reporter()(message);
        return;
    }
    // Over the window the failed command came from: a dialog that stays on
    // top would hide a box without a parent.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tarvo"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

TarvoApplication::TarvoApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TarvoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const TarvoError &e) {
        showErrorReport(e.message());
    } catch (const std::exception &e) {
        showErrorReport(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace tarvo

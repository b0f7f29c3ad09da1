#pragma once

#include <QApplication>
#include <QString>
#include <functional>

namespace tarvo {

// The application's standard error report: an error that ends a command is
// shown in a message box and the program goes on.
void showErrorReport(const QString &message);

// Tests replace the message box; an empty function restores it.
void setErrorReporter(std::function<void(const QString &)> reporter);

// Catches what escapes an event handler, reports it and carries on.
class TarvoApplication : public QApplication {
public:
    TarvoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tarvo

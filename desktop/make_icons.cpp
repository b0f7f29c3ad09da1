// Draws the program's icon for the desktop: tarvo-<size>.png for every size
// given and tarvo.svg, into the folder given.
//   tarvo_make_icons OUT-FOLDER SIZE...
#include "mainwindow/program_icon.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: tarvo_make_icons OUT-FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QString out = args[1] + u'/';
    for (const QString &size : args.mid(2)) {
        const QString file = out + QStringLiteral("tarvo-%1.png").arg(size);
        if (!tarvo::artwork::programIcon(size.toInt()).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    QFile svg(out + QStringLiteral("tarvo.svg"));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(tarvo::artwork::programIconSvg()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    return 0;
}

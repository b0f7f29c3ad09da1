#include "dispatch.h"

#include "analysers.h"
#include "module_info_form.h"
#include "mpeg_info_form.h"
#include "wave_info_form.h"

#include <QApplication>
#include <QByteArray>
#include <cstring>

namespace resource {
namespace {

// Created as the library loads, destroyed as it unloads.
analyser_set g_analysers;

// Every call has a dialog of its own, destroyed when it has been closed.
template <typename Dialog, typename... Analysers>
void runDialog(const char *path, Analysers &...analysers)
{
    Dialog dialog(analysers...);
    dialog.setPath(QByteArray(path));
    dialog.exec();
}

} // namespace

analyser_set &analysers() { return g_analysers; }

std::string upperExtension(const char *path)
{
    if (!path)
        return {};
    const char *name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char *dot = std::strrchr(name, '.');
    if (!dot)
        return {};
    std::string ext(dot);
    // ASCII only: the bytes of a UTF-8 name must not be touched.
    for (char &c : ext)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return ext;
}

const FileTypeRow *fileTypeOf(const std::string &ext)
{
    if (ext.size() < 2 || ext[0] != '.')
        return nullptr;
    for (const FileTypeRow &row : fileTypeTable())
        if (ext.compare(1, std::string::npos, row.extension) == 0)
            return &row;
    return nullptr;
}

media_kind kindOf(const std::string &ext)
{
    const FileTypeRow *row = fileTypeOf(ext);
    return row ? row->kind : media_kind::other;
}

int mediaDuration(const char *path)
{
    const FileTypeRow *row = fileTypeOf(upperExtension(path));
    return row && row->length ? row->length(path) : 0;
}

void showMediaInfo(const char *path)
{
    // Dialogs need the program's widget application; without one (a host
    // that is no GUI program) there is nothing to show them in.
    if (!path || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    switch (kindOf(upperExtension(path))) {
    case media_kind::mpeg: runDialog<TfrmMPEGInfo>(path, analysers().mpeg); break;
    case media_kind::wave: runDialog<Twav_info_form>(path, analysers().wave); break;
    case media_kind::module:
        runDialog<TfrmModuleInfo>(path, analysers().xm, analysers().s3m);
        break;
    case media_kind::video:
    case media_kind::cd_track:
    case media_kind::other: break;
    }
}

} // namespace resource

#pragma once

// The file types the resource plug-in ships, from their rows.
#include <QStringList>

namespace tarvo::testing {

inline QStringList shippedFileTypeList()
{
    return {
#define TARVO_FILE_TYPE(extension, description, length, dialog, tags, mimeTypes, age) extension,
#include "tarvo/file_types.def"
#undef TARVO_FILE_TYPE
    };
}

} // namespace tarvo::testing

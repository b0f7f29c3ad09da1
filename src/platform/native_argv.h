#pragma once

#include "platform/native_path.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace tarvo {

// The argument vector of exec: the program and each argument as the bytes
// nativePath gives (QProcess would pass them as UTF-8 text and lose names
// that are not UTF-8). Made before a fork, as between fork and exec nothing
// may be allocated.
class NativeArgv {
public:
    NativeArgv(const QString &program, const QStringList &arguments)
    {
        m_texts.reserve(size_t(arguments.size()) + 1);
        m_texts.push_back(nativePath(program));
        for (const QString &argument : arguments)
            m_texts.push_back(nativePath(argument));
        for (QByteArray &text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }
    NativeArgv(const NativeArgv &) = delete;
    NativeArgv &operator=(const NativeArgv &) = delete;

    const char *program() const { return m_pointers.front(); }
    char *const *data() const { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_texts;
    std::vector<char *> m_pointers;
};

} // namespace tarvo

#pragma once

#include "core/ini_file.h"

#include <QString>

namespace tarvo {

// The disc register media_cds.ini: section "Settings", one key per media CD
// holding its disc's volume serial. Serials are kept and compared as
// single-precision numbers (439041101 is written 439041088, and the serial of
// a drive that reports none, 4294967295, becomes 4294967296), so a disc is
// recognised by the same rounded value that was written for it.
class MediaCdRegister {
public:
    // The serial of a volume that reports none.
    static constexpr double kNoSerial = 4294967295.0;
    // What a missing key or a value that is not a number reads as.
    static constexpr float kMissing = -1.0f;

    explicit MediaCdRegister(const QString &path) : m_file(path) {}

    // The value stored for name, as a single-precision number.
    float value(const QString &name) const;
    // Writes value, rounded to single precision; throws TarvoError when the
    // file cannot be written.
    void write(const QString &name, double value);
    void remove(const QString &name);
    // The value of oldName (-1 when missing), rounded, under newName instead,
    // in one write.
    void move(const QString &oldName, const QString &newName);

private:
    IniFile m_file;
};

// The single-precision value of a serial, as written and compared.
inline float singlePrecision(double value) { return float(value); }

// A single-precision value as the register writes it: a whole number
// without a decimal point (the shortest form for anything else).
QString registerText(float value);

// A register value read back: -1 when it is not a number.
float parseRegisterValue(const QString &text);

} // namespace tarvo

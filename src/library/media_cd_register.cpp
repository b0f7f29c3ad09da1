/*
 * Keeps media CD serials as ini text: writing rounds to single precision before registerText
 * spells the number out, and reading parses the text and rounds it the same way, so a stored
 * serial can be matched with plain equality.
 */
#include "library/media_cd_register.h"

#include <QLocale>

#include <cmath>

namespace tarvo {
namespace {

const QString kSection = QStringLiteral("Settings");

} // namespace

QString registerText(float value)
{
    // Every serial rounds to a whole single-precision number; write it out
    // in full, as 439041088 rather than 4.39041e+08.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.2e18f)
        return QString::number(qint64(value));
    // Fractions, NaN, infinities and magnitudes from 9.2e18 up end here; that limit keeps the cast
    // above inside qint64, which ends near 9.22e18.
    return QString::number(double(value), 'g', QLocale::FloatingPointShortest);
}

float parseRegisterValue(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? singlePrecision(value) : MediaCdRegister::kMissing;
}

float MediaCdRegister::value(const QString &name) const
{
    const auto text = m_file.document().value(kSection, name);
    return text ? parseRegisterValue(*text) : kMissing;
}

void MediaCdRegister::write(const QString &name, double value)
{
    m_file.writeString(kSection, name, registerText(singlePrecision(value)));
}

void MediaCdRegister::remove(const QString &name) { m_file.removeKey(kSection, name); }

void MediaCdRegister::move(const QString &oldName, const QString &newName)
{
    // Read before the key is removed; afterwards the lookup would give kMissing.
    const float moved = value(oldName);
    IniFile::Batch batch(m_file);
    remove(oldName);
    write(newName, moved);
}

} // namespace tarvo

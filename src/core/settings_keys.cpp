/*
 * Reads and writes settings through Key entries: the entry supplies section, name and default, and
 * the value goes through IniDocument for reading or IniFile for writing. Key::type is not checked
 * here, so the caller must pick the function that matches the entry. Player locations and
 * file-type flags have no entry and use the given name as the key name.
 */
#include "core/settings_keys.h"

#include "core/ini_codec.h"
#include "core/ini_file.h"

namespace tarvo::settings {

QString playerLocationKeyName(const QString &playerName) { return playerName; }

QString readText(const IniDocument &ini, const Key &key)
{
    return ini.readString(key.section, key.keyName(), QString::fromLatin1(key.textDefault));
}

int readInteger(const IniDocument &ini, const Key &key)
{
    return ini.readInteger(key.section, key.keyName(), key.intDefault);
}

bool readBool(const IniDocument &ini, const Key &key)
{
    return ini.readBool(key.section, key.keyName(), key.intDefault != 0);
}

uint32_t readColour(const IniDocument &ini, const Key &key)
{
    return uint32_t(ini.readInteger(key.section, key.keyName(), key.intDefault));
}

QString readPlayerLocation(const IniDocument &ini, const QString &playerName)
{
    // The default is empty, so a player without a stored location reads as an empty string.
    return ini.readString(kSettings, playerLocationKeyName(playerName), QString());
}

bool readFileTypeEnabled(const IniDocument &ini, const QString &fileType)
{
    return ini.readBool(kAdvanced, fileType, kFileTypeEnabledDefault);
}

void writeText(IniFile &ini, const Key &key, const QString &value)
{
    ini.writeString(key.section, key.keyName(), value);
}

void writeInteger(IniFile &ini, const Key &key, int value)
{
    ini.writeInteger(key.section, key.keyName(), value);
}

void writeBool(IniFile &ini, const Key &key, bool value)
{
    ini.writeBool(key.section, key.keyName(), value);
}

void writeColour(IniFile &ini, const Key &key, uint32_t value)
{
    // A value above 0x7FFFFFFF turns negative here: 0xFFFFFFFF is passed on as -1, and the cast in
    // readColour() turns -1 back into 0xFFFFFFFF.
    ini.writeInteger(key.section, key.keyName(), int(value));
}

void writePlayerLocation(IniFile &ini, const QString &playerName, const QString &location)
{
    ini.writeString(kSettings, playerLocationKeyName(playerName), location);
}

void writeFileTypeEnabled(IniFile &ini, const QString &fileType, bool enabled)
{
    ini.writeBool(kAdvanced, fileType, enabled);
}

} // namespace tarvo::settings

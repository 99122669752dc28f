/*
 * Translates section, value and item numbers into registry names and reads or writes the settings
 * stored there. Two-level settings go through the base class's registry calls, while three-level
 * ones open or create the nested keys here, with the item as a DWORD. The export characters and
 * the default data folder are built on the two-level string calls and add their own fallbacks.
 */
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"

#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"

#include <QDir>
#include <QFileInfo>

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace Kinetics {

namespace {

// The position in the table is the section number, so entry 22, "MM Table", must stay in step with
// SectionMMTable. Inserting or reordering entries would send settings to other keys, and changing
// a spelling would lose what is already stored under it.
const char* const kSections[] = {
    "Settings",        "Pane Layout",     "TmcSingleGraph",   "TmcOverlayGraph",   "MMSingleGraph",
    "InhiSingleGraph", "HillSingleGraph", "MMOverlayGraph",   "InhiOverlayGraph",  "HillOverlayGraph",
    "CustomGraph",     "FilePropLayout",  "ActiveFileLayout", "RecordEventDialog", "DataNavDlg",
    "Data List",       "Peak Finder",     "Point Finder",     "Peak Area",         "Activty",
    "Main Table",      "Event Table",     "MM Table",
};

// Indexed by KineValue, for example 17 for "Left" and 29 for "DefDir". New names belong at the
// end, so that the existing numbers keep their meaning.
const char* const kValues[] = {
    "TmcGraphTabs",
    "KineGraphTabs",
    "ShowManipulation",
    "ShowMainGraph",
    "ShowMethodMMTable",
    "ShowKineticsGraph",
    "XDecimals",
    "YDecimals",
    "NoofCustomGraph",
    "Orientation",
    "ShowEnzCurve",
    "GraphNo1",
    "GraphNo2",
    "GraphNo3",
    "GraphNo4",
    "GraphNo5",
    "GraphNo6",
    "Left",
    "Top",
    "Right",
    "Bottom",
    "TextDelimiter",
    "TextQualifier",
    "NotifyConverting",
    "EnzymeDecimal",
    "TmcDecimal",
    "NotifyOverwriting",
    "NotifyDelMemData",
    "DataFormat",
    "DefDir",
};

// Names of the third level, used by GetSubInt and SetSubInt; item 10 is "KI".
const char* const kItems[] = {
    "DataType", "AxisType", "TransType", "XAxis", "YAxis",    "S",    "Km",      "V",  "Vmax", "I",
    "KI",       "Slope",    "r2",        "K",     "Activity", "Wave", "Factors", "SD", "mAbs",
};

template <size_t N> QString nameOf(const char* const (&table)[N], int index)
{
    // The table length is deduced from the array, so a longer table needs no change here. With 23
    // sections, 22 is the last valid index; 23 or -1 gives an empty name.
    return index >= 0 && size_t(index) < N ? QString::fromLatin1(table[index]) : QString();
}

// The first character of a stored export character; a blank for an empty text.
QString firstCharacter(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text.left(1);
}

} // namespace

CKineModuleRegKey::CKineModuleRegKey() : CTEVModuleRegKey(CLSID_KineticsModule) {}

QString CKineModuleRegKey::SectionName(int section)
{
    return nameOf(kSections, section);
}

QString CKineModuleRegKey::ValueName(int value)
{
    return nameOf(kValues, value);
}

QString CKineModuleRegKey::ItemName(int item)
{
    return nameOf(kItems, item);
}

BOOL CKineModuleRegKey::GetInt(int section, int value, int& out, int defaultValue) const
{
    return GetRegistryInt(SectionName(section), ValueName(value), out, defaultValue);
}

BOOL CKineModuleRegKey::SetInt(int section, int value, int data) const
{
    return SetRegistryInt(SectionName(section), ValueName(value), data);
}

BOOL CKineModuleRegKey::GetString(int section, int value, QString& out, const QString& defaultValue) const
{
    return GetRegistryString(SectionName(section), ValueName(value), out, defaultValue);
}

BOOL CKineModuleRegKey::SetString(int section, int value, const QString& data) const
{
    return SetRegistryString(SectionName(section), ValueName(value), data);
}

BOOL CKineModuleRegKey::GetSubInt(int section, int value, int item, int& out, int defaultValue) const
{
    Key sectionKey, valueKey;
    DWORD data = 0;
    // Keys are only opened for reading, so asking for a setting never creates its keys. The first
    // step that fails ends the chain and leads to the default.
    if (isOpen() && key().open(SectionName(section), sectionKey, Access::Read) == ERROR_SUCCESS &&
        sectionKey.open(ValueName(value), valueKey, Access::Read) == ERROR_SUCCESS &&
        valueKey.queryDWord(ItemName(item), data) == ERROR_SUCCESS) {
        out = int(data);
        return TRUE;
    }
    out = defaultValue;
    return FALSE;
}

BOOL CKineModuleRegKey::SetSubInt(int section, int value, int item, int data) const
{
    Key sectionKey, valueKey;
    // Each level is created before the one below it. A failure at a later step can leave empty
    // keys behind, but no item. A negative number is stored as its unsigned DWORD and GetSubInt
    // converts it back, so -1 returns as -1.
    return isOpen() && key().create(SectionName(section), sectionKey) == ERROR_SUCCESS &&
                   sectionKey.create(ValueName(value), valueKey) == ERROR_SUCCESS &&
                   valueKey.setDWord(ItemName(item), DWORD(data)) == ERROR_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL CKineModuleRegKey::CreateSectionKey(int section, Key& out) const
{
    return isOpen() && key().create(SectionName(section), out) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CKineModuleRegKey::OpenSectionKey(int section, Key& out) const
{
    return isOpen() && key().open(SectionName(section), out, Access::Read) == ERROR_SUCCESS ? TRUE : FALSE;
}

QString CKineModuleRegKey::GetTextDelimiter() const
{
    QString text = QStringLiteral(",");
    GetString(SectionSettings, ValueTextDelimiter, text, text);
    // Only one character is used for the export: a stored ";;" gives ";".
    return firstCharacter(text);
}

QString CKineModuleRegKey::GetTextQualifier() const
{
    QString text = QStringLiteral("\"");
    GetString(SectionSettings, ValueTextQualifier, text, text);
    return firstCharacter(text);
}

void CKineModuleRegKey::GetDefaultDataDir(QString& out) const
{
    out.clear();
    GetString(SectionSettings, ValueDefDir, out, QString());
    // A stored folder may have been deleted or renamed since, so it is checked at each reading and
    // not only when it is stored.
    if (out.isEmpty() || !QFileInfo(out).isDir())
        out = TEVGetDataFolder();
}

void CKineModuleRegKey::SetDefaultDataDir(const QString& path) const
{
    // A path that is not an existing folder is taken as a file in one: "C:/Data/run.kin" stores
    // "C:/Data". A folder that does not exist yet is treated the same way, and its parent is
    // stored.
    SetString(SectionSettings, ValueDefDir, QFileInfo(path).isDir() ? path : QFileInfo(path).path());
}

} // namespace Kinetics

/*
 * Keeps a module's data folder in its registry key and joins or splits the packed names that
 * address a data set inside a file. Reading the folder yields a path ending in '/', so a file name
 * can be appended directly. Splitting takes the name apart token by token, with a position that
 * carries over from one token to the next.
 */
#include "Spectro/ModuleFramework/DataFolder.h"

#include "Container/Glue/TEVContainerUtl.h"

namespace Spectrum {

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kDefaultDataDir = QStringLiteral("DefaultDataDir");

// The next token of text delimited by '|' from position pos, as strtok finds it.
QString nextToken(const QString& text, qsizetype& pos)
{
    // Runs of '|' count as one delimiter, so an empty token comes back only when no text is left.
    while (pos < text.size() && text[pos] == u'|')
        ++pos;
    const qsizetype start = pos;
    while (pos < text.size() && text[pos] != u'|')
        ++pos;
    return text.mid(start, pos - start);
}

} // namespace

QString GetDefaultDataDir(REFCLSID module)
{
    const QString fallback = TEVGetContainerPath();
    QString folder = fallback;
    CTEVModuleRegKey(module).GetRegistryString(kSettings, kDefaultDataDir, folder, fallback);
    // A value that is stored but empty also falls back to the container folder.
    if (folder.isEmpty())
        folder = fallback;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void SetDefaultDataDir(REFCLSID module, const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // Without a '/' slash is -1 and an empty text is stored, which GetDefaultDataDir later
    // replaces by the container folder.
    CTEVModuleRegKey(module).SetRegistryString(kSettings, kDefaultDataDir, path.left(slash + 1));
}

void MakeFullDataSetName(QString& fullName, const QString& file, const QString& storage,
                         const QString& dataSet)
{
    fullName = file + u'?' + storage + u'|' + dataSet;
}

BOOL SplitFullDataSetName(const QString& fullName, QString& file, QString& storage, QString& dataSet)
{
    qsizetype pos = 0;
    const QString first = nextToken(fullName, pos);
    if (first.isEmpty())
        return FALSE;
    // For "a.spc?S1|D1" the first token is "a.spc?S1" and mark is 5, giving file "a.spc" and
    // storage "S1". Without a '?' mark is -1, so mid(0) takes the whole token as the storage.
    const qsizetype mark = first.lastIndexOf(u'?');
    file = mark < 0 ? QString() : first.left(mark);
    storage = first.mid(mark + 1);
    dataSet = nextToken(fullName, pos);
    return dataSet.isEmpty() ? FALSE : TRUE;
}

} // namespace Spectrum

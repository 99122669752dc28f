/*
 * Builds the filter text of file dialogs, keeps a module's data folder in its registry key, and
 * turns what was typed into an edit box into a full path. ValidateFileNameEdit splits the text at
 * the last '/', checks the name, then either prefixes the folder from GetDataFolder or sees to it
 * that the typed folder exists. Folders keep their trailing '/' throughout, so a folder and a name
 * are joined by plain concatenation.
 */
#include "Spectro/Photometric/Files/FileNames.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Base/UserData.h"
#include "Spectro/ModuleFramework/UserMessages.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"

#include <QDir>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Photometric {

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kDataDirectory = QStringLiteral("Data Directory");
constexpr char kFileNameRefused[] = "\\/:*?\"<>|";

int message(UINT id, UINT style, QWidget* parent)
{
    return Spectrum::ShowModuleMessage(id, photometricString(id), style, parent);
}

} // namespace

QString GetFileFilter(unsigned bits)
{
    static constexpr std::pair<unsigned, UINT> kEntries[] = {
        {FilterPhotometric, IDS_FILTER_PHOTOMETRIC}, {FilterStandard, IDS_FILTER_STANDARD},
        {FilterSample, IDS_FILTER_SAMPLE},           {FilterMethod, IDS_FILTER_METHOD},
        {FilterPrevious, IDS_FILTER_PREVIOUS},       {FilterAll, IDS_FILTER_ALL},
    };
    QString filter;
    // The order of the table, not of the caller's bits, decides the order of entries: 0x41 gives
    // the photometric entry, then the one for all files. With no known bit set only the closing
    // '|' is returned.
    for (const auto& [bit, id] : kEntries)
        if (bits & bit)
            filter += photometricString(id);
    return filter + QLatin1Char('|');
}

QString GetDataFolder(REFCLSID module)
{
    QString folder;
    CTEVModuleRegKey(module).GetRegistryString(kSettings, kDataDirectory, folder, QString());
    if (folder.isEmpty())
        folder = TEVGetDataFolder();
    return folder;
}

void SetDataFolder(REFCLSID module, const QString& path)
{
    // "lab/a.pho" stores "lab/". Without a '/' lastIndexOf gives -1, so left(0) stores an empty
    // text and GetDataFolder falls back to the default folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    CTEVModuleRegKey(module).SetRegistryString(kSettings, kDataDirectory, path.left(slash + 1));
}

bool ValidateFileNameEdit(QLineEdit* edit)
{
    if (!edit)
        return false;
    const QString text = edit->text().trimmed();
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    const QString folder = text.left(slash + 1);
    const QString name = text.mid(slash + 1);
    if (name.isEmpty()) {
        message(IDS_FILENAME_EMPTY, MB_OK | MB_ICONWARNING, edit);
        return false;
    }
    // Characters from 0x80 up are accepted before the cast to char could cut them down to a
    // refused one. Zero is tested apart because strchr would match it with the end of the list.
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) {
            return c.unicode() < 0x80 && c != QChar(0) && std::strchr(kFileNameRefused, char(c.unicode()));
        })) {
        message(IDS_FILENAME_CHARACTERS, MB_OK | MB_ICONWARNING, edit);
        return false;
    }
    QString path;
    if (folder.isEmpty()) {
        path = GetDataFolder(CLSID_PhotometricModule) + name;
    } else {
        if (!QDir(folder).exists()) {
            if (message(IDS_FOLDER_CREATE_ASK, MB_YESNO | MB_ICONQUESTION, edit) != IDYES)
                return false;
            // mkpath also succeeds for a folder that already exists, so after makePrivateFolder it
            // confirms the result.
            if (!Platform::makePrivateFolder(folder) || !QDir().mkpath(folder)) {
                message(IDS_FOLDER_CREATE_FAILED, MB_OK | MB_ICONWARNING, edit);
                return false;
            }
        }
        path = text;
    }
    // Only an accepted name rewrites the box; after a refusal the typed text stays for correction.
    edit->setText(path);
    return true;
}

} // namespace Photometric

/*
 * Sets the defaults of the module's browse edit and checks file names typed into one.
 * ValidateBrowseFileName takes the text apart at the last '/', checks the name, then settles the
 * folder, and writes to the edit only when everything has passed. Its messages go through
 * fileNameMessage, with the edit's window as parent.
 */
#include "Spectro/Kinetics/Files/Dialogs/BrowseFileName.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Base/UserData.h"
#include "Spectro/ModuleFramework/FileFilter.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QDir>
#include <QFileInfo>

namespace Kinetics {

namespace {

int fileNameMessage(const char* text, UINT style, QWidget* parent)
{
    TevUtil::Message message;
    message.text = QString::fromLatin1(text);
    message.style = style;
    message.parent = parent;
    return TevUtil::messageService().show(message);
}

} // namespace

CTEVBrowseFileEdit::CTEVBrowseFileEdit(QWidget* parent) : Spectrum::CTEVBrowseFileEdit(parent)
{
    m_strTitle = QStringLiteral("Select File");
    SetFileFilter(QStringLiteral("All files (*.*)|*.*||"));
}

// Keeps the given text for GetFileFilter and hands the base class the same patterns in Qt's form,
// joined with ";;".
void CTEVBrowseFileEdit::SetFileFilter(const QString& filter)
{
    m_strFileFilter = filter;
    m_strFilter = Spectrum::ParseFileDialogFilter(filter).nameFilters.join(QStringLiteral(";;"));
}

BOOL IsBlankFileName(const QString& name)
{
    if (name.isEmpty())
        return TRUE;
    // A name that is only an extension counts as blank: the complete base name of ".txt" is empty.
    return QFileInfo(name).completeBaseName().trimmed().isEmpty() ? TRUE : FALSE;
}

BOOL ValidateBrowseFileName(QLineEdit* edit)
{
    if (!edit)
        return FALSE;
    QWidget* parent = edit->window();
    QString text = edit->text();
    // Without a slash this is -1, so mid(0) takes the whole text as the name and left(0) below
    // gives an empty folder.
    const qsizetype slash = text.lastIndexOf(u'/');
    const QString fileName = text.mid(slash + 1);
    if (fileName.isEmpty() || IsBlankFileName(fileName)) {
        fileNameMessage("Please enter a Filename.", MB_OK | MB_ICONEXCLAMATION, parent);
        return FALSE;
    }
    static const QString kRefused = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : fileName)
        if (kRefused.contains(c)) {
            fileNameMessage("Invalid Filename specified", MB_OK | MB_ICONEXCLAMATION, parent);
            return FALSE;
        }
    const QString folder = text.left(slash + 1);
    if (folder.isEmpty()) {
        QString current = QDir::currentPath();
        if (!current.endsWith(u'/'))
            current += u'/';
        text = current + text;
    } else if (!QFileInfo(folder).isDir()) {
        // Any answer but Yes returns without a further message and leaves the typed text in place.
        if (fileNameMessage("Directory does not exist! Do you want to create it?", MB_YESNO | MB_ICONQUESTION,
                            parent) != IDYES)
            return FALSE;
        // Both calls must succeed; mkpath also returns true for a folder that already exists, so
        // it can follow the first call.
        if (!Platform::makePrivateFolder(folder) || !QDir().mkpath(folder)) {
            fileNameMessage("Failed to create directory! Try another path.", MB_OK | MB_ICONEXCLAMATION,
                            parent);
            return FALSE;
        }
    }
    // Makes the path absolute and resolves "." and "..": "/data/x/../a.dat" becomes "/data/a.dat".
    edit->setText(QDir::cleanPath(QFileInfo(text).absoluteFilePath()));
    return TRUE;
}

BOOL SetControlHelpId(QWidget* dialog, int controlId, DWORD helpId)
{
    return Spectrum::SetItemContextHelpId(dialog, controlId, helpId);
}

} // namespace Kinetics

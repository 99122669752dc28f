/*
 * Adds the choice of one data set to an open-file dialog. OnSelect takes the current path, tests
 * that it is a compound file, lets CFileDataSetTreeDlg read it and list its contents, and on OK
 * copies the tree's answer into m_result and shows it in the row. GetPackedName and HasChoice both
 * go by whether m_result is complete, so that member alone decides whether a choice exists.
 */
#include "Spectro/Kinetics/Files/Dialogs/LoadFromFileDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/Kinetics/Files/Dialogs/FileDataSetTreeDlg.h"
#include "Spectro/ModuleFramework/DataFolder.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Kinetics {

namespace {

constexpr char kEarlierPackageFile[] =
    "This file was created by a Previous Tessarin software program.\nPrevious data files are not "
    "supported by this feature.\nReferto the Online Help system for more information.";
constexpr char kLoadFailed[] = "Failure to load file.";

// A free function, because the base constructor needs the row before any member of the derived
// class exists.
Spectrum::CLoadFromFileDlgBase::Row kineticsRow()
{
    Spectrum::CLoadFromFileDlgBase::Row row;
    row.templateId = CLoadFromFileDlg::IDD;
    row.labelId = CLoadFromFileDlg::IDC_DATASET_LABEL;
    row.editId = CLoadFromFileDlg::IDC_DATASET;
    row.selectId = CLoadFromFileDlg::IDC_SELECT;
    row.title = QStringLiteral("Load From File");
    row.label = QStringLiteral("&Data Set:");
    row.select = QStringLiteral("&Select ...");
    row.question = QStringLiteral("A Data Set has not been selected. Do you want to select one now?\n");
    return row;
}

void showNote(const char* text, QWidget* parent)
{
    TevUtil::Message message;
    message.text = QString::fromLatin1(text);
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.parent = parent;
    TevUtil::messageService().show(message);
}

} // namespace

CLoadFromFileDlg::CLoadFromFileDlg(const QString& defaultExtension, const QString& fileName,
                                   const QString& filter, QWidget* parent)
    : CLoadFromFileDlgBase(kineticsRow(), defaultExtension, fileName, filter, parent)
{
    const QString folder = Spectrum::GetDefaultDataDir(CLSID_KineticsModule);
    // The directory is set only when the folder exists; otherwise the dialog keeps the one it
    // already has.
    if (QFileInfo(folder).isDir())
        setDirectory(folder);
    TevUI::SetWindowContextHelpId(dataSetEdit(), 20005);
    TevUI::SetWindowContextHelpId(dataSetLabel(), 20005);
    TevUI::SetWindowContextHelpId(selectButton(), 20006);
}

CLoadFromFileDlg::~CLoadFromFileDlg() = default;

BOOL CLoadFromFileDlg::GetPackedName(QString& name) const
{
    if (!m_result.IsComplete())
        return FALSE;
    name = m_result.GetPackedName();
    return TRUE;
}

void CLoadFromFileDlg::OnSelect()
{
    const QString path = GetPathName();
    if (path.isEmpty())
        return;
    m_result.m_strFile = path;
    // StgIsStorageFile answers S_FALSE for a file of another format, which SUCCEEDED would accept,
    // so the test is against S_OK itself. Error codes end in the same note.
    if (StgIsStorageFile(path) != S_OK) {
        showNote(kEarlierPackageFile, this);
        return;
    }
    CFileDataSetTreeDlg tree(this);
    if (!tree.LoadFile(path)) {
        showNote(kLoadFailed, this);
        return;
    }
    // A set runner replaces the modal run. With any answer but IDOK the tree's result is dropped
    // and the shown text stays as it was.
    if ((m_treeRunner ? m_treeRunner(tree) : tree.DoModal()) != IDOK)
        return;
    // The tree answers its file as given, which is the path above.
    m_result = tree.m_result;
    QString shown;
    // When no display name can be made, the row is shown empty instead of with a partial text.
    if (!m_result.GetDisplayName(shown))
        shown.clear();
    ShowChoice(shown);
}

} // namespace Kinetics

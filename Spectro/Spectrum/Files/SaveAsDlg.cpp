/*
 * Turns the chosen file type into the kind of save, the source and the final path. Two tables
 * indexed by file type drive it. A type change resets the source to the document's selected data
 * set, OnSelect may replace it through the chooser, and acceptFileName tests source and path when
 * the user confirms. The caller then reads m_nSaveType and m_source, which these methods share.
 */
#include "Spectro/Spectrum/Files/SaveAsDlg.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/FillText.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/Spectrum/Document/DataNavDlg.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QFileInfo>
#include <QLineEdit>

namespace Spectrum {

namespace {

// What one file type saves, the label shown before the source and whether the user may pick
// another source.
struct TypeRow {
    int saveType;
    UINT sourceLabel;
    bool select;
};
// By file type 1 to 9.
const TypeRow kTypes[] = {
    {CSaveAsDlg::SaveFile, IDS_SAVEAS_SOURCE_FILE, true},
    {CSaveAsDlg::SaveDataSet, IDS_SAVEAS_SOURCE_DATASET, true},
    {CSaveAsDlg::SaveDataSet, IDS_SAVEAS_SOURCE_DATASET, true},
    {CSaveAsDlg::SaveDataSet, IDS_SAVEAS_SOURCE_DATASET, true},
    {CSaveAsDlg::SaveDataSet, IDS_SAVEAS_SOURCE_DATASET, true},
    {CSaveAsDlg::SaveDataSet, IDS_SAVEAS_SOURCE_DATASET, true},
    {CSaveAsDlg::SaveTemplate, IDS_SAVEAS_SOURCE_DATASET, false},
    {CSaveAsDlg::SaveTemplate, IDS_SAVEAS_SOURCE_DATASET, false},
    {CSaveAsDlg::SaveMethod, IDS_SAVEAS_SOURCE_FILE, false},
};
// Both tables are read at type - 1, so type 3 takes row 2 and "txt". A new type needs an entry at
// the same place in each; an extension left out would still compile and leave a null pointer.
constexpr int kTypeCount = int(std::size(kTypes));
// The extension each type forces on the name.
const char* const kForcedExtension[kTypeCount] = {"spc", "spc", "txt", "txt", "txt",
                                                  "txt", "spa", "spt", "smd"};

// The data tree dialog over the document: a file (mode 0) or a data set (mode 2).
bool chooseInDataTree(CSpectrumDoc* doc, int mode, CKineDataSetName& chosen, QWidget* parent)
{
    CDataNavDlg dialog(doc, mode, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    if (mode == CDataNavDlg::ChooseFile)
        chosen = CKineDataSetName(dialog.m_strFile, QString(), QString());
    else
        chosen.ParsePackedName(dialog.m_strDataSet);
    // A choice without a file name counts as cancelled.
    return !chosen.m_strFile.isEmpty();
}

} // namespace

// The flags parameter has no name because it is not used.
CSaveAsDlg::CSaveAsDlg(const QString& defaultExtension, const QString& fileName, DWORD, const QString& filter,
                       QWidget* parent, CSpectrumDoc* doc)
    : CSaveAsDlgBase(defaultExtension, fileName, filter, parent,
                     {IDC_SOURCE_LABEL, IDC_SOURCE, IDC_SELECT, spectrumString(IDS_SAVEAS_SOURCE_FILE),
                      spectrumString(IDS_SAVEAS_SELECT), 12052, 12053}),
      m_pDoc(doc)
{
    // The chooser holds this dialog as the parent of the tree dialog, so it must not be called
    // after the dialog is gone.
    m_chooseSource = [this](CSpectrumDoc* document, int mode, CKineDataSetName& chosen) {
        return chooseInDataTree(document, mode, chosen, this);
    };
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(QStringLiteral("Save As"));
    // Index 9 is the method file type; okAllowed only asks whether the value is non-zero.
    m_nMethodOnly = defaultExtension.compare(QStringLiteral("smd"), Qt::CaseInsensitive) == 0 ? 9 : 0;
    // Comes last because it uses the document, the method flag and the controls made by the base.
    // Called from a constructor, it runs this class's version even if a derived class overrides
    // it.
    OnTypeChange();
}

void CSaveAsDlg::OnTypeChange()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const int index = GetFilterIndex();
    retypeFileName();
    // An index outside the table leaves the save type, the label and the button as they were.
    if (index >= 1 && index <= kTypeCount) {
        const TypeRow& row = kTypes[index - 1];
        m_nSaveType = row.saveType;
        sourceLabel()->setText(spectrumString(row.sourceLabel));
        selectButton()->setEnabled(row.select);
    }
    updateOkButton();
    // A source picked earlier with the select button is dropped when the type changes.
    m_source = CKineDataSetName();
    if (m_pDoc)
        m_source.ParsePackedName(m_pDoc->GetSelectedDataSet());
    updateSourceText();
}

// Types 1 to 8 need a document that holds files. The method type enables OK without one, but
// acceptFileName still turns the path down when there is no document.
bool CSaveAsDlg::okAllowed() const
{
    if (m_nMethodOnly)
        return true;
    const int index = GetFilterIndex();
    if (index == TypeMethodFile)
        return true;
    return index >= 1 && index < TypeMethodFile && m_pDoc && m_pDoc->HasFiles();
}

void CSaveAsDlg::updateSourceText()
{
    m_strSourceText.clear();
    // A method has no source, so its text stays empty, as it does for an incomplete data-set name.
    if (m_nSaveType == SaveFile) {
        m_strSourceText = m_source.m_strFile;
    } else if ((m_nSaveType == SaveDataSet || m_nSaveType == SaveTemplate) && m_source.IsComplete()) {
        FormatDataSetName(m_source.GetPackedName(), m_strSourceText);
    }
    sourceEdit()->setText(m_strSourceText);
}

void CSaveAsDlg::OnSelect()
{
    const int index = GetFilterIndex();
    if (index >= 1 && index <= kTypeCount)
        m_nSaveType = kTypes[index - 1].saveType;
    // Templates and methods offer no choice: a template is made from the data set selected in the
    // document.
    if (!m_pDoc || !m_chooseSource || (m_nSaveType != SaveFile && m_nSaveType != SaveDataSet))
        return;
    // The choice goes into a local first, so that cancelling leaves m_source untouched.
    CKineDataSetName chosen;
    if (!m_chooseSource(m_pDoc, m_nSaveType == SaveFile ? 0 : 2, chosen))
        return;
    if (m_nSaveType == SaveFile)
        m_source = CKineDataSetName(chosen.m_strFile, QString(), QString());
    else
        m_source = chosen;
    // The name is proposed without its folder: "/data/run.spc" gives "run.spc".
    QString name = QFileInfo(m_source.m_strFile).fileName();
    EnsureExtension(name);
    if (QLineEdit* box = fileNameBox())
        box->setText(name);
    updateSourceText();
}

bool CSaveAsDlg::acceptFileName(QString& path)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const int index = GetFilterIndex();
    if (index < 1 || index > kTypeCount)
        return false;
    EnsureExtension(path);
    // Done before the tests below, since they must see the path that will be written.
    ReplaceExtension(path, &path, QString::fromLatin1(kForcedExtension[index - 1]));
    if (!m_pDoc)
        return false;
    const CMemoryManager& memory = m_pDoc->GetMemoryManager();
    const QString& sourceFile = m_source.m_strFile;
    // Type 2 is listed as a data-set save but is tested like a whole file: its source file must be
    // in memory, a complete data-set name is not asked for.
    if (m_nSaveType == SaveFile || (m_nSaveType == SaveDataSet && index == TypeLumetaFile)) {
        if (!memory.FileExists(sourceFile))
            return false;
        // Saving a file over itself is allowed, whatever the case of the letters. Another file
        // held in memory is refused.
        if (path.compare(sourceFile, Qt::CaseInsensitive) != 0 && memory.FileExists(path)) {
            refuse(IDS_FILE_IN_MEMORY, path);
            return false;
        }
    } else if (m_nSaveType == SaveDataSet || m_nSaveType == SaveTemplate) {
        if (!memory.FullNameExists(m_source.GetPackedName()))
            return false;
    }
    if (!QFileInfo::exists(path))
        return true;
    // Under GLP a spectrum file on disk may be replaced only by its own source. Absolute paths are
    // compared, so that a relative spelling of the same file is recognised.
    const bool spectrumFile = index == TypeSpectrumFile || index == TypeLumetaFile;
    if (m_pDoc->IsGLPCompliant() && spectrumFile &&
        QFileInfo(path).absoluteFilePath().compare(QFileInfo(sourceFile).absoluteFilePath(),
                                                   Qt::CaseInsensitive) != 0) {
        refuse(IDS_CANNOT_OVERWRITE_SPECTRUM_FILE);
        return false;
    }
    // Preset to 1, so the user is asked when no setting is stored. A stored 0 overwrites without a
    // question.
    DWORD notify = 1;
    m_pDoc->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"), &notify, 1);
    return notify == 0 || confirmOverwrite(path);
}

bool CSaveAsDlg::confirmOverwrite(const QString& path)
{
    const QString text = TevUtil::FillFirst(spectrumString(IDS_OVERWRITE_FILE), path);
    bool dontAskAgain = false;
    const bool yes = askOverwrite(text, MB_ICONQUESTION, dontAskAgain);
    // The setting is stored whatever the answer, so "No" with the box ticked also ends the
    // questions.
    m_pDoc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"),
                           dontAskAgain ? 0 : 1);
    return yes;
}

void CSaveAsDlg::refuse(UINT messageId, const QString& argument)
{
    CSaveAsDlgBase::refuse(TevUtil::FillFirst(spectrumString(messageId), argument), messageId);
}

} // namespace Spectrum

/*
 * Decides which kinetics data a Save As writes and whether the typed file name may be used. The
 * filter index of the file type picks a row of kTypes, whose manager and kind steer the label, the
 * Select button, the name shown and the checks on OK. OnTypeChange refreshes these from the
 * manager's active data set, and OnSelect replaces the selection with a choice from the data tree.
 * acceptFileName then tests the path against the manager and the disk, with m_selected as the
 * source.
 */
#include "Spectro/Kinetics/Files/Dialogs/SaveAsDialog.h"

#include "Common/TevUtil/DatasetName.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/Kinetics/Files/Data/FileManager.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Dialogs/DataNavDlg.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Kinetics {

namespace {

// The rows must keep the order of FileType: filter index 12, for example, reads kTypes[11], which
// is manager 1 and one data set.
struct TypeRow {
    int manager; // -1: none
    int kind;
};
// By file type 1 to 17.
const TypeRow kTypes[CSaveAsDialog::TypeCount] = {
    {0, CSaveAsDialog::KindFile},     {1, CSaveAsDialog::KindFile},    {2, CSaveAsDialog::KindFile},
    {3, CSaveAsDialog::KindFile},     {0, CSaveAsDialog::KindTable},   {0, CSaveAsDialog::KindDataSet},
    {0, CSaveAsDialog::KindDataSet},  {0, CSaveAsDialog::KindDataSet}, {0, CSaveAsDialog::KindDataSet},
    {0, CSaveAsDialog::KindTable},    {0, CSaveAsDialog::KindDataSet}, {1, CSaveAsDialog::KindDataSet},
    {2, CSaveAsDialog::KindDataSet},  {3, CSaveAsDialog::KindDataSet}, {0, CSaveAsDialog::KindTemplate},
    {0, CSaveAsDialog::KindTemplate}, {-1, CSaveAsDialog::KindMethod},
};

const QString kSettings = QStringLiteral("Settings");
const QString kNotifyOverwriting = QStringLiteral("NotifyOverwriting");

// chosen is written only after OK: a file name in ChooseFile mode, otherwise the data set name
// that OnSelect parses as a packed name.
bool chooseInDataTree(CKuiCB* source, int mode, QString& chosen, QWidget* parent)
{
    CDataNavDlg dialog(source, mode, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    chosen = mode == CDataNavDlg::ChooseFile ? dialog.m_strFile : dialog.m_strDataSet;
    return true;
}

} // namespace

CSaveAsDialog::CSaveAsDialog(CBaseFileManager* const (&managers)[kManagers], BOOL glp, const QString& title,
                             const QString& defaultExtension, const QString& fileName, const QString& filter,
                             QWidget* parent)
    : CSaveAsDlgBase(defaultExtension, fileName, filter, parent,
                     {IDC_TARGET_LABEL, IDC_TARGET_NAME, IDC_SELECT, KineticsText(IDS_SAVEAS_DATA_FILE),
                      QStringLiteral("S&elect..."), 14124, 14126}),
      m_bGLP(glp)
{
    // The pointers are copied, not owned, and must be in place before OnTypeChange looks up the
    // first target.
    std::copy(std::begin(managers), std::end(managers), m_managers);
    m_choose = [this](CKuiCB* source, int mode, QString& chosen) {
        return chooseInDataTree(source, mode, chosen, this);
    };
    setWindowTitle(title);
    OnTypeChange();
}

CSaveAsDialog::~CSaveAsDialog() = default;

BOOL CSaveAsDialog::ApplyFilterExtension(QString& path) const
{
    EnsureExtension(path);
    return TRUE;
}

void CSaveAsDialog::OnTypeChange()
{
    retypeFileName();
    // Must precede the label, the selection and the name, which read the kind or the target set
    // here. UpdateNameText comes last because it shows what TakeActiveDataSetName has put in
    // m_selected.
    UpdateTarget();
    updateOkButton();
    UpdateLabel();
    TakeActiveDataSetName();
    UpdateNameText();
}

void CSaveAsDialog::UpdateTarget()
{
    const int index = GetFilterIndex();
    // An index outside 1 to 17 keeps the previous target and kind.
    if (index < 1 || index > TypeCount)
        return;
    const TypeRow& row = kTypes[index - 1];
    m_pTarget = row.manager >= 0 ? m_managers[row.manager] : nullptr;
    m_nKind = row.kind;
}

bool CSaveAsDialog::okAllowed() const
{
    // The method comes from no manager, so it can be saved with no data loaded.
    const int index = GetFilterIndex();
    if (index == TypeMethod)
        return true;
    if (index < 1 || index > TypeCount)
        return false;
    const int manager = kTypes[index - 1].manager;
    return manager >= 0 && m_managers[manager] && m_managers[manager]->HasFiles();
}

void CSaveAsDialog::UpdateLabel()
{
    // A template is made from a data set and gets that label, but its Select button stays off: it
    // takes the active data set.
    const bool dataSet = m_nKind == KindDataSet || m_nKind == KindTemplate;
    sourceLabel()->setText(KineticsText(dataSet ? IDS_SAVEAS_DATA_SET : IDS_SAVEAS_DATA_FILE));
    selectButton()->setEnabled(m_nKind == KindFile || m_nKind == KindDataSet);
}

void CSaveAsDialog::TakeActiveDataSetName()
{
    // Cleared first, so that a type without a manager or an active data set does not keep the
    // previous type's selection.
    m_selected = Spectrum::CKineDataSetName();
    QString packed;
    if (m_pTarget && m_pTarget->GetActiveDataSet(packed, nullptr))
        m_selected.ParsePackedName(packed);
}

void CSaveAsDialog::UpdateNameText()
{
    m_strName.clear();
    if (m_nKind == KindFile) {
        m_strName = m_selected.m_strFile;
    } else if ((m_nKind == KindDataSet || m_nKind == KindTemplate) && m_selected.IsComplete()) {
        int format = 0;
        CTEVModuleRegKey(CLSID_KineticsModule)
            .GetRegistryInt(kSettings, QStringLiteral("DataFormat"), format, 0);
        m_strName = TevUtil::CDatasetName(m_selected.GetPackedName())
                        .GetString(TevUtil::CDatasetName::Format(format));
    }
    sourceEdit()->setText(m_strName);
}

void CSaveAsDialog::OnSelect()
{
    UpdateTarget();
    auto* source = dynamic_cast<CKuiCB*>(m_pTarget);
    if (!source || !m_choose || (m_nKind != KindFile && m_nKind != KindDataSet))
        return;
    QString chosen;
    if (!m_choose(source, m_nKind == KindFile ? CDataNavDlg::ChooseFile : CDataNavDlg::ChooseDataSet, chosen))
        return;
    if (m_nKind == KindFile)
        m_selected = Spectrum::CKineDataSetName(chosen, QString(), QString());
    else
        m_selected.ParsePackedName(chosen);
    // Proposes the source's name without its folder; only the last suffix is replaced, so
    // run.1.kin gives run.1 before the extension is added.
    QString name = QFileInfo(m_selected.m_strFile).completeBaseName();
    ApplyFilterExtension(name);
    if (QLineEdit* box = fileNameBox())
        box->setText(name);
    UpdateNameText();
}

bool CSaveAsDialog::acceptFileName(QString& path)
{
    // Done first, so that the checks below and the caller, through path, see the final name.
    ApplyFilterExtension(path);
    const QString& file = m_selected.m_strFile;
    switch (m_nKind) {
    case KindFile:
        if (!m_pTarget || !m_pTarget->HasFileName(file))
            return false;
        // Keeping the source's own name, in whatever case, is no duplicate.
        if (path.compare(file, Qt::CaseInsensitive) != 0 && m_pTarget->HasFileName(path)) {
            refuse(KineticsText(IDS_DUPLICATE_FILE_NAME), IDS_DUPLICATE_FILE_NAME);
            return false;
        }
        break;
    case KindDataSet:
    case KindTemplate:
        if (!m_pTarget || !m_pTarget->HasDataSetName(m_selected.GetPackedName()))
            return false;
        break;
    default:
        break;
    }
    if (!QFileInfo::exists(path))
        return true;
    const QString extension = Spectrum::PathExtension(path).toLower();
    // With a.kin selected, an existing b.kin is refused here, while A.KIN in the same folder goes
    // on to the overwrite question.
    if (m_bGLP == 1 && (extension == QLatin1String("kin") || extension == QLatin1String("enz")) &&
        QFileInfo(file).absoluteFilePath().compare(QFileInfo(path).absoluteFilePath(), Qt::CaseInsensitive) !=
            0) {
        refuse(KineticsText(IDS_CANNOT_OVERWRITE_DATA_FILE), IDS_CANNOT_OVERWRITE_DATA_FILE);
        return false;
    }
    // A missing setting counts as 1, so the question is asked until confirmOverwrite has stored a
    // 0.
    int notify = 1;
    CTEVModuleRegKey(CLSID_KineticsModule).GetRegistryInt(kSettings, kNotifyOverwriting, notify, 1);
    return notify == 0 || confirmOverwrite(path);
}

bool CSaveAsDialog::confirmOverwrite(const QString& path)
{
    bool dontAskAgain = false;
    const bool yes =
        askOverwrite(KineticsText(IDS_OVERWRITE_FILE).arg(path), MB_ICONINFORMATION, dontAskAgain);
    CTEVModuleRegKey(CLSID_KineticsModule)
        .SetRegistryInt(kSettings, kNotifyOverwriting, dontAskAgain ? 0 : 1);
    return yes;
}

} // namespace Kinetics

/*
 * Lets the user combine a wavelength column with a column copied from another file, and passes the
 * result to the sample table. OnBrowse runs the file choice and hands the chosen column to
 * TakeSourceB, which keeps its values and file name and gives it a free name as source B. The
 * remaining methods are the hooks through which the base page builds the formula, moves source B
 * between page and entry, and adds or deletes columns. The values belong to the page and not to
 * the entry, so SendParams sends those of the latest choice.
 */
#include "Spectro/Photometric/Method/DataCalcPropPage.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace Photometric {

namespace {

// The values are matched by position, so their order must follow ManipColumnKind. The member
// pointer names the table call for this kind of column, and a 0 in a control row means that the
// control has no label.
ManipColumnKind dataCalculationKind()
{
    return {IDD_DATA_CALCULATION_PAGE,
            IDS_DATA_CALCULATION_PREFIX,
            "*",
            IDC_DC_SOURCE_A_LABEL,
            IDC_AR_ENTRIES_LABEL,
            &CUnknownGrid::AddDataCalcColumn,
            {
                {IDC_TR_COLUMN_NAME, IDC_TR_COLUMN_NAME_LABEL, 13152},
                {IDC_TR_SOURCE, IDC_DC_SOURCE_A_LABEL, 13153},
                {IDC_TR_OPERATORS, IDC_TR_OPERATORS_LABEL, 13154},
                {IDC_DC_SOURCE_B, IDC_DC_SOURCE_B_LABEL, 13155},
                {IDC_DC_BROWSE, 0, 13156},
                {IDC_TR_EQUATION, IDC_TR_EQUATION_LABEL, 13157},
                {IDC_TR_ENTRIES, IDC_AR_ENTRIES_LABEL, 13158},
                {IDC_TR_ADD, 0, 13159},
                {IDC_TR_REMOVE, 0, 13160},
            },
            {IDC_DC_SOURCE_A_LABEL, IDC_TR_SOURCE, IDC_TR_OPERATORS_LABEL, IDC_TR_OPERATORS, IDC_DC_BROWSE,
             IDC_TR_ADD},
            false};
}

} // namespace

CDataCalcPropPage::CDataCalcPropPage() : CManipColumnPage(dataCalculationKind())
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_editSourceB = new QLineEdit(this);
    // Source B can only come from a file choice or a stored entry, so typing is blocked.
    m_editSourceB->setReadOnly(true);
    TevUtil::SetControlId(m_editSourceB, IDC_DC_SOURCE_B);
    m_btnBrowse = new QPushButton(manipString(IDS_DC_BROWSE), this);
    TevUtil::SetControlId(m_btnBrowse, IDC_DC_BROWSE);
    // Without this, Enter in one of the dialog's edits could press the button and open the file
    // choice.
    m_btnBrowse->setAutoDefault(false);
    AddKindRow(IDS_DC_SOURCE_B_LABEL, IDC_DC_SOURCE_B_LABEL, m_editSourceB, m_btnBrowse);
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

void CDataCalcPropPage::OnBrowse()
{
    // Inputs that fail the exchange keep the file dialog from opening.
    if (!UpdateData(TRUE))
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    CTemplateOpenDlg dialog(QString(), QString(), 0, GetFileFilter(FilterPhotometric | FilterSample), this);
    dialog.SetCurrentPath(m_strDocumentPath);
    const QString dataFolder = GetDataFolder(CLSID_PhotometricModule);
    // If the data folder does not exist, the dialog starts in the current directory.
    dialog.setDirectory(QDir(dataFolder).exists() ? dataFolder : QDir::currentPath() + u'/');
    // Cancelling leaves the earlier source B, its values and its file name in place.
    if (dialog.exec() != IDOK)
        return;
    QString column;
    QList<double> values;
    dialog.GetSelection(column, values);
    TakeSourceB(column, values, dialog.GetFileName());
}

void CDataCalcPropPage::TakeSourceB(const QString& column, const QList<double>& values,
                                    const QString& fileName)
{
    UpdateData(TRUE); // the other inputs as typed so far
    // Values, file name and source B are replaced together, before the inputs are refreshed, so
    // that they describe the same column.
    m_values = values;
    m_strFileName = fileName;
    // The format takes the column name and a number: Blank becomes Blank®1, and a higher number
    // serves when that name is taken.
    const QString format = QStringLiteral("%s") + manipString(IDS_SOURCE_B_MARK) + QStringLiteral("%u");
    m_strSourceB = FreeColumnName(format, column);
    UpdateInputs();
    MarkPending();
}

QString CDataCalcPropPage::BuildFormula() const
{
    // There is no formula until both sources and the operator are known. WL280.00, * and Blank®2
    // then give (WL280.00*Blank®2).
    if (source().isEmpty() || m_strSourceB.isEmpty() || operatorText().isEmpty())
        return {};
    return TevUtil::FormatTextOf(QStringLiteral("(%s%s%s)"), source(), operatorText(), m_strSourceB);
}

void CDataCalcPropPage::ExchangeKindInputs(TevUtil::CDataExchange* pDX)
{
    // Data goes one way only: the edit is read-only and m_strSourceB holds the real value, so
    // there is nothing to read back.
    if (!pDX->m_bSaveAndValidate)
        m_editSourceB->setText(m_strSourceB);
}

void CDataCalcPropPage::LoadKindInputs(const CManipColumnEntry& entry)
{
    // Only the name is loaded; m_values keeps what the last file choice brought. The cast relies
    // on this page's entries being CDataCalcIndividualData.
    m_strSourceB = static_cast<const CDataCalcIndividualData&>(entry).SourceB;
}

void CDataCalcPropPage::StoreKindInputs(CManipColumnEntry& entry) const
{
    static_cast<CDataCalcIndividualData&>(entry).SourceB = m_strSourceB;
}

void CDataCalcPropPage::SendParams(const CManipColumnEntry& entry)
{
    // The array builder takes a pointer and a count of doubles, so the list is copied into a
    // vector that lives until the call is over.
    const std::vector<double> values(m_values.cbegin(), m_values.cend());
    Platform::Com::Variant array;
    TevUtil::CVariant::CreateSafeArrayVariant(array, values.data(), int(values.size()));
    table()->AddDataCalcColParams(entry.Name, kColumnOperation, entry.Formula, entry.Equation,
                                  static_cast<const CDataCalcIndividualData&>(entry).SourceB, m_strFileName,
                                  array);
}

bool CDataCalcPropPage::CanAdd() const
{
    // Without a table nothing stands in the way of adding; with one, it must already hold measured
    // data.
    return !table() || table()->HaveMeasuredData();
}

void CDataCalcPropPage::DeleteKindColumns(const CManipColumnEntry& entry)
{
    // Removes the copied column that the entry names as source B, not the column called
    // entry.Name. A table must be present.
    table()->DeleteColumn(static_cast<const CDataCalcIndividualData&>(entry).SourceB);
}

} // namespace Photometric

/*
 * Edits one calibration column: type, formula, wavelengths, name and unit, with a child dialog per
 * type for the remaining values. Data goes from the record into page members, then to the controls
 * and children; CommitPage checks it on the way back and calls SaveToRecord. Deactivation, Next
 * and Back go through CommitPage, after TakeColumnNameEdit has read the edit boxes. m_bFilling
 * silences the combo handlers while code sets selections, and m_bLocked narrows the choices.
 * SetContext must come before activation, or there is no record to load or save.
 */
#include "Spectro/Photometric/Method/CurvePropPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/CaliChildDlg.h"
#include "Spectro/Photometric/Method/CalibrationStrings.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace Photometric {

namespace {

constexpr int kTextLength = 25;
// The order must match the calibration type values: the combo index is used as the type, and
// GetMethodText indexes this array with the record's type.
constexpr UINT kTypeTexts[] = {IDS_CAL_MULTI_POINT, IDS_CAL_SINGLE_POINT, IDS_CAL_KFACTOR, IDS_CAL_RAW_DATA};
constexpr int kWavelengthLists[] = {IDC_CAL_WL1, IDC_CAL_WL2, IDC_CAL_WL3};
constexpr int kWavelengthLabels[] = {IDC_CAL_WL1_LABEL, IDC_CAL_WL2_LABEL, IDC_CAL_WL3_LABEL};
constexpr UINT kWavelengthLabelTexts[] = {IDS_CAL_WL1_LABEL, IDS_CAL_WL2_LABEL, IDS_CAL_WL3_LABEL};
constexpr DWORD kWavelengthHelp[] = {13030, 13031, 13032};

// The formulas the list offers: text, kind, and how many names each needs.
struct FormulaItem {
    UINT text;
    int kind;
    int names;
};
// The order counts as well as the content: LoadFromRecord takes index 3 for the three-wavelength
// formula, and OnFormulaChange takes index 1 for the ratio.
constexpr FormulaItem kFormulas[] = {
    {IDS_CAL_FIXED_WAVELENGTH, CCurvePropPage::FixedWavelength, 1},
    {IDS_CAL_RATIO, CCurvePropPage::Ratio, 2},
    {IDS_CAL_DIFFERENCE, CCurvePropPage::Difference, 2},
    {IDS_CAL_THREE_WAVELENGTH, CCurvePropPage::ThreeWavelength, 3},
};

// An unknown kind, or no formula at all, needs 0 names, so the loops built on this count simply do
// nothing for it.
int namesNeeded(int kind)
{
    for (const FormulaItem& item : kFormulas)
        if (item.kind == kind)
            return item.names;
    return 0;
}

// The expression's pattern of a formula kind, and the SEP table's caption of it.
QString expressionFormat(int kind)
{
    // The number of placeholders equals the names the formula needs. Ratio with the names A and B
    // gives (A/B), three wavelengths A, B and C give (A,B,C).
    switch (kind) {
    case CCurvePropPage::FixedWavelength:
        return QStringLiteral("%s");
    case CCurvePropPage::Ratio:
        return QStringLiteral("(%s/%s)");
    case CCurvePropPage::Difference:
        return QStringLiteral("(%s-%s)");
    case CCurvePropPage::ThreeWavelength:
        return QStringLiteral("(%s,%s,%s)");
    default:
        return {};
    }
}

// A template because the standard and sample grids are separate types that both offer
// GetWLColNames. A null table counts as having no columns.
template <class Table> int wavelengthColumnCount(Table* table)
{
    QStringList names;
    if (table)
        TevUtil::CVariant::CreateCStringArray(table->GetWLColNames(), names);
    return int(names.size());
}

// A message with its id (OK button).
void showMessage(QWidget* parent, UINT id, const QString& text)
{
    TevUtil::Message message;
    message.text = text;
    message.id = id;
    message.style = MB_OK;
    message.parent = parent;
    TevUtil::messageService().show(message);
}

QString number(double value, int decimals)
{
    TevUtil::CIntlNumber formatter;
    return formatter.Format(value, decimals);
}

} // namespace

CCurvePropPage::CCurvePropPage() : CMethodPropPage(IDD_CALIBRATION_PAGE)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(sheetString(IDS_CAL_CAPTION));
    m_strUnit = sheetString(IDS_DEFAULT_UNIT);

    auto label = [this](UINT text, int id, QWidget* buddy) {
        auto* l = new QLabel(sheetString(text), this);
        TevUtil::SetControlId(l, id);
        l->setBuddy(buddy);
        return l;
    };
    m_cbType = new QComboBox(this);
    // Filled before the handlers are connected, so adding the first item, which selects it, does
    // not run OnTypeChange while the children do not exist yet.
    for (UINT text : kTypeTexts)
        m_cbType->addItem(sheetString(text));
    TevUtil::SetControlId(m_cbType, IDC_CAL_TYPE);
    m_cbFormula = new QComboBox(this);
    TevUtil::SetControlId(m_cbFormula, IDC_CAL_FORMULA);
    m_editName = new CColumnNameEdit(this);
    m_editName->setMaxLength(kTextLength);
    TevUtil::SetControlId(m_editName, IDC_CAL_COLUMN_NAME);
    m_editUnit = new QLineEdit(this);
    m_editUnit->setMaxLength(kTextLength);
    TevUtil::SetControlId(m_editUnit, IDC_CAL_UNIT);
    for (size_t n = 0; n < 3; ++n) {
        m_cbWL[n] = new QComboBox(this);
        TevUtil::SetControlId(m_cbWL[n], kWavelengthLists[n]);
    }
    m_frame = new QFrame(this);
    m_frame->setFrameShape(QFrame::StyledPanel);
    TevUtil::SetControlId(m_frame, IDC_CAL_CHILD_FRAME);
    // The frame needs its layout now: CreateChildren adds the child dialogs through
    // m_frame->layout().
    new QVBoxLayout(m_frame);

    auto* grid = new QGridLayout;
    grid->addWidget(label(IDS_CAL_TYPE_LABEL, IDC_CAL_TYPE_LABEL, m_cbType), 0, 0);
    grid->addWidget(m_cbType, 0, 1);
    grid->addWidget(label(IDS_CAL_FORMULA_LABEL, IDC_CAL_FORMULA_LABEL, m_cbFormula), 1, 0);
    grid->addWidget(m_cbFormula, 1, 1);
    grid->addWidget(label(IDS_CAL_COLUMN_NAME_LABEL, IDC_CAL_COLUMN_NAME_LABEL, m_editName), 2, 0);
    grid->addWidget(m_editName, 2, 1);
    grid->addWidget(label(IDS_CAL_UNIT_LABEL, IDC_CAL_UNIT_LABEL, m_editUnit), 3, 0);
    grid->addWidget(m_editUnit, 3, 1);
    for (int n = 0; n < 3; ++n) {
        grid->addWidget(label(kWavelengthLabelTexts[n], kWavelengthLabels[n], m_cbWL[size_t(n)]), n, 2);
        grid->addWidget(m_cbWL[size_t(n)], n, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_frame, 1);

    // Tab visits type, formula and the wavelengths first and reaches name and unit last, although
    // the grid shows the wavelengths in the right-hand columns.
    setTabOrder(m_cbType, m_cbFormula);
    setTabOrder(m_cbFormula, m_cbWL[0]);
    setTabOrder(m_cbWL[0], m_cbWL[1]);
    setTabOrder(m_cbWL[1], m_cbWL[2]);
    setTabOrder(m_cbWL[2], m_editName);
    setTabOrder(m_editName, m_editUnit);

    // currentIndexChanged also fires when code changes the selection, so without the m_bFilling
    // test refreshing the page would run the handler and wipe the expression and names.
    connect(m_cbType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bFilling)
            OnTypeChange();
    });
    connect(m_cbFormula, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bFilling)
            OnFormulaChange();
    });
    // A selection only raises the flag; the chosen texts reach m_strWL in TakeWavelengths, when
    // the page is committed.
    for (QComboBox* list : m_cbWL)
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_bFilling)
                m_bModified = true;
        });
    connect(m_editName, &QLineEdit::textEdited, this, [this] { m_bModified = true; });
    // The unit has its own flag because CommitPage treats it differently: a changed unit marks the
    // record as changed even while m_bNew is set, other edits do not.
    connect(m_editUnit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_strUnit = text;
        m_bUnitChanged = true;
    });

    const std::pair<int, DWORD> help[] = {{IDC_CAL_TYPE, 13026},        {IDC_CAL_TYPE_LABEL, 13026},
                                          {IDC_CAL_COLUMN_NAME, 13027}, {IDC_CAL_COLUMN_NAME_LABEL, 13027},
                                          {IDC_CAL_FORMULA, 13028},     {IDC_CAL_FORMULA_LABEL, 13028},
                                          {IDC_CAL_UNIT, 13029},        {IDC_CAL_UNIT_LABEL, 13029}};
    for (const auto& [control, id] : help)
        SetDlgItemHelpID(this, UINT(control), id);
    for (int n = 0; n < 3; ++n)
        SetDlgItemHelpIDs(this, UINT(kWavelengthLists[n]), UINT(kWavelengthLabels[n]), kWavelengthHelp[n]);
}

CCurvePropPage::~CCurvePropPage() = default;

void CCurvePropPage::SetContext(CCalibrationData* record, CWLData* wavelengths,
                                CParameterChecking* columnNames)
{
    m_pRecord = record;
    m_pWLData = wavelengths;
    m_pColumnNames = columnNames;
}

BOOL CCurvePropPage::OnInitDialog()
{
    CMethodPropPage::OnInitDialog();
    CreateChildren();
    return TRUE;
}

void CCurvePropPage::CreateChildren()
{
    // Called from both OnInitDialog and OnSetActive, whichever comes first; the first slot tells
    // whether the children already exist.
    if (m_children[0])
        return;
    // Placed over the frame in the order Multi, Single, K-Factor, Raw; by type index.
    m_children[CCalibrationData::MultiPoint] = new CCalMulti(this);
    m_children[CCalibrationData::SinglePoint] = new CCalSingle(this);
    m_children[CCalibrationData::KFactor] = new CCalKFac(this);
    m_children[CCalibrationData::RawData] = new CCalRaw(this);
    // The children are made with the page as their argument and then moved into the frame, as
    // plain widgets and not windows. They stay hidden until ShowChildOfType picks the one whose
    // slot equals m_nType.
    for (CCaliChildDlg* child : m_children) {
        child->CreateInPage();
        child->setParent(m_frame, Qt::Widget);
        m_frame->layout()->addWidget(child);
        child->hide();
    }
}

// ---- Lock state and outside calls ------------------------------------------------------------

void CCurvePropPage::UpdateLockState(BOOL defaultValue)
{
    // The type comes from the sheet, not from m_nType, which may hold a choice not yet committed.
    // K-factor and raw data look at the sample grid alone; the two types with standards are locked
    // by measured data in the standard, sample or SEP grid. The argument decides only when the
    // sheet is absent or reports another type.
    const int type = m_pSheet ? m_pSheet->GetCalibrationType() : -1;
    if (type == CCalibrationData::KFactor || type == CCalibrationData::RawData)
        m_bLocked = m_pSampleGrid && m_pSampleGrid->HaveMeasuredData();
    else if (type == CCalibrationData::MultiPoint || type == CCalibrationData::SinglePoint)
        m_bLocked = (m_pStandardGrid && m_pStandardGrid->HaveMeasuredData()) ||
                    (m_pSampleGrid && m_pSampleGrid->HaveMeasuredData()) ||
                    (m_pSepGrid && m_pSepGrid->HaveMeasuredData());
    else
        m_bLocked = defaultValue != FALSE;
}

QString CCurvePropPage::DefaultColumnName() const
{
    // The record's ItemName wins over the generic text from the resources.
    if (m_pRecord && !m_pRecord->ItemName.isEmpty())
        return m_pRecord->ItemName;
    return sheetString(IDS_CAL_DEFAULT_COLUMN);
}

// ---- Record ----------------------------------------------------------------------------------

void CCurvePropPage::ChangeUseCount(const QString& name, int step)
{
    if (!m_pWLData)
        return;
    // Names without an entry, and entries deleted or carrying the deleted prefix, are passed over,
    // so their counts stay as they are.
    CWLIndividualData* entry = FindEntry(m_pWLData->Entries, name);
    if (entry && !entry->Deleted && !entry->Name.startsWith(kDeletedPrefix))
        entry->ReferenceCount += step;
}

void CCurvePropPage::LoadFromRecord()
{
    if (!m_pRecord)
        return;
    const CCalibrationData& r = *m_pRecord;
    m_strColumnName = r.ColumnName;
    m_strUnit = r.Unit;
    m_strExpression = r.WavelengthExpression;
    m_dConcentration = r.SinglePointConcentration;
    m_nOrder = r.Order;
    m_nCurveForm = r.CurveForm;
    m_nZeroInterception = r.ZeroInterception;
    m_dK = {r.K0, r.K1, r.K2, r.K3};
    m_dEstimatedSolution = r.EstimatedSolution;
    m_nFormulaKind = r.FormulaKind;
    // m_nFormulaKind is the stored value and m_nFormulaIndex the position in the full formula
    // list; the three-wavelength kind is mapped explicitly to the last position, 3.
    m_nFormulaIndex = r.FormulaKind == ThreeWavelength ? 3 : r.FormulaKind;
    m_nType = r.CalibrationType;
    m_names = r.WavelengthNames;
    // With two stored names the third slot becomes empty, since value() returns an empty string
    // past the end. With no names, or more than three, the slots keep their previous texts.
    if (m_names.size() >= 1 && m_names.size() <= 3)
        for (size_t n = 0; n < 3; ++n)
            m_strWL[n] = m_names.value(int(n));
}

void CCurvePropPage::SaveToRecord()
{
    if (!m_pRecord)
        return;
    CCalibrationData& r = *m_pRecord;
    const bool editable = !r.ReadOnly;
    // A read-only record keeps its column name unless the calibration is new. Raw data has no name
    // of its own on the page, so it is stored under the fixed resource text.
    if (editable || m_bNew) {
        if (m_nType == CCalibrationData::RawData)
            m_strColumnName = sheetString(IDS_RAW_DATA);
        r.ColumnName = m_strColumnName;
    }
    // Has to be compared before r.Unit is overwritten. A unit typed and then restored drops the
    // flag here, so by itself it does not lead to CommitColumnName.
    if (m_strUnit == r.Unit)
        m_bUnitChanged = false;
    r.Unit = m_strUnit;
    r.WavelengthExpression = m_strExpression;
    r.SinglePointConcentration = m_dConcentration;
    r.Order = m_nOrder;
    r.FormulaKind = m_nFormulaKind;
    r.CalibrationType = m_nType;
    r.ZeroInterception = m_nZeroInterception;
    r.CurveForm = m_nCurveForm;
    r.K0 = m_dK[0];
    r.K1 = m_dK[1];
    r.K2 = m_dK[2];
    r.K3 = m_dK[3];
    r.EstimatedSolution = m_dEstimatedSolution;
    r.ChangedFlag = m_nChanged;
    // The wavelengths the previous formula used are released, each once, before the new ones are
    // counted (a name's occurrence inside another name's text is no use of it).
    if (editable && !m_bLocked)
        for (const QString& name : r.WavelengthNames)
            ChangeUseCount(name, -1);
    // Assigned after the release loop because that loop reads the old names. In an editable,
    // unlocked record, going from A, B to B, C changes A by -1, B by 0 and C by +1.
    r.WavelengthNames = m_names;
    for (const QString& name : r.WavelengthNames)
        ChangeUseCount(name, +1);
}

// ---- Activation ------------------------------------------------------------------------------

BOOL CCurvePropPage::OnSetActive()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (CPropertySheet* owner = sheet()) {
        // The buttons are set from the event loop, after this activation has returned. QPointer
        // turns null if the sheet is destroyed before then.
        QPointer<CPropertySheet> target(owner);
        QMetaObject::invokeMethod(
            owner,
            [target] {
                if (target && target->IsWizardMode())
                    target->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
            },
            Qt::QueuedConnection);
    }
    CreateChildren();
    LoadFromRecord();
    // A record without a type starts as multi-point. m_nType serves as an index into m_children,
    // so it has to be a real type from here on.
    if (m_nType == -1)
        m_nType = CCalibrationData::MultiPoint;
    // Once the lock is set or a grid holds calibration data, the calibration no longer counts as
    // new, and later edits raise the record's changed flag.
    if (m_bNew && (m_bLocked || (m_pStandardGrid && m_pStandardGrid->HaveCalibrationData()) ||
                   (m_pSampleGrid && m_pSampleGrid->HaveCalibrationData())))
        m_bNew = false;
    if (m_nFormulaIndex == -1)
        m_nFormulaIndex = 0;
    m_available.clear();
    // A locked multi-point or single-point calibration may choose only from the columns returned
    // by GetStandardWavelengthColumns. In the other cases the wavelength table supplies the names,
    // without its deleted entries.
    if (!m_bLocked || m_nType >= CCalibrationData::KFactor) {
        if (m_pWLData)
            for (const auto& entry : m_pWLData->Entries)
                if (!entry->Deleted && !entry->Name.startsWith(kDeletedPrefix))
                    m_available.append(entry->Name);
    } else {
        GetStandardWavelengthColumns(m_available);
    }
    FillWavelengthLists();
    FillFormulaList();
    if (m_bNew && m_nFormulaKind != FixedWavelength)
        m_strColumnName = DefaultColumnName();
    // All four children are loaded, not just the visible one, and only after LoadFromRecord has
    // filled the page members they are loaded from.
    for (CCaliChildDlg* child : m_children)
        child->LoadFromPage();
    ShowChildOfType();
    // Single point fixes both settings whatever the record held; CommitPage sets zero interception
    // again before saving.
    if (m_nType == CCalibrationData::SinglePoint) {
        m_nZeroInterception = 1;
        m_nOrder = 0;
    }
    UpdateLockState(FALSE);
    m_bEditable = m_pRecord && !m_pRecord->ReadOnly;
    // The flags are cleared at the end of loading, so only what the user does from now on counts
    // as a change.
    m_bModified = false;
    m_nChanged = 0;
    m_bUnitChanged = false;
    // Raw data shows no name, a fixed wavelength takes its expression as the name, and the other
    // formulas fall back on the default when the name is empty.
    if (m_nType == CCalibrationData::RawData)
        m_strColumnName.clear();
    else if (m_nFormulaKind == FixedWavelength)
        m_strColumnName = m_strExpression;
    else if (m_strColumnName.isEmpty())
        m_strColumnName = DefaultColumnName();
    ShowValues();
    EnableControls();
    return CMethodPropPage::OnSetActive();
}

void CCurvePropPage::FillWavelengthLists()
{
    m_bFilling = true;
    for (size_t n = 0; n < 3; ++n) {
        m_cbWL[n]->clear();
        m_cbWL[n]->addItems(m_available);
        // A name that is no longer available gives -1 from findText and leaves the list without a
        // selection; CommitPage then reports it as a missing wavelength.
        m_cbWL[n]->setCurrentIndex(m_cbWL[n]->findText(m_strWL[n]));
    }
    m_bFilling = false;
}

int CCurvePropPage::UsableNameCount()
{
    // Unlocked, all formulas are offered whatever the number of wavelengths; OnFormulaChange
    // checks that number when one is chosen. Locked, the count comes from the grid that belongs to
    // the type: standards for multi-point and single-point, samples for the others.
    if (!m_bLocked)
        return 3;
    return m_nType <= CCalibrationData::SinglePoint ? wavelengthColumnCount(m_pStandardGrid)
                                                    : wavelengthColumnCount(m_pSampleGrid);
}

void CCurvePropPage::FillFormulaList()
{
    m_bFilling = true;
    m_cbFormula->clear();
    const int usable = UsableNameCount();
    // The kind travels as item data because a kind need not equal its position. With 2 usable
    // names the list holds fixed wavelength, ratio and difference; three wavelengths needs 3 and
    // is left out.
    for (const FormulaItem& item : kFormulas)
        if (usable >= item.names)
            m_cbFormula->addItem(sheetString(item.text), item.kind);
    m_bFilling = false;
    // Called after the flag is dropped because SelectFormulaOfKind raises and drops m_bFilling
    // itself; calls inside a filling block would end the block early.
    SelectFormulaOfKind();
}

void CCurvePropPage::SelectFormulaOfKind()
{
    m_bFilling = true;
    m_cbFormula->setCurrentIndex(m_nFormulaKind == NoFormula ? -1 : m_cbFormula->findData(m_nFormulaKind));
    m_bFilling = false;
}

void CCurvePropPage::ShowChildOfType()
{
    for (size_t type = 0; type < m_children.size(); ++type)
        m_children[type]->setVisible(int(type) == m_nType);
}

void CCurvePropPage::ShowValues()
{
    m_bFilling = true;
    m_cbType->setCurrentIndex(m_nType);
    for (size_t n = 0; n < 3; ++n)
        m_cbWL[n]->setCurrentIndex(m_cbWL[n]->findText(m_strWL[n]));
    // A name equal to the expression is shown as an empty box, since it was derived and not typed.
    // TakeColumnNameEdit relies on this when it ignores an empty box.
    m_editName->setText(m_strColumnName.isEmpty() || m_strColumnName == m_strExpression ? QString()
                                                                                        : m_strColumnName);
    m_editUnit->setText(m_strUnit);
    m_bFilling = false;
    SelectFormulaOfKind();
}

void CCurvePropPage::EnableControls()
{
    auto enable = [this](int control, int label, bool on) {
        EnableDlgItem(control, on);
        EnableDlgItem(label, on);
    };
    const bool raw = m_nType == CCalibrationData::RawData;
    const bool open = m_bEditable;
    // The lock closes type and unit only; formula and wavelengths stay open in an editable record.
    // The name box also needs a formula other than fixed wavelength and a column no other column
    // refers to.
    enable(IDC_CAL_TYPE, IDC_CAL_TYPE_LABEL, open && !m_bLocked);
    enable(IDC_CAL_FORMULA, IDC_CAL_FORMULA_LABEL, open && !raw);
    enable(IDC_CAL_COLUMN_NAME, IDC_CAL_COLUMN_NAME_LABEL,
           open && !raw && m_nFormulaKind != FixedWavelength && !UsedByOtherColumns());
    enable(IDC_CAL_UNIT, IDC_CAL_UNIT_LABEL, open && !raw && !m_bLocked);
    int lists = 0;
    if (!raw) {
        switch (m_nFormulaKind) {
        case FixedWavelength:
            // With measured data and a single available name there is nothing to choose, so even
            // the first list is disabled.
            lists = m_bLocked && m_available.size() == 1 ? 0 : 1;
            break;
        case Ratio:
        case Difference:
            lists = 2;
            break;
        case ThreeWavelength:
            lists = 3;
            break;
        default:
            break;
        }
    }
    for (int n = 0; n < 3; ++n)
        enable(kWavelengthLists[n], kWavelengthLabels[n], open && n < lists);
}

bool CCurvePropPage::UsedByOtherColumns() const
{
    return m_pRecord && m_pRecord->ReferenceCount > 0;
}

void CCurvePropPage::ShowColumnInUse(UINT whatId)
{
    const QString item = m_pRecord ? m_pRecord->ItemName : QString();
    showMessage(this, IDS_CAL_COLUMN_IN_USE,
                TevUtil::FormatTextOf(sheetString(IDS_CAL_COLUMN_IN_USE), sheetString(whatId), item));
}

void CCurvePropPage::OnTypeChange()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const int type = m_cbType->currentIndex();
    if (type == CCalibrationData::RawData && !m_bLocked && UsedByOtherColumns()) {
        ShowColumnInUse(IDS_CAL_RAW_DATA);
        m_bFilling = true;
        m_cbType->setCurrentIndex(m_nType = CCalibrationData::MultiPoint);
        m_bFilling = false;
        return;
    }
    m_nType = type;
    m_bModified = true;
    ShowChildOfType();
    // The expression, names and column name belong to the old choice. CommitPage builds the
    // expression and names again from the lists.
    m_strExpression.clear();
    m_names.clear();
    m_strColumnName.clear();
    if (type <= CCalibrationData::KFactor) {
        // These are starting values for the new type: order 2 without zero interception for
        // multi-point and K-factor. They must be set before LoadFromPage below hands them to the
        // child.
        if (type == CCalibrationData::SinglePoint) {
            m_nOrder = 0;
            m_nZeroInterception = 1;
        } else {
            m_nOrder = 2;
            m_nZeroInterception = 0;
        }
        if (m_nFormulaIndex == -1) {
            m_nFormulaIndex = 0;
            m_nFormulaKind = FixedWavelength;
        }
        if (m_nFormulaIndex != 0)
            m_strColumnName = DefaultColumnName();
    } else {
        // Raw data uses no formula, so the wavelengths are emptied too and the formula list ends
        // up without a selection.
        for (QString& name : m_strWL)
            name.clear();
        m_nFormulaIndex = -1;
        m_nFormulaKind = NoFormula;
    }
    m_children[size_t(type)]->LoadFromPage();
    ShowValues();
    EnableControls();
}

void CCurvePropPage::OnFormulaChange()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const int index = m_cbFormula->currentIndex();
    // An empty selection has no item data to read, so it is mapped to NoFormula explicitly.
    const int kind = index < 0 ? NoFormula : m_cbFormula->itemData(index).toInt();
    if (kind == FixedWavelength && !m_bLocked && UsedByOtherColumns()) {
        ShowColumnInUse(IDS_CAL_FIXED_WAVELENGTH);
        m_nFormulaKind = Ratio;
        m_nFormulaIndex = 1;
        SelectFormulaOfKind();
        return;
    }
    // Too few names for the formula: the choice is refused and everything stays as it was.
    if (kind != NoFormula && m_available.size() < namesNeeded(kind)) {
        ShowMessageAndFocus(IDS_CAL_NOT_ENOUGH_FOR_FORMULA, IDC_CAL_FORMULA);
        SelectFormulaOfKind();
        return;
    }
    m_bModified = true;
    m_strExpression.clear();
    m_names.clear();
    // Only the slots beyond the new formula's need are emptied: a ratio needs 2 names, so the loop
    // starts at 2 and clears just the third.
    for (int n = namesNeeded(kind); n < 3; ++n)
        m_strWL[size_t(n)].clear();
    m_nFormulaIndex = index;
    m_nFormulaKind = kind;
    if (m_nType <= CCalibrationData::KFactor) {
        // Types up to K-factor do not keep an index of -1; it becomes 0, which also leaves the
        // column name empty below.
        if (m_nFormulaIndex == -1)
            m_nFormulaIndex = 0;
        m_strColumnName = m_nFormulaIndex != 0 ? DefaultColumnName() : QString();
    } else {
        m_strColumnName.clear();
        for (QString& name : m_strWL)
            name.clear();
        m_nFormulaIndex = -1;
    }
    ShowValues();
    EnableControls();
}

// ---- Committing ------------------------------------------------------------------------------

void CCurvePropPage::TakeWavelengths()
{
    for (size_t n = 0; n < 3; ++n)
        m_strWL[n] = m_cbWL[n]->currentText();
}

bool CCurvePropPage::TakeColumnNameEdit()
{
    // An empty box does not erase the name, because ShowValues leaves it empty whenever the name
    // equals the expression.
    const QString typed = m_editName->text().trimmed();
    if (!typed.isEmpty())
        m_strColumnName = typed;
    m_strUnit = m_editUnit->text();
    return true;
}

bool CCurvePropPage::MissingWavelength(int& list) const
{
    // Checks only as many slots as the formula uses and hands back the first empty one, so the
    // caller can put the focus on that list.
    for (int n = 0; n < namesNeeded(m_nFormulaKind); ++n)
        if (m_strWL[size_t(n)].isEmpty()) {
            list = n;
            return true;
        }
    return false;
}

// Checks the page and stores it in the record, returning FALSE when the user has to stay. With ask
// set, as Back does, a missing wavelength leads to an offer to discard the edits; otherwise it is
// reported as an error.
BOOL CCurvePropPage::CommitPage(BOOL ask)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (m_nType == -1)
        return FALSE;
    TakeWavelengths();
    const bool raw = m_nType == CCalibrationData::RawData;
    if (!raw) {
        int missing = 0;
        if (MissingWavelength(missing)) {
            if (!ask) {
                ShowMessageAndFocus(IDS_CAL_MISSING_WAVELENGTH, kWavelengthLists[missing]);
                return FALSE;
            }
            TevUtil::Message question;
            question.text = sheetString(IDS_CAL_DISCARD_QUESTION);
            question.id = IDS_CAL_DISCARD_QUESTION;
            question.style = MB_YESNO | MB_ICONQUESTION;
            question.parent = this;
            if (TevUtil::messageService().show(question) != IDYES)
                return FALSE;
            // Discarding puts the stored values back and returns before SaveToRecord, so neither
            // the record nor the use counts are touched.
            LoadFromRecord();
            if (m_nFormulaIndex == -1)
                m_nFormulaIndex = 0;
            ShowValues();
            return TRUE;
        }
        const auto& wl = m_strWL;
        bool duplicate = false;
        int focus = IDC_CAL_WL2;
        if ((m_nFormulaKind == Ratio || m_nFormulaKind == Difference) && wl[0] == wl[1])
            duplicate = true;
        else if (m_nFormulaKind == ThreeWavelength && (wl[0] == wl[1] || wl[0] == wl[2] || wl[1] == wl[2])) {
            duplicate = true;
            // The focus goes to the later box of the equal pair: A, A, B points to the second
            // list, while A, B, A and A, B, B point to the third.
            focus = wl[0] == wl[1] ? IDC_CAL_WL2 : IDC_CAL_WL3;
        }
        if (duplicate) {
            ShowMessageAndFocus(IDS_CAL_DUPLICATED, focus);
            return FALSE;
        }
        const int needed = namesNeeded(m_nFormulaKind);
        m_names.clear();
        for (int n = 0; n < needed; ++n)
            m_names.append(wl[size_t(n)]);
        if (m_names.contains(QString()))
            return FALSE;
        // Names beyond the formula's need come out of value() as empty strings, and the shorter
        // patterns have no placeholder for them.
        m_strExpression = TevUtil::FormatTextOf(expressionFormat(m_nFormulaKind), m_names.value(0),
                                                m_names.value(1), m_names.value(2));
    }
    CCaliChildDlg* child = m_children[size_t(m_nType)];
    switch (m_nType) {
    case CCalibrationData::MultiPoint:
    case CCalibrationData::KFactor:
        // The message is shown first and the default name filled in afterwards, so a second
        // attempt finds a name and gets past this test.
        if (m_strColumnName.isEmpty() && m_nFormulaKind != FixedWavelength) {
            ShowMessageAndFocus(IDS_CAL_ENTER_COLUMN, IDC_CAL_COLUMN_NAME);
            m_strColumnName = DefaultColumnName();
            return FALSE;
        }
        // m_names is empty here when no formula is selected. SaveToPage brings the child's values
        // into the page members and has to succeed before SaveToRecord copies them.
        if (m_names.isEmpty() || !child->SaveToPage())
            return FALSE;
        break;
    case CCalibrationData::SinglePoint:
        if (m_names.isEmpty())
            return FALSE;
        m_nZeroInterception = 1;
        if (!child->SaveToPage())
            return FALSE;
        break;
    default:
        if (!child->SaveToPage())
            return FALSE;
        break;
    }
    // Decided before SaveToRecord, which copies m_nChanged into the record. Edits to a new
    // calibration do not count as changes here, but a changed unit does.
    if ((m_bModified && !m_bNew) || m_bUnitChanged)
        m_nChanged = 1;
    SaveToRecord();
    // Runs after SaveToRecord, so the record already holds the new wavelengths when the sheet
    // updates its tables.
    if (m_pSheet)
        m_pSheet->ApplyWavelengthsToTables();
    if ((m_bModified || m_bUnitChanged) && !CommitColumnName(TRUE))
        return FALSE;
    // Reached only when everything was accepted. An earlier FALSE leaves m_bModified set, so the
    // next attempt still goes through the column name step.
    m_bModified = false;
    m_nChanged = 0;
    m_bUnitChanged = false;
    return TRUE;
}

BOOL CCurvePropPage::OnKillActive()
{
    if (m_pSheet && m_pSheet->m_bSkipCalibrationValidation)
        return TRUE;
    // Without any wavelength to choose, CommitPage would refuse every formula and the user could
    // not leave the page.
    if (m_available.isEmpty())
        return TRUE;
    TakeColumnNameEdit();
    return CommitPage(FALSE);
}

int CCurvePropPage::OnWizardNext()
{
    TakeColumnNameEdit();
    if (!CommitPage(FALSE))
        return -1;
    // K-factor and raw data go straight to the samples page by returning its template id; the
    // other types leave the next page to the base class.
    if (m_pSheet && m_nType >= CCalibrationData::KFactor) {
        CMethodPropPage* samples = m_pSheet->MethodPage(CPhotoMethodSht::PageSamplesParams);
        return samples ? int(samples->templateId()) : 0;
    }
    return CMethodPropPage::OnWizardNext();
}

int CCurvePropPage::OnWizardBack()
{
    TakeColumnNameEdit();
    // Back passes TRUE, so an incomplete page can be left by discarding its edits, whereas Next
    // insists on a complete one.
    if (!CommitPage(TRUE))
        return -1;
    return CMethodPropPage::OnWizardBack();
}

// ---- Method text -----------------------------------------------------------------------------

BOOL CCurvePropPage::GetMethodTitle(QString& title)
{
    title = sheetString(IDS_CAL_TITLE);
    return TRUE;
}

BOOL CCurvePropPage::GetMethodText(CPropPageSafeArray& table)
{
    // The rows are read from the record, not from the page members, so uncommitted edits do not
    // appear.
    if (!m_pRecord)
        return TRUE;
    const CCalibrationData& r = *m_pRecord;
    LONG row = 0;
    auto put = [&](UINT label, const QString& value) { SetTextRow(table, row++, sheetString(label), value); };
    // Raw data gets a single row, as it has neither formula nor unit to report.
    if (r.CalibrationType == CCalibrationData::RawData) {
        put(IDS_CAL_ROW_TYPE, sheetString(IDS_CAL_RAW_DATA));
        return TRUE;
    }
    // Keeps the index into kTypeTexts below within its four entries; a record without a type adds
    // no rows.
    if (r.CalibrationType < 0 || r.CalibrationType > CCalibrationData::RawData)
        return TRUE;
    put(IDS_CAL_ROW_COLUMN, r.ColumnName);
    put(IDS_CAL_ROW_TYPE, sheetString(kTypeTexts[r.CalibrationType]));
    put(IDS_CAL_ROW_UNIT, r.Unit);
    put(IDS_CAL_ROW_WAVELENGTH, r.WavelengthExpression);
    switch (r.CalibrationType) {
    case CCalibrationData::MultiPoint:
        put(IDS_CAL_ROW_EQUATION, MultiPointFormula(r.CurveForm, r.Order));
        put(IDS_CAL_ROW_ZERO, sheetString(r.ZeroInterception ? IDS_CAL_SELECTED : IDS_CAL_NOT_SELECTED));
        break;
    case CCalibrationData::SinglePoint:
        put(IDS_CAL_ROW_CONCENTRATION, number(r.SinglePointConcentration, 4));
        break;
    case CCalibrationData::KFactor: {
        put(IDS_CAL_ROW_EQUATION, KFactorFormula(r.Order));
        const double k[] = {r.K0, r.K1, r.K2, r.K3};
        constexpr UINT labels[] = {IDS_CAL_ROW_K0, IDS_CAL_ROW_K1, IDS_CAL_ROW_K2, IDS_CAL_ROW_K3};
        // The clamp keeps the index into labels and k at 3 or below. Order 0 lists K1 and K0,
        // order 2 lists K3 down to K0, and the estimated solution is added from order 1 upwards.
        const int order = std::clamp(r.Order, 0, 2);
        for (int n = order + 1; n >= 0; --n)
            put(labels[n], number(k[n], 4));
        if (order >= 1)
            put(IDS_CAL_ESTIMATED_SOLUTION, number(r.EstimatedSolution, 3));
        break;
    }
    default:
        break;
    }
    return TRUE;
}

} // namespace Photometric

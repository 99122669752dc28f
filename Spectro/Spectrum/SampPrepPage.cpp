/*
 * Shows five free text notes, moves them between the controls and five strings, and stores the
 * strings with the method. The constructor creates the widgets from kFields, OnInitDialog adds the
 * date and time bar and the help ids, and DoDataExchange copies the text by control id. Clearing,
 * backup and archiving each list the same strings separately, so a new note has to be added in all
 * of these places.
 */
#include "Spectro/Spectrum/SampPrepPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Spectrum/DateTimeToolBar.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace Spectrum {

namespace {

// One form row. The control id set from it is the one DoDataExchange later uses to find the edit.
struct Field {
    int control;
    int label;
    UINT labelText;
    DWORD helpId;
};
// In the order the page shows them.
const Field kFields[] = {
    {CSampPrepPPG::IDC_WEIGHT, 1053, IDS_SAMPLE_WEIGHT_LABEL, 12035},
    {CSampPrepPPG::IDC_VOLUME, 1055, IDS_SAMPLE_VOLUME_LABEL, 12037},
    {CSampPrepPPG::IDC_DILUTION, 1054, IDS_SAMPLE_DILUTION_LABEL, 12036},
    {CSampPrepPPG::IDC_PATH_LENGTH, 1056, IDS_SAMPLE_PATH_LABEL, 12038},
    {CSampPrepPPG::IDC_ADDITIONAL_INFO, 1057, IDS_SAMPLE_INFO_LABEL, 12039},
};

} // namespace

CSampPrepPPG::CSampPrepPPG() : CModuleBasePropPage(21457)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(spectrumString(IDS_SAMPLE_PREP_CAPTION));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(spectrumString(IDS_SAMPLE_PREP_HEADING), this));
    // An empty widget that marks the bar's position. OnInitDialog passes its id to CreateInPlace,
    // so the id must be set here.
    auto* place = new QWidget(this);
    TevUtil::SetControlId(place, IDC_TOOLBAR_PLACE);
    layout->addWidget(place);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (const Field& field : kFields) {
        QWidget* edit = nullptr;
        if (field.control == IDC_ADDITIONAL_INFO) {
            auto* box = new QPlainTextEdit(this);
            // Otherwise Tab would be typed into the box and could not move on to the next control.
            box->setTabChangesFocus(true);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            edit = box;
        } else {
            edit = new QLineEdit(this);
        }
        TevUtil::SetControlId(edit, field.control);
        auto* label = new QLabel(spectrumString(field.labelText), this);
        TevUtil::SetControlId(label, field.label);
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    // The bar's buttons take the focus when clicked: remember where it was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null widget means the application lost the focus, and the remembered control is then
        // kept. Controls outside the page and the bar's own buttons do not replace it either.
        if (now && isAncestorOf(now) && !(m_pDateTimeBar && m_pDateTimeBar->isAncestorOf(now)))
            m_lastFocus = now;
    });
}

CSampPrepPPG::~CSampPrepPPG() = default;

void CSampPrepPPG::GetStreamName(QString& name)
{
    name = QStringLiteral("SamplePrepStream");
}

void CSampPrepPPG::GetTextTable(QStringList& labels, QStringList& values)
{
    // Labels and values are paired by position, so both lists need the same order. It is the
    // display order, not the storage order of Serialize.
    labels << spectrumString(IDS_SAMPLE_WEIGHT) << spectrumString(IDS_SAMPLE_VOLUME)
           << spectrumString(IDS_SAMPLE_DILUTION) << spectrumString(IDS_SAMPLE_PATH_LENGTH)
           << spectrumString(IDS_SAMPLE_ADDITIONAL_INFO);
    values << m_strWeight << m_strVolume << m_strDilution << m_strPathLength << m_strAdditionalInfo;
}

UINT CSampPrepPPG::GetTitleId()
{
    return IDS_SAMPLE_PREP_TITLE;
}

HRESULT CSampPrepPPG::InitNewSettings()
{
    m_strDilution.clear();
    m_strAdditionalInfo.clear();
    m_strPathLength.clear();
    m_strVolume.clear();
    m_strWeight.clear();
    return S_OK;
}

void CSampPrepPPG::SaveRestoreSettings(BOOL save)
{
    // One array serves both directions, so slot 0 is the dilution and slot 4 the weight when
    // saving and when restoring. There is a single backup: a second save replaces the first.
    QString* fields[] = {&m_strDilution, &m_strAdditionalInfo, &m_strPathLength, &m_strVolume, &m_strWeight};
    for (int i = 0; i < 5; ++i) {
        if (save)
            m_saved[i] = *fields[i];
        else
            *fields[i] = m_saved[i];
    }
}

ULONG CSampPrepPPG::GetMaxStreamSize()
{
    return 1000;
}

void CSampPrepPPG::Serialize(CArchive& ar)
{
    // The strings carry no tags, so their order is the stream format. Changing it would put stored
    // notes into the wrong fields.
    if (ar.IsStoring())
        ar << m_strDilution << m_strAdditionalInfo << m_strPathLength << m_strVolume << m_strWeight;
    else
        ar >> m_strDilution >> m_strAdditionalInfo >> m_strPathLength >> m_strVolume >> m_strWeight;
}

BOOL CSampPrepPPG::OnInitDialog()
{
    CModuleBasePropPage::OnInitDialog();
    Platform::Resources::ResourceScope scope(moduleResources());
    // Created once, so a repeated call adds neither a second bar nor a second connection.
    if (!m_pDateTimeBar) {
        m_pDateTimeBar = new CDateTimeToolBar(SpectrumDateTimeButtons(), this);
        // On failure the bar is only hidden. The pointer stays set, so null checks on it still
        // pass.
        if (!m_pDateTimeBar->CreateInPlace(this, IDC_TOOLBAR_PLACE))
            m_pDateTimeBar->hide();
        connect(m_pDateTimeBar, &CDateTimeToolBar::command, this, &CSampPrepPPG::OnCommand);
    }
    for (const Field& field : kFields)
        SetDlgItemHelpIDs(this, field.control, field.label, field.helpId);
    return TRUE;
}

void CSampPrepPPG::OnCommand(UINT id)
{
    QWidget* info = TevUtil::FindControl(this, IDC_ADDITIONAL_INFO);
    QWidget* focus = QApplication::focusWidget();
    // A click has already moved the focus to the bar, so the remembered control decides. After
    // typing in the additional-information box, a date button inserts there; after typing a weight
    // it does nothing.
    if (focus && m_pDateTimeBar && m_pDateTimeBar->isAncestorOf(focus))
        focus = m_lastFocus;
    if (m_pDateTimeBar && info && focus == info) {
        Platform::Resources::ResourceScope scope(moduleResources());
        m_pDateTimeBar->OnInsertDateTime(id, info);
    }
}

void CSampPrepPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CModuleBasePropPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DILUTION, m_strDilution);
    DDX_Text(pDX, IDC_ADDITIONAL_INFO, m_strAdditionalInfo);
    DDX_Text(pDX, IDC_PATH_LENGTH, m_strPathLength);
    DDX_Text(pDX, IDC_VOLUME, m_strVolume);
    DDX_Text(pDX, IDC_WEIGHT, m_strWeight);
}

} // namespace Spectrum

/*
 * Builds the axis page's controls and keeps two fields in step with them, the axis type and the
 * show-information flag. OnInitDialog makes the controls and ties each to its field; OnSetActive
 * saves the fields, then loads the controls from them, and OnCancel puts the saved values back.
 * The check box can be used only while the first axis type is selected.
 */
#include "Spectro/Kinetics/Files/Graphs/MMGraphAxisPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace Kinetics {

CMMGraphAxisPPG::CMMGraphAxisPPG() : CCSHelpPPG(IDD)
{
    setWindowTitle(QStringLiteral("Axis"));
}

CMMGraphAxisPPG::~CMMGraphAxisPPG() = default;

BOOL CMMGraphAxisPPG::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    auto* grid = new QGridLayout(this);
    m_cbAxisType = new QComboBox(this);
    TevUtil::SetControlId(m_cbAxisType, IDC_AXIS_TYPE);
    m_cbAxisType->addItems({QStringLiteral("Original"), QStringLiteral("Converted")});
    auto* label = new QLabel(QStringLiteral("Type of &Axis:"), this);
    TevUtil::SetControlId(label, IDC_AXIS_LABEL);
    label->setBuddy(m_cbAxisType);
    m_chkShowInfo = new QCheckBox(QStringLiteral("&Show Enzyme information on the graph"), this);
    TevUtil::SetControlId(m_chkShowInfo, IDC_SHOW_INFO);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_cbAxisType, 0, 1);
    grid->addWidget(m_chkShowInfo, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    // Connected after addItems, because filling an empty combo box selects entry 0 and the handler
    // would write that over the value the view put in. Index -1, no selection, leaves the field as
    // it was.
    connect(m_cbAxisType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_nAxisType = index;
        updateShowInfo();
    });
    connect(m_chkShowInfo, &QCheckBox::toggled, this, [this](bool on) { m_bShowInfo = on ? TRUE : FALSE; });
    const std::pair<UINT, DWORD> help[] = {
        {IDC_AXIS_LABEL, 14116}, {IDC_AXIS_TYPE, 14116}, {IDC_SHOW_INFO, 14128}};
    for (const auto& [id, helpId] : help)
        SetDlgItemHelpIDs(this, id, id, helpId);
    return TRUE;
}

// A snapshot each time the page comes up, so Cancel gives back what the view put in.
BOOL CMMGraphAxisPPG::OnSetActive()
{
    m_nSavedAxisType = m_nAxisType;
    m_bSavedShowInfo = m_bShowInfo;
    if (!isInitialized())
        InitPage();
    const int axisType = m_nAxisType;
    const BOOL showInfo = m_bShowInfo;
    m_cbAxisType->setCurrentIndex(axisType);
    m_chkShowInfo->setChecked(showInfo != FALSE);
    m_nAxisType = axisType;
    m_bShowInfo = showInfo;
    // Called outright because setCurrentIndex emits nothing when the index stays the same: on the
    // first showing with type 0 the combo box already stands at 0.
    updateShowInfo();
    return CCSHelpPPG::OnSetActive();
}

void CMMGraphAxisPPG::updateShowInfo()
{
    if (m_chkShowInfo)
        m_chkShowInfo->setEnabled(m_cbAxisType && m_cbAxisType->currentIndex() == 0);
}

void CMMGraphAxisPPG::OnCancel()
{
    m_nAxisType = m_nSavedAxisType;
    m_bShowInfo = m_bSavedShowInfo;
    CCSHelpPPG::OnCancel();
}

} // namespace Kinetics

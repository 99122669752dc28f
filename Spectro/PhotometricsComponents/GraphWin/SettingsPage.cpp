/*
 * Lets the user choose a grid type and switch major and minor ticks, keeping the controls
 * consistent after each click. OnInitDialog turns the members into control states, the tick flags
 * travel through DoDataExchange, and OnOK turns the combo's selection back into m_nGridStyle. The
 * combo's third entry is dropped when major ticks are on without minor ones.
 */
#include "Spectro/PhotometricsComponents/GraphWin/SettingsPage.h"

#include "Common/TevUtil/Validation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace GraphWin;

CSettingsPage::CSettingsPage() : CBasePropPage(IDD_SETTINGS_PAGE)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = withId(new QGroupBox(text(IDC_GRID_GROUP), this), IDC_GRID_GROUP);
    auto* grid = new QGridLayout(group);
    m_combo = withId(new QComboBox(group), IDC_GRID_COMBO);
    grid->addWidget(label(IDC_GRID_LABEL, m_combo), 0, 0);
    grid->addWidget(m_combo, 0, 1);
    layout->addWidget(group);
    m_major = withId(new QCheckBox(text(IDC_MAJOR), this), IDC_MAJOR);
    m_minor = withId(new QCheckBox(text(IDC_MINOR), this), IDC_MINOR);
    layout->addWidget(m_major);
    layout->addWidget(m_minor);
    layout->addStretch(1);
    connect(m_major, &QCheckBox::clicked, this, [this] { OnMajorClicked(); });
    connect(m_minor, &QCheckBox::clicked, this, [this] { OnMinorClicked(); });
}

void CSettingsPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    TevUtil::DDX_Check(pDX, IDC_MINOR, m_bMinor);
    TevUtil::DDX_Check(pDX, IDC_MAJOR, m_bMajor);
}

BOOL CSettingsPage::OnInitDialog()
{
    CBasePropPage::OnInitDialog();
    SetItemHelpId(this, IDC_GRID_LABEL, 5012);
    SetItemHelpId(this, IDC_GRID_COMBO, 5012);
    SetItemHelpId(this, IDC_MAJOR, 5013);
    SetItemHelpId(this, IDC_MINOR, 5014);
    m_bShown = TRUE;
    m_combo->clear();
    m_combo->addItem(text(kListItemBase));
    m_combo->addItem(text(kListItemBase + 1));
    m_combo->addItem(graphString(IDS_GRAPH_MAJOR_MINOR));
    // The lowest set bit wins, so a style of 3 selects the first entry; with none of the three
    // bits set, nothing is selected.
    int selection = -1;
    if (m_nGridStyle & 1)
        selection = 0;
    else if (m_nGridStyle & 2)
        selection = 1;
    else if (m_nGridStyle & 4)
        selection = 2;
    m_combo->setCurrentIndex(selection);
    // With major ticks off the third entry stays in the list. With major on and minor off it goes,
    // so a style of 4 then shows as the second entry.
    if (!m_bMajor)
        m_minor->setEnabled(false);
    else if (!m_bMinor)
        DropThirdItem();
    if (m_bComboDisabled)
        m_combo->setEnabled(false);
    return TRUE;
}

void CSettingsPage::DropThirdItem()
{
    if (m_combo->count() < 3)
        return;
    // The selection moves before the removal, so a chosen third entry becomes the second by
    // decision and not by the combo's own handling.
    if (m_combo->currentIndex() == 2)
        m_combo->setCurrentIndex(1);
    m_combo->removeItem(2);
}

void CSettingsPage::OnMajorClicked()
{
    if (!m_major->isChecked()) {
        if (!m_minor->isChecked()) {
            if (m_combo->count() < 3)
                m_combo->addItem(graphString(IDS_GRAPH_MAJOR_MINOR));
        } else {
            // setChecked does not emit clicked, so OnMinorClicked does not run and the third entry
            // stays.
            m_minor->setChecked(false);
        }
        m_minor->setEnabled(false);
    } else {
        m_minor->setEnabled(true);
        DropThirdItem();
    }
}

void CSettingsPage::OnMinorClicked()
{
    if (m_minor->isChecked()) {
        if (m_combo->count() < 3)
            m_combo->addItem(graphString(IDS_GRAPH_MAJOR_MINOR));
    } else {
        DropThirdItem();
    }
}

void CSettingsPage::OnOK()
{
    static const DWORD styles[] = {1, 2, 4};
    const int selection = m_combo->currentIndex();
    // Without a selection the index is -1 and m_nGridStyle keeps its value.
    if (selection >= 0 && selection < 3)
        m_nGridStyle = styles[selection];
    CBasePropPage::OnOK();
}

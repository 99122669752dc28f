/*
 * Lists a blank table in a modal dialog, one row per cell with the values printed in the user's
 * locale. The constructor builds the widgets, and OnInitDialog fills them from m_blankArray, so
 * the caller has to assign that table before running the dialog. The wavelength mode decides
 * between two and three columns, and the photometric mode decides whether stored fractions are
 * scaled back to percent. Column widths are set again on showing, when the real width is known.
 */
#include "Spectro/Kinetics/Measurement/BlankDataListDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/ModuleFramework/DialogButtons.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Kinetics {

namespace {

// The mode's name: 23281 .. 23284 for transmittance .. reflectance.
constexpr UINT kModeNameBase = IDS_MODE_NAME_BASE;
constexpr UINT kListHelpId = 14038;

bool isPercentMode(int mode)
{
    return mode == 1 || mode == 4;
}

} // namespace

CBlankDataListDlg::CBlankDataListDlg(QWidget* parent) : CCSHelpDialog(IDD, parent)
{
    // The scope stays open for the whole constructor, as the title and the labels below are looked
    // up while it lasts.
    Platform::Resources::ResourceScope scope(KineticsDocStrings());
    setWindowTitle(KineticsDocText(Spectrum::dialogTextId(IDD, 0)));
    auto* layout = new QVBoxLayout(this);
    auto* mode = new QHBoxLayout;
    mode->addWidget(
        new QLabel(KineticsDocText(Spectrum::dialogTextId(IDD, IDC_BLANK_LIST_MODE_LABEL)), this));
    m_modeText = new QLabel(this);
    TevUtil::SetControlId(m_modeText, IDC_MODE_TEXT);
    mode->addWidget(m_modeText, 1);
    layout->addLayout(mode);
    m_list = new QTreeWidget(this);
    TevUtil::SetControlId(m_list, IDC_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setMinimumSize(400, 150);
    layout->addWidget(m_list);
    Spectrum::addOkButton(this, layout, [this] { OnOK(); });
}

BOOL CBlankDataListDlg::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    if (m_blankArray.HasValues())
        m_strMode = KineticsDocText(kModeNameBase + UINT(m_blankArray.m_nPhotometricMode));
    FillList();
    // Has to follow the assignment of m_strMode, because DoDataExchange copies that string into
    // the label.
    UpdateData(FALSE);
    SetDlgItemHelpID(this, IDC_LIST, kListHelpId);
    m_list->setFocus();
    return TRUE;
}

void CBlankDataListDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        m_modeText->setText(m_strMode);
}

void CBlankDataListDlg::SizeColumns()
{
    const int w = m_list->viewport()->width();
    if (m_list->columnCount() == 3) {
        m_list->setColumnWidth(0, 6 * w / 20);
        m_list->setColumnWidth(1, 7 * w / 20);
        // The last column takes what integer division left over: a width of 333 gives 99, 116 and
        // 118, which fills the list exactly.
        m_list->setColumnWidth(2, w - 6 * w / 20 - 7 * w / 20);
    } else {
        m_list->setColumnWidth(0, 4 * w / 10);
        m_list->setColumnWidth(1, 6 * w / 10);
    }
}

void CBlankDataListDlg::showEvent(QShowEvent* event)
{
    CCSHelpDialog::showEvent(event);
    // The list has its width only once the dialog is laid out.
    SizeColumns();
}

void CBlankDataListDlg::FillList()
{
    const QLocale locale = Platform::Locale::userLocale();
    const bool two = m_blankArray.m_nWavelengthMode != 0;
    const bool percent = isPercentMode(m_blankArray.m_nPhotometricMode);
    const auto wavelengthHeader = [&](double nm) {
        return KineticsDocText(IDS_BLANK_LIST_WAVELENGTH) + QLatin1Char(' ') + locale.toString(nm, 'f', 1);
    };
    QStringList headers{KineticsDocText(IDS_BLANK_LIST_CELL), wavelengthHeader(m_blankArray.m_dWavelength1)};
    if (two)
        headers << wavelengthHeader(m_blankArray.m_dWavelength2);
    m_list->clear();
    // Sets the column count as well, which SizeColumns reads to choose its shares, so the sizing
    // has to come after this call.
    m_list->setHeaderLabels(headers);
    m_list->headerItem()->setTextAlignment(0, Qt::AlignRight);
    for (int c = 1; c < headers.size(); ++c)
        m_list->headerItem()->setTextAlignment(c, Qt::AlignRight);
    SizeColumns();
    // Undoes the division made by ToFractions: a stored 0.985 prints as 98.5000 in a percent mode.
    // A zero blank was stored as 1 and therefore prints as 100.0000.
    const auto valueText = [&](double v) { return locale.toString(percent ? v * 100.0 : v, 'f', 4); };
    for (int i = 0; i < m_blankArray.GetSize(); ++i) {
        const CBlankCell& cell = m_blankArray[i];
        double value1 = 0.0, value2 = 0.0;
        const bool has1 = cell.GetValue1(value1);
        const bool has2 = cell.GetValue2(value2);
        if (!two && !has1)
            continue;
        auto* row = new QTreeWidgetItem(m_list);
        // With two wavelengths a cell without any value still gets its row, but the row stays
        // blank, number included. Positions are stored from 0 and shown from 1.
        if (has1 || has2)
            row->setText(0, QString::number(cell.m_nCell + 1));
        if (has1)
            row->setText(1, valueText(value1));
        if (two && has2)
            row->setText(2, valueText(value2));
        for (int c = 0; c < headers.size(); ++c)
            row->setTextAlignment(c, Qt::AlignRight);
    }
}

} // namespace Kinetics

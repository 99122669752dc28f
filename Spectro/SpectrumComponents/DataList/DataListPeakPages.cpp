/*
 * Builds two property pages in code and moves their values to and from the selected control's
 * dispatch properties. Each page creates its widgets in OnSetPageSite; DoDataExchange builds them
 * first if that has not happened, then saves or loads the values and ends with DDP_PostProcessing.
 * Both pages raise m_exchanging during a transfer so that change signals do not reach SetModified.
 * The symbol page is driven by one table, which its construction and its transfer both walk.
 */
#include "Spectro/SpectrumComponents/DataList/DataListPeakPages.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/SpectrumComponents/DataList/DataListPages.h"
#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"
#include "Spectro/SpectrumComponents/DataList/IDataList.h"
#include "Spectro/SpectrumComponents/SpectroControl/PageValues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace DataList {

using Platform::Com::Variant;

namespace {

// The lists of the symbol page: control id, property, first text, entries.
struct SymbolList {
    int id;
    DISPID property;
    // The entries take consecutive string ids from here, so the last one is firstText + entries -
    // 1.
    UINT firstText;
    int entries;
    int row, column;
};
// An entry's place in its list is the number held by the property, so reordering the texts changes
// what a stored value means. Mark value 3, for example, shows the text IDS_MARK_FIRST + 3.
constexpr SymbolList kSymbolLists[] = {
    {CSymbolPPG::IDC_PEAK_LABEL, DISPID_NPKLABELTYPE, IDS_LABEL_NONE, 2, 1, 1},
    {CSymbolPPG::IDC_PEAK_MARK, DISPID_NPKMARKSTYLE, IDS_MARK_FIRST, 10, 2, 1},
    {CSymbolPPG::IDC_VALLEY_LABEL, DISPID_NVLYLABELTYPE, IDS_LABEL_NONE, 2, 1, 2},
    {CSymbolPPG::IDC_VALLEY_MARK, DISPID_NVLYMARKSTYLE, IDS_MARK_FIRST, 10, 2, 2},
};

} // namespace

// ---- Peaks ----

CPeaksPPG::CPeaksPPG() : CTevOlePpg(102, 0)
{
    setObjectName(QStringLiteral("DataListPeaksPage"));
    setWindowTitle(DataListText(IDS_PEAKS_PAGE));
}

void CPeaksPPG::OnSetPageSite()
{
    setWindowTitle(DataListText(IDS_PEAKS_PAGE));
    auto* grid = new QGridLayout(this);
    m_threshold = new CIntlEdit(this);
    TevUtil::SetControlId(m_threshold, IDC_THRESHOLD);
    auto* label = new QLabel(DataListText(IDS_PAGE_THRESHOLD), this);
    label->setBuddy(m_threshold);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_threshold, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
    connect(m_threshold, &QLineEdit::textEdited, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
    SetPageHelp(this, kHelpContext);
}

void CPeaksPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_threshold)
        OnSetPageSite();
    m_exchanging = true;
    try {
        Variant value;
        if (pDX->m_bSaveAndValidate) {
            pDX->PrepareEditCtrl(IDC_THRESHOLD);
            double typed = 0.0;
            if (!m_threshold->GetFloat(typed))
                typed = -1.0; // not a number: the range prompt says what is wanted
            TevUtil::DDV_MinMaxDouble(pDX, typed, 0.0, 100.0);
            value = Variant::fromDouble(typed);
            DDP_Property(pDX, DISPID_PEAKTHRESHOLD, value);
        } else {
            DDP_Property(pDX, DISPID_PEAKTHRESHOLD, value);
            m_threshold->SetFloat(SpectroControl::PropertyNumber(value));
        }
        DDP_PostProcessing(pDX);
    } catch (...) {
        // Without this reset, typing after a failed transfer would no longer mark the page as
        // modified.
        m_exchanging = false;
        throw;
    }
    m_exchanging = false;
}

// ---- Peaks / Valleys ----

CSymbolPPG::CSymbolPPG() : CTevOlePpg(209, 0)
{
    setObjectName(QStringLiteral("DataListSymbolPage"));
    setWindowTitle(DataListText(IDS_SYMBOL_PAGE));
}

// The lists have no members of their own: the id given in OnSetPageSite is the way back to each,
// so the page must be built first. The cast gives null for a widget of another kind.
QComboBox* CSymbolPPG::list(int id) const
{
    return qobject_cast<QComboBox*>(TevUtil::FindControl(this, id));
}

void CSymbolPPG::OnSetPageSite()
{
    setWindowTitle(DataListText(IDS_SYMBOL_PAGE));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(DataListText(IDS_PAGE_PEAKS), this), 0, 1);
    grid->addWidget(new QLabel(DataListText(IDS_PAGE_VALLEYS), this), 0, 2);
    QLabel* rowLabels[2] = {new QLabel(DataListText(IDS_PAGE_LABEL), this),
                            new QLabel(DataListText(IDS_PAGE_MARK), this)};
    grid->addWidget(rowLabels[0], 1, 0);
    grid->addWidget(rowLabels[1], 2, 0);
    for (const SymbolList& l : kSymbolLists) {
        auto* box = new QComboBox(this);
        TevUtil::SetControlId(box, l.id);
        for (int i = 0; i < l.entries; ++i)
            box->addItem(DataListText(l.firstText + UINT(i)));
        grid->addWidget(box, l.row, l.column);
        // A label has one buddy, so the row's shortcut goes to the peak list in column 1 and not
        // to the valley list beside it. Grid row 0 holds the headings, hence row - 1.
        if (l.column == 1)
            rowLabels[l.row - 1]->setBuddy(box);
        // Connected after the filling, because the first addItem moves the current index from -1
        // to 0 and would emit the signal. A load emits it too, through setCurrentIndex; the flag
        // filters that out.
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_exchanging)
                SetModified();
        });
    }
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(3, 1);
    m_built = true;
}

void CSymbolPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_built)
        OnSetPageSite();
    m_exchanging = true;
    for (const SymbolList& l : kSymbolLists) {
        QComboBox* box = list(l.id);
        Variant value;
        if (pDX->m_bSaveAndValidate) {
            value.vt = VT_I2;
            value.iVal = SHORT(box->currentIndex());
            DDP_Property(pDX, l.property, value);
        } else {
            DDP_Property(pDX, l.property, value);
            const int index = int(SpectroControl::PropertyNumber(value));
            // A value outside the list, such as 12 for the ten marks, leaves the box without a
            // selection.
            box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
        }
    }
    try {
        DDP_PostProcessing(pDX);
    } catch (...) {
        m_exchanging = false;
        throw;
    }
    m_exchanging = false;
}

} // namespace DataList

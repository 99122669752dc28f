/*
 * Builds the property pages in code and moves values between their widgets and the control's
 * dispatch properties. On the main page OnSetPageSite makes the widgets, DoDataExchange runs for
 * loading as well as saving, with m_bSaveAndValidate choosing the direction, and a user's change
 * marks the page modified unless m_exchanging is set. The two label pages add no exchange code
 * here: they pass CLabelPage their ids, their two properties and the table of label parts, and the
 * work is done there.
 */
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderPages.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/SpectrumComponents/PeakFinder/IPeakFinder.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderShared.h"
#include "Spectro/SpectrumComponents/SpectroControl/PageValues.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include <cmath>

namespace PeakFinder {

using Platform::Com::Variant;

namespace {

const auto number = &SpectroControl::PropertyNumber;

} // namespace

// ---- main page ----

CPeakFinderPPG::CPeakFinderPPG() : CTevOlePpg(100, 0)
{
    setObjectName(QStringLiteral("PeakFinderPropPage"));
    setWindowTitle(text(IDS_PAGE_GENERAL));
}

void CPeakFinderPPG::OnSetPageSite()
{
    setWindowTitle(text(IDS_PAGE_GENERAL));
    auto* grid = new QGridLayout(this);
    // The id given to the edit is the one exchangeNumber later passes to PrepareEditCtrl, and the
    // buddy lets the label's access key move the focus into the edit.
    auto edit = [&](int id, UINT label, int row) {
        auto* e = new CIntlEdit(this);
        TevUtil::SetControlId(e, id);
        auto* l = new QLabel(text(label), this);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!m_exchanging)
                SetModified();
        });
        return e;
    };
    auto box = [&](int id, UINT label, int row) {
        auto* b = new QCheckBox(text(label), this);
        TevUtil::SetControlId(b, id);
        grid->addWidget(b, row, 0, 1, 2);
        connect(b, &QCheckBox::toggled, this, [this] {
            if (!m_exchanging)
                SetModified();
        });
        return b;
    };
    m_threshold = edit(IDC_THRESHOLD, IDS_PAGE_THRESHOLD, 0);
    m_points = edit(IDC_POINTS, IDS_PAGE_POINTS, 1);
    m_interpolate = box(IDC_INTERPOLATE, IDS_PAGE_INTERPOLATE, 2);
    m_interval = edit(IDC_INTERVAL, IDS_PAGE_INTERVAL, 3);
    m_average = box(IDC_AVERAGE, IDS_PAGE_AVERAGE, 4);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    // clicked comes from the user only, while setChecked also emits toggled. The interval is
    // therefore not checked or replaced while DoDataExchange is setting the box; that method sets
    // the enabled state itself at its end.
    connect(m_interpolate, &QCheckBox::clicked, this, [this] { checkInterval(); });
}

void CPeakFinderPPG::checkInterval()
{
    double value = 0;
    const QString shown = m_interval->text();
    // The parse has to succeed before value is compared. "0" is below 6e-6 and "200" is above 100,
    // so both become ".01", while "0.5" stays. setText does not emit textEdited, so the
    // replacement alone does not mark the page modified.
    if (shown.isEmpty() || !CIntlEdit::SimpleFloatParse(shown, value) || value < 6e-6 || value > 100)
        m_interval->setText(QStringLiteral(".01"));
    m_interval->setEnabled(m_interpolate->isChecked());
}

BOOL CPeakFinderPPG::OnInitDialog()
{
    const BOOL ok = CTevOlePpg::OnInitDialog();
    // checkInterval dereferences m_interval and m_interpolate, so the widgets must exist by the
    // time the base call returns.
    checkInterval();
    return ok;
}

void CPeakFinderPPG::exchangeNumber(TevUtil::CDataExchange* pDX, int id, DISPID property, double minimum,
                                    double maximum, bool integer)
{
    // The cast holds because the ids passed in belong to widgets made by the edit helper in
    // OnSetPageSite, which creates CIntlEdit objects. An id of a check box must not be passed
    // here.
    auto* edit = static_cast<CIntlEdit*>(pDX->PrepareEditCtrl(id));
    Variant value;
    if (!pDX->m_bSaveAndValidate) {
        DDP_Property(pDX, property, value);
        // Rounding rather than truncating shows a stored 3.9999 as 4.
        if (integer)
            edit->setText(QString::number(std::lround(number(value))));
        else
            edit->SetFloat(number(value));
        return;
    }
    double typed = 0;
    // An integer field refuses fractions the same way as text: for the points, 4.5 differs from
    // its floor 4, so typed becomes 0, which is below the minimum of 1.
    if (!edit->GetFloat(typed) || (integer && typed != std::floor(typed)))
        typed = minimum - 1; // not a number: the range message says what is wanted
    TevUtil::DDV_MinMaxDouble(pDX, typed, minimum, maximum);
    value = integer ? Variant::fromLong(LONG(typed)) : Variant::fromDouble(typed);
    DDP_Property(pDX, property, value);
}

void CPeakFinderPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // m_threshold doubles as the sign that the widgets exist, so an exchange that comes before the
    // page site is set builds them first.
    if (!m_threshold)
        OnSetPageSite();
    // The page's own notices during the exchange do not mark it modified.
    m_exchanging = true;
    try {
        auto check = [&](QCheckBox* box, DISPID property) {
            Variant value;
            if (pDX->m_bSaveAndValidate) {
                value = Variant::fromLong(box->isChecked() ? 1 : 0);
                DDP_Property(pDX, property, value);
            } else {
                DDP_Property(pDX, property, value);
                // Any nonzero number checks the box, while saving writes exactly 1 or 0.
                // setChecked emits toggled when the state changes, which is why m_exchanging has
                // to be set by now.
                box->setChecked(number(value) != 0);
            }
        };
        check(m_average, DISPID_BAVERAGE);
        check(m_interpolate, DISPID_BINTERPOLATE);
        exchangeNumber(pDX, IDC_POINTS, DISPID_NPOINTSPERPEAK, 1, 100, true);
        exchangeNumber(pDX, IDC_THRESHOLD, DISPID_PEAKTHRESHOLD, 1e-7, 100, false);
        exchangeNumber(pDX, IDC_INTERVAL, DISPID_INTERVAL, 1e-6, 100, false);
        // The values are written together, inside the control's batch: one recomputation.
        DDP_PostProcessing(pDX);
    } catch (...) {
        // Without this reset, an exchange that ends in an exception would leave the flag set, and
        // later edits by the user would no longer mark the page modified.
        m_exchanging = false;
        throw;
    }
    m_exchanging = false;
    if (!pDX->m_bSaveAndValidate)
        m_interval->setEnabled(m_interpolate->isChecked());
}

// ---- label pages ----

CLabelsPPG::CLabelsPPG(UINT dialog, UINT caption, int partsId, int symbolsId, DISPID labelProperty,
                       DISPID styleProperty)
    : CLabelPage(
          dialog,
          {.partsId = partsId,
           .symbolsId = symbolsId,
           .labelProperty = labelProperty,
           .styleProperty = styleProperty,
           .text = text,
           .partsCaption = IDS_PAGE_LABELS,
           .symbolsCaption = IDS_PAGE_MARKS,
           // The label parts in list order and the bit each stands for.
           .parts = {{IDS_LABEL_NUMBER, 1}, {IDS_LABEL_X, 8}, {IDS_LABEL_Y, 2}, {IDS_LABEL_DESCRIPTION, 4}},
           .firstSymbol = IDS_SYMBOL_FIRST,
           .symbolCount = int(IDS_SYMBOL_LAST - IDS_SYMBOL_FIRST + 1),
           .clampStyle = false})
{
    setWindowTitle(text(caption));
}

// The peaks and valleys pages differ in their ids, titles and bound properties; the label parts
// and the symbol list are shared through CLabelsPPG.
CPeaksPPG::CPeaksPPG() : CLabelsPPG(211, IDS_PEAKS_PAGE, 240, 241, DISPID_LPKLABELTYPE, DISPID_NPKMARKSTYLE)
{
    setObjectName(QStringLiteral("PeaksPage"));
}

CValleysPPG::CValleysPPG()
    : CLabelsPPG(212, IDS_VALLEYS_PAGE, 242, 243, DISPID_LVLYLABELTYPE, DISPID_NVLYMARKSTYLE)
{
    setObjectName(QStringLiteral("ValleysPage"));
}

} // namespace PeakFinder

/*
 * Builds the control's property page and debug page and moves values between their fields and the
 * control's dispatch properties. Each page creates its fields in OnSetPageSite, and DoDataExchange
 * calls that itself if the fields do not exist yet. When saving, a field is read and checked
 * before its value goes to DDP_Property; when loading, the property is fetched first and then
 * shown. DDP_PostProcessing closes an exchange that ran to its end. The debug page's buttons work
 * apart from this exchange and open their dialogs directly on the control.
 */
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterPages.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/Dialog.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterDialogs.h"
#include "Spectro/SpectrumComponents/AreaMeter/IAreaMeter.h"
#include "Spectro/SpectrumComponents/SpectroControl/PageValues.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace AreaMeter {

using Platform::Com::Variant;

namespace {

// Both pages use this to read a fetched property as a number, whatever type the Variant holds.
const auto number = &SpectroControl::PropertyNumber;

} // namespace

// ---- property page ----

CAreaMeterPropPage::CAreaMeterPropPage() : CTevOlePpg(100, 0)
{
    setObjectName(QStringLiteral("AreaMeterPropPage"));
    setWindowTitle(CAreaMeterCtrl::Text(IDS_PAGE_GENERAL));
}

void CAreaMeterPropPage::OnSetPageSite()
{
    setWindowTitle(CAreaMeterCtrl::Text(IDS_PAGE_GENERAL));
    auto* grid = new QGridLayout(this);
    m_factor = new CIntlEdit(this);
    TevUtil::SetControlId(m_factor, IDC_FACTOR);
    auto* label = new QLabel(CAreaMeterCtrl::Text(IDS_PAGE_FACTOR), this);
    // The buddy link lets the label's mnemonic move the focus to the edit.
    label->setBuddy(m_factor);
    m_zero = new QCheckBox(CAreaMeterCtrl::Text(IDS_PAGE_ZERO_BASELINE), this);
    TevUtil::SetControlId(m_zero, IDC_ZERO_BASELINE);
    // The box's text stands left of it.
    m_zero->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_factor, 0, 1);
    grid->addWidget(m_zero, 1, 0, 1, 2, Qt::AlignLeft);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    // Filling the fields does not mark the page changed; the user's edits do.
    connect(m_factor, &QLineEdit::textEdited, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
    // Unlike textEdited, toggled also fires when the program sets the box, so without the flag
    // loading the page would mark it changed.
    connect(m_zero, &QCheckBox::toggled, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
}

void CAreaMeterPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // The first field doubles as the sign that the page is built, which prevents a second set of
    // fields and a second layout.
    if (!m_factor)
        OnSetPageSite();
    m_exchanging = true;
    try {
        Variant zero, factor;
        if (pDX->m_bSaveAndValidate) {
            // The property is handed over as the number 1 or 0, not as a boolean.
            zero = Variant::fromLong(m_zero->isChecked() ? 1 : 0);
            DDP_Property(pDX, DISPID_ZEROBASELINE, zero);
            double typed = 0;
            if (!m_factor->GetFloat(typed)) {
                // The edit is named before the failure, so that the exchange knows which field it
                // belongs to. A factor that cannot be read is not written to the property.
                pDX->PrepareEditCtrl(IDC_FACTOR);
                TevUtil::AfxMessageBox(CAreaMeterCtrl::Text(IDS_INVALID_NUMBER), MB_OK | MB_ICONEXCLAMATION);
                pDX->Fail();
            }
            factor = Variant::fromDouble(typed);
            DDP_Property(pDX, DISPID_FACTOR, factor);
        } else {
            DDP_Property(pDX, DISPID_ZEROBASELINE, zero);
            // Any value other than zero ticks the box, so a host may store true as 1 or as -1.
            m_zero->setChecked(number(zero) != 0);
            DDP_Property(pDX, DISPID_FACTOR, factor);
            m_factor->SetFloat(number(factor));
        }
        DDP_PostProcessing(pDX);
    } catch (...) {
        // The flag has to fall on a failed exchange too, otherwise the user's next edits would no
        // longer mark the page changed.
        m_exchanging = false;
        throw;
    }
    m_exchanging = false;
}

// ---- debug page ----

CDebugPpg::CDebugPpg()
    : CDebugPage(202, QStringLiteral("AreaMeterDebugPage"), CAreaMeterCtrl::Text(IDS_DEBUG_PAGE))
{
}

// Callers must allow for null, as the page may have no area meter to work on.
CAreaMeterCtrl* CDebugPpg::control() const
{
    return firstControl<CAreaMeterCtrl>();
}

void CDebugPpg::OnSetPageSite()
{
    auto* layout = new QGridLayout(this);
    // Each button opens its dialog on the control, modally.
    auto addDialogButton = [&](int id, const QString& label, int row, int col,
                               std::function<void(CAreaMeterCtrl&)> open) {
        // The control is looked up at each press rather than when the page is built, and without
        // one the button does nothing.
        addButton(layout, id, label, row, col, [this, open = std::move(open)] {
            if (CAreaMeterCtrl* c = control())
                open(*c);
        });
    };
    addDialogButton(IDC_DATA_SETS, CAreaMeterCtrl::Text(IDS_DEBUG_DATA_SETS), 0, 0,
                    [this](CAreaMeterCtrl& c) {
                        // Each dialog lives on the stack and holds the control by reference, so it
                        // must not outlast the runDialog call.
                        CAddDataDlg dialog(c, this);
                        runDialog(dialog);
                    });
    addDialogButton(IDC_REGIONS, CAreaMeterCtrl::Text(IDS_DEBUG_REGIONS), 1, 0, [this](CAreaMeterCtrl& c) {
        CAddRegionDlg dialog(c, this);
        runDialog(dialog);
    });
    addDialogButton(IDC_TEMPLATE, CAreaMeterCtrl::Text(IDS_DEBUG_TEMPLATE), 2, 0, [this](CAreaMeterCtrl& c) {
        CSaveTemplateDlg dialog(c, this);
        runDialog(dialog);
    });
    addDialogButton(IDC_ASCII, CAreaMeterCtrl::Text(IDS_DEBUG_ASCII), 3, 0, [this](CAreaMeterCtrl& c) {
        CAsciiSaveDlg dialog(c, this);
        runDialog(dialog);
    });
    addDialogButton(IDC_SET_RANGE, CAreaMeterCtrl::Text(IDS_DEBUG_SET_RANGE), 4, 0,
                    [this](CAreaMeterCtrl& c) {
                        CSetRangeDlg dialog(c, this);
                        runDialog(dialog);
                    });
    // The language library of the control is chosen by the host's locale: nothing to do here.
    addDialogButton(IDC_LANGUAGE, CAreaMeterCtrl::Text(IDS_DEBUG_LANGUAGE), 5, 0, [](CAreaMeterCtrl&) {});
    // Only this edit is kept in a member, and DoDataExchange tests it to see whether the page is
    // built. The decimals fields are reached by their ids.
    m_units = addEdit(layout, IDC_X_UNITS, CAreaMeterCtrl::Text(IDS_DEBUG_X_UNITS), 0);
    addEdit(layout, IDC_RESULTS_DECIMALS, CAreaMeterCtrl::Text(IDS_DEBUG_RESULTS_DECIMALS), 1);
    addEdit(layout, IDC_RANGE_DECIMALS, CAreaMeterCtrl::Text(IDS_DEBUG_RANGE_DECIMALS), 2);
    layout->setRowStretch(6, 1);
}

void CDebugPpg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_units)
        OnSetPageSite();
    // The X units edit names a property the area meter does not have: it changes nothing.
    struct Field {
        int id;
        DISPID property;
    };
    for (const Field& f :
         {Field{IDC_RESULTS_DECIMALS, DISPID_RESULTSDECPTS}, Field{IDC_RANGE_DECIMALS, DISPID_RANGEDECPTS}}) {
        Variant value;
        if (pDX->m_bSaveAndValidate) {
            int places = 0;
            TevUtil::DDX_Text(pDX, f.id, places);
            // The range check stands before the property is written: 4 places are accepted, while
            // 5 fails the exchange and never reaches the control.
            TevUtil::DDV_MinMaxInt(pDX, places, 0, 4);
            value = Variant::fromLong(places);
            DDP_Property(pDX, f.property, value);
        } else {
            DDP_Property(pDX, f.property, value);
            // DDX_Text writes this variable to the field when loading and fills it from the field
            // when saving, so the same call serves both branches.
            int places = int(number(value));
            TevUtil::DDX_Text(pDX, f.id, places);
        }
    }
    DDP_PostProcessing(pDX);
}

} // namespace AreaMeter

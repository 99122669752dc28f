/*
 * Builds a page with a single text field for the concentration unit and carries the unit between
 * that field and the control's property. Which way it goes depends on m_bSaveAndValidate, and
 * m_exchanging marks the time of the transfer so that it does not count as a user's change.
 */
#include "Spectro/KineticsComponents/EnzymeFit/ConcPropPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace EnzymeFit {

using Platform::Com::Variant;

CConcPropPage::CConcPropPage() : CTevOlePpg(IDD, IDS_CONC_PAGE_CAPTION)
{
    setObjectName(QStringLiteral("EnzymeConcentrationPage"));
    setWindowTitle(enzymeFitString(IDS_CONC_PAGE_CAPTION));
}

void CConcPropPage::OnSetPageSite()
{
    const auto language = languageLibrary();
    setWindowTitle(enzymeFitText(language, IDS_CONC_PAGE_CAPTION));
    auto* grid = new QGridLayout(this);
    m_edit = new QLineEdit(this);
    TevUtil::SetControlId(m_edit, IDC_UNIT);
    auto* label = new QLabel(enzymeFitText(language, IDS_CONC_UNIT_LABEL), this);
    label->setBuddy(m_edit);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    TevUI::SetWindowContextHelpId(this, kHelpContext);
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
}

void CConcPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // An exchange can come before the field exists, so the page is built here on demand.
    if (!m_edit)
        OnSetPageSite();
    m_exchanging = true;
    try {
        QString unit;
        Variant value;
        if (pDX->m_bSaveAndValidate) {
            TevUtil::DDX_Text(pDX, IDC_UNIT, unit);
            value = Variant::fromString(unit);
            DDP_Property(pDX, DISPID_MM_CONCENTRATIONUNIT, value);
        } else {
            DDP_Property(pDX, DISPID_MM_CONCENTRATIONUNIT, value);
            Variant text;
            // A value that cannot be converted to text leaves unit empty, and the field is then
            // cleared.
            if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)))
                unit = QStringFromBSTR(text.bstrVal);
            TevUtil::DDX_Text(pDX, IDC_UNIT, unit);
        }
        DDP_PostProcessing(pDX);
    } catch (...) {
        // Without this reset before the rethrow, later typing would no longer mark the page as
        // modified.
        m_exchanging = false;
        throw;
    }
    m_exchanging = false;
}

} // namespace EnzymeFit

/*
 * Shows the control's Optimizer property in a single edit and writes it back after a range check.
 * DoDataExchange runs in both directions: saving goes from edit to check to property, loading from
 * property to edit. The m_exchanging flag is shared with the edit's handler, so that only typing
 * outside an exchange marks the page as modified.
 */
#include "Spectro/SpectrumComponents/Splicer/SplicerPropPage.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerStrings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace Splicer {

using Platform::Com::Variant;

CSplicerPPG::CSplicerPPG() : CTevOlePpg(207, 0)
{
    setObjectName(QStringLiteral("SplicerPropPage"));
    setWindowTitle(text(IDS_PAGE_CAPTION));
}

void CSplicerPPG::OnSetPageSite()
{
    auto* grid = new QGridLayout(this);
    m_optimizer = new QLineEdit(this);
    TevUtil::SetControlId(m_optimizer, IDC_OPTIMIZER);
    auto* label = new QLabel(text(IDS_LABEL_OPTIMIZER), this);
    label->setBuddy(m_optimizer);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_optimizer, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
    TevUI::SetWindowContextHelpId(this, kHelpContext);
    // Filling the edit does not mark the page changed; the user's typing does.
    connect(m_optimizer, &QLineEdit::textEdited, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
}

void CSplicerPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // An exchange can come before the page is built; the null edit shows this, and the page is
    // then built first.
    if (!m_optimizer)
        OnSetPageSite();
    m_exchanging = true;
    try {
        Variant value;
        int optimizer = 0;
        if (pDX->m_bSaveAndValidate) {
            TevUtil::DDX_Text(pDX, IDC_OPTIMIZER, optimizer);
            TevUtil::DDV_MinMaxInt(pDX, optimizer, kOptimizerMin, kOptimizerMax);
            // The edit works with an int but the property is handed a 16-bit value; the upper
            // limit of 1800 fits easily.
            Variant typed = Variant::fromLong(optimizer);
            VariantChangeType(&value, &typed, 0, VT_I2);
            DDP_Property(pDX, DISPID_OPTIMIZER, value);
        } else {
            DDP_Property(pDX, DISPID_OPTIMIZER, value);
            Variant shown;
            // If the property cannot be read as a number, the edit shows 0.
            if (SUCCEEDED(VariantChangeType(&shown, &value, 0, VT_I4)))
                optimizer = int(shown.lVal);
            TevUtil::DDX_Text(pDX, IDC_OPTIMIZER, optimizer);
        }
        DDP_PostProcessing(pDX);
    } catch (...) {
        // The flag must also fall when the exchange throws, or later typing would no longer mark
        // the page as modified.
        m_exchanging = false;
        throw;
    }
    m_exchanging = false;
}

} // namespace Splicer

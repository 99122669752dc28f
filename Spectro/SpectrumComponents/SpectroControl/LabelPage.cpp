/*
 * Builds a property page with a check list of label parts and a list of symbols, and exchanges
 * both with two properties of the control. Loading runs from DoDataExchange through m_labelType
 * and showLabelType into the lists; a check change takes the opposite way through event into
 * m_labelType, which the next save writes. The symbol has no member of its own and is read from
 * the list's current row. m_exchanging is set during an exchange so that filling the lists does
 * not mark the page as modified.
 */
#include "Spectro/SpectrumComponents/SpectroControl/LabelPage.h"

#include "Common/TevUI/CheckListBoxEx.h"
#include "Common/TevUI/ControlNotify.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace SpectroControl {

using Platform::Com::Variant;

namespace {

// A value that cannot become a 32-bit integer counts as 0: no parts checked, or the first symbol.
LONG number(const Variant& v)
{
    Variant l;
    return SUCCEEDED(VariantChangeType(&l, &v, 0, VT_I4)) ? l.lVal : 0;
}

} // namespace

CLabelPage::CLabelPage(UINT dialog, Layout layout) : CTevOlePpg(dialog, 0), m_layout(std::move(layout)) {}

void CLabelPage::OnSetPageSite()
{
    const auto& text = m_layout.text;
    auto* layout = new QVBoxLayout(this);
    m_parts = new CCheckListBoxEx(this);
    TevUtil::SetControlId(m_parts, m_layout.partsId);
    QString items;
    // Each item carries its bit as the item value: text "Area" with bit 4 appends "|,Area,4".
    // GetItemValue gives the bit back later, so the order of the parts is free.
    for (const Part& part : m_layout.parts)
        items += QStringLiteral("|,%1,%2").arg(text(part.text)).arg(part.bit);
    m_parts->Init(items);
    auto* partsCaption = new QLabel(text(m_layout.partsCaption), this);
    partsCaption->setBuddy(m_parts);
    m_symbols = new QListWidget(this);
    TevUtil::SetControlId(m_symbols, m_layout.symbolsId);
    for (int i = 0; i < m_layout.symbolCount; ++i)
        m_symbols->addItem(text(m_layout.firstSymbol + UINT(i)));
    auto* symbolsCaption = new QLabel(text(m_layout.symbolsCaption), this);
    symbolsCaption->setBuddy(m_symbols);
    layout->addWidget(partsCaption);
    layout->addWidget(m_parts);
    layout->addWidget(symbolsCaption);
    layout->addWidget(m_symbols);
    // The signal also comes when DoDataExchange sets the row, hence the test of m_exchanging.
    connect(m_symbols, &QListWidget::currentRowChanged, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
}

bool CLabelPage::event(QEvent* e)
{
    if (e->type() == CCommandEvent::eventType()) {
        auto* notice = static_cast<CCommandEvent*>(e);
        if (notice->controlId() == m_layout.partsId && notice->code() == CCheckListBoxEx::CLBN_CHKCHANGE) {
            // The label type is the sum of the checked parts (other bits go with the first change).
            LONG type = 0;
            for (int i = 0; i < m_parts->count(); ++i)
                if (m_parts->GetCheck(i) == 1)
                    type |= LONG(m_parts->GetItemValue(i));
            m_labelType = type;
            if (!m_exchanging)
                SetModified();
            e->accept();
            return true;
        }
    }
    return CTevOlePpg::event(e);
}

// Bits without a part stay in m_labelType though no check shows them. With parts 1 and 4, a loaded
// 13 checks both and is saved as 13 until a check changes; then event makes it 5.
void CLabelPage::showLabelType()
{
    for (int i = 0; i < m_parts->count(); ++i)
        m_parts->SetCheck(i, (m_labelType & LONG(m_parts->GetItemValue(i))) ? 1 : 0);
}

void CLabelPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // The exchange works on the lists, so they are built here if the page has none yet.
    if (!m_parts)
        OnSetPageSite();
    m_exchanging = true;
    Variant label = Variant::fromLong(m_labelType);
    // currentRow is -1 when no row is selected; that is saved as style 0.
    Variant style = Variant::fromLong(std::max(0, m_symbols->currentRow()));
    if (pDX->m_bSaveAndValidate) {
        Variant shortStyle;
        VariantChangeType(&shortStyle, &style, 0, VT_I2);
        DDP_Property(pDX, m_layout.labelProperty, label);
        DDP_Property(pDX, m_layout.styleProperty, shortStyle);
    } else {
        DDP_Property(pDX, m_layout.labelProperty, label);
        DDP_Property(pDX, m_layout.styleProperty, style);
    }
    // The flag must fall on a throw too, or later edits by the user would no longer mark the page
    // as modified.
    try {
        DDP_PostProcessing(pDX);
    } catch (...) {
        m_exchanging = false;
        throw;
    }
    if (!pDX->m_bSaveAndValidate) {
        m_labelType = number(label);
        showLabelType();
        const LONG row = number(style);
        // With five symbols a style of 7 selects row 4 when clamped, which needs at least one
        // symbol. Unclamped, no row is selected.
        m_symbols->setCurrentRow(
            int(m_layout.clampStyle ? std::clamp<LONG>(row, 0, m_layout.symbolCount - 1) : row));
    }
    m_exchanging = false;
}

} // namespace SpectroControl

#include "Spectro/SpectrumComponents/PointFinder/PointFinderPropPage.h"

#include "Common/TevUI/CheckListBoxEx.h"
#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/SpectrumComponents/PointFinder/IPointFinder.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderStrings.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace PointFinder {

using Platform::Com::Variant;

namespace {

LONG number(const Variant& v)
{
    Variant l;
    return SUCCEEDED(VariantChangeType(&l, &v, 0, VT_I4)) ? l.lVal : 0;
}

// The label parts in list order and the bit of LabelType each stands for.
constexpr struct {
    UINT text;
    int bit;
} kLabelParts[] = {{IDS_LABEL_NUMBER, 1}, {IDS_LABEL_VALUE, 2}, {IDS_LABEL_DESCRIPTION, 4}};

constexpr int kMarkStyles = 10;

} // namespace

CPointFinderPropPage::CPointFinderPropPage() : CTevOlePpg(100, 0)
{
    setObjectName(QStringLiteral("PointFinderPage"));
    setWindowTitle(PointFinderText(IDS_PAGE_CAPTION));
}

void CPointFinderPropPage::OnSetPageSite()
{
    auto* layout = new QVBoxLayout(this);
    m_labels = new CCheckListBoxEx(this);
    TevUtil::SetControlId(m_labels, IDC_LABELS);
    QString items;
    for (const auto& part : kLabelParts)
        items += QStringLiteral("|,%1,%2").arg(PointFinderText(part.text)).arg(part.bit);
    m_labels->Init(items);
    auto* labelsCaption = new QLabel(PointFinderText(IDS_PAGE_LABELS), this);
    labelsCaption->setBuddy(m_labels);
    m_marks = new QListWidget(this);
    TevUtil::SetControlId(m_marks, IDC_MARK_STYLE);
    for (int i = 0; i < kMarkStyles; ++i)
        m_marks->addItem(PointFinderText(IDS_MARK_STYLE_FIRST + UINT(i)));
    auto* marksCaption = new QLabel(PointFinderText(IDS_PAGE_MARK_STYLE), this);
    marksCaption->setBuddy(m_marks);
    layout->addWidget(labelsCaption);
    layout->addWidget(m_labels);
    layout->addWidget(marksCaption);
    layout->addWidget(m_marks);
    TevUI::SetWindowContextHelpId(this, kHelpContext);
    connect(m_marks, &QListWidget::currentRowChanged, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
}

bool CPointFinderPropPage::event(QEvent* e)
{
    if (e->type() == CCommandEvent::eventType()) {
        auto* notice = static_cast<CCommandEvent*>(e);
        if (notice->controlId() == IDC_LABELS && notice->code() == CCheckListBoxEx::CLBN_CHKCHANGE) {
            LONG type = 0;
            for (int i = 0; i < m_labels->count(); ++i)
                if (m_labels->GetCheck(i) == 1)
                    type |= LONG(m_labels->GetItemValue(i));
            m_labelType = type;
            if (!m_exchanging)
                SetModified();
            e->accept();
            return true;
        }
    }
    return CTevOlePpg::event(e);
}

void CPointFinderPropPage::showLabelType()
{
    for (int i = 0; i < m_labels->count(); ++i)
        m_labels->SetCheck(i, (m_labelType & LONG(m_labels->GetItemValue(i))) ? 1 : 0);
}

void CPointFinderPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_labels)
        OnSetPageSite();
    m_exchanging = true;
    Variant label = Variant::fromLong(m_labelType);
    Variant style = Variant::fromLong(std::max(0, m_marks->currentRow()));
    if (pDX->m_bSaveAndValidate) {
        Variant shortStyle;
        VariantChangeType(&shortStyle, &style, 0, VT_I2);
        DDP_Property(pDX, DISPID_LABELTYPE, label);
        DDP_Property(pDX, DISPID_MARKSTYLE, shortStyle);
    } else {
        DDP_Property(pDX, DISPID_LABELTYPE, label);
        DDP_Property(pDX, DISPID_MARKSTYLE, style);
    }
    try {
        DDP_PostProcessing(pDX);
    } catch (...) {
        m_exchanging = false;
        throw;
    }
    if (!pDX->m_bSaveAndValidate) {
        m_labelType = number(label);
        showLabelType();
        m_marks->setCurrentRow(int(std::clamp<LONG>(number(style), 0, kMarkStyles - 1)));
    }
    m_exchanging = false;
}

} // namespace PointFinder

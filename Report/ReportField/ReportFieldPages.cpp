/*
 * Builds the two property pages and carries their choices to the selected controls. The General
 * page writes its check box to every selected linked text field as soon as it is clicked, and
 * again in the save pass of DoDataExchange. The Text Links page reads the groups from the first
 * control's client into m_groups, shows them in two lists, and links that control on a double
 * click or Enter. Rows of the category list are indexes into m_groups, so both have to be rebuilt
 * together, as DoDataExchange does.
 */
#include "Report/ReportField/ReportFieldPages.h"

#include "Container/Interfaces/ITEVReportMaker.h"
#include "Report/ReportField/ReportFieldCtrl.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace ReportField {

// ---- General -----------------------------------------------------------------------------------

CReportFieldPropPage::CReportFieldPropPage() : CTevOlePpg(100, 0)
{
    setWindowTitle(reportFieldString(IDS_GENERAL_CAPTION));
    setObjectName(QStringLiteral("ReportFieldGeneralPage"));
}

void CReportFieldPropPage::OnSetPageSite()
{
    auto* layout = new QVBoxLayout(this);
    m_opaque = new QCheckBox(QStringLiteral("&Opaque"), this);
    m_opaque->setObjectName(QStringLiteral("opaque"));
    layout->addWidget(m_opaque);
    layout->addStretch();
    // clicked comes from the user and not from setChecked, so loading the box in DoDataExchange
    // does not write the value back to the controls.
    connect(m_opaque, &QCheckBox::clicked, this, [this] { applyOpaque(); });
}

void CReportFieldPropPage::applyOpaque()
{
    const BOOL on = m_opaque->isChecked() ? TRUE : FALSE;
    for (TevOcx::CTevOleControl* c : controls())
        if (auto* field = qobject_cast<CReportFieldCtrl*>(c))
            field->SetOpaque(on);
}

void CReportFieldPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // The exchange may come before the widgets exist; they are then built here, since the lines
    // below use the box.
    if (!m_opaque)
        OnSetPageSite();
    // Starts from the box's present state, so a value that the exchange leaves alone does not
    // change the box.
    Platform::Com::Variant value = Platform::Com::Variant::fromBool(m_opaque->isChecked());
    if (!pDX->m_bSaveAndValidate) {
        DDP_Property(pDX, DISPID_OPAQUE, value);
        Platform::Com::Variant b;
        // The control hands out a BOOL, which need not arrive as VT_BOOL, so it is converted
        // first. If that fails, the box keeps its state.
        if (SUCCEEDED(VariantChangeType(&b, &value, 0, VT_BOOL)))
            m_opaque->setChecked(b.boolVal != 0);
        return;
    }
    // Sent as the long 1 or 0, the form of the control's BOOL property, and not as a VT_BOOL,
    // whose true is -1.
    value = Platform::Com::Variant::fromLong(m_opaque->isChecked() ? TRUE : FALSE);
    DDP_Property(pDX, DISPID_OPAQUE, value);
    DDP_PostProcessing(pDX);
}

// ---- Text Links --------------------------------------------------------------------------------

bool StringArrayOf(const VARIANT& value, QStringList& out)
{
    out.clear();
    // The type has to match exactly; an array of variants is refused even if it holds strings.
    if (value.vt != (VT_ARRAY | VT_BSTR) || !value.parray || SafeArrayGetDim(value.parray) != 1)
        return false;
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(value.parray, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(value.parray, 1, &upper)))
        return false;
    // The lower bound need not be 0: bounds 1 to 3 read elements 1, 2 and 3. An empty array has
    // its upper bound below the lower one, so the loop does not run and the result is true with no
    // texts. A failure midway returns false but leaves the texts read so far in out.
    for (LONG i = lower; i <= upper; ++i) {
        BSTR s = nullptr;
        if (FAILED(SafeArrayGetElement(value.parray, &i, &s)))
            return false;
        if (s)
            out << QStringFromBSTR(s);
        // SafeArrayGetElement hands out a copy of the string, which has to be freed here; a null
        // one is accepted.
        SysFreeString(s);
    }
    return true;
}

CTextLinksPage::CTextLinksPage() : CTevOlePpg(105, 0)
{
    setWindowTitle(reportFieldString(IDS_TEXT_LINKS));
    setObjectName(QStringLiteral("TextLinksPage"));
}

void CTextLinksPage::OnSetPageSite()
{
    auto* layout = new QVBoxLayout(this);
    auto* categoriesLabel = new QLabel(QStringLiteral("&Categories:"), this);
    m_categories = new QListWidget(this);
    m_categories->setObjectName(QStringLiteral("categories"));
    categoriesLabel->setBuddy(m_categories);
    auto* fieldsLabel = new QLabel(QStringLiteral("&Field Names: "), this);
    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("fields"));
    fieldsLabel->setBuddy(m_fields);
    layout->addWidget(categoriesLabel);
    layout->addWidget(m_categories);
    layout->addWidget(fieldsLabel);
    layout->addWidget(m_fields);
    connect(m_categories, &QListWidget::currentRowChanged, this, [this] { fillFields(); });
    connect(m_fields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // linkSelected reads the list's current item, so the clicked one is made current first.
        m_fields->setCurrentItem(item);
        linkSelected();
    });
    m_fields->installEventFilter(this);
}

bool CTextLinksPage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the field list links as a double click does (the sheet would take it as OK).
    if (watched == m_fields && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            linkSelected();
            return true;
        }
    }
    return CTevOlePpg::eventFilter(watched, event);
}

// Only the first selected control is linked and read, unlike the General page, which serves them
// all. Null when nothing is selected or the first is another kind of control, so callers have to
// check.
CReportFieldCtrl* CTextLinksPage::control() const
{
    const QList<TevOcx::CTevOleControl*> list = controls();
    return list.isEmpty() ? nullptr : qobject_cast<CReportFieldCtrl*>(list.first());
}

void CTextLinksPage::readGroups(CReportFieldCtrl* c)
{
    m_groups.clear();
    if (!c || !c->client())
        return;
    ComPtr<ITEVReportMaker> maker;
    if (FAILED(c->client()->QueryInterface(ITEVReportMaker::iid, reinterpret_cast<void**>(maker.put()))))
        return;
    QString name; // empty: the enumeration starts again
    // name is both input and output: the name of the group just returned goes into the next call
    // to find its successor. A failing call ends the list.
    for (;;) {
        CTextGroup group;
        Platform::Com::Variant names;
        if (FAILED(maker->GetNextTextGroup(&group.id, &name, &names)))
            break;
        group.name = name;
        // The result is not needed: a group without a usable array still gets its row, with no
        // fields.
        StringArrayOf(names, group.fields);
        m_groups.push_back(std::move(group));
    }
}

void CTextLinksPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_categories)
        OnSetPageSite();
    if (pDX->m_bSaveAndValidate)
        return; // the page links at a double click; nothing waits for Apply
    CReportFieldCtrl* c = control();
    readGroups(c);
    // clear and setCurrentRow would otherwise run fillFields while the list is being rebuilt; it
    // is called once at the end instead.
    const QSignalBlocker block(m_categories);
    m_categories->clear();
    int current = 0;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        m_categories->addItem(m_groups[i].name);
        // Compared by name, not by id. With groups "Page" and "G" and a control linked to "G", row
        // 1 is chosen; without a match it stays row 0, and of equal names the last wins.
        if (c && m_groups[i].name == c->groupName())
            current = int(i);
    }
    if (!m_groups.empty())
        m_categories->setCurrentRow(current);
    fillFields();
}

void CTextLinksPage::fillFields()
{
    m_fields->clear();
    // The row is -1 when no category is current; the field list then stays empty.
    const int row = m_categories->currentRow();
    if (row < 0 || row >= int(m_groups.size()))
        return;
    m_fields->addItems(m_groups[size_t(row)].fields);
    if (m_fields->count() == 0)
        return;
    int current = 0;
    if (CReportFieldCtrl* c = control()) {
        // Fields {"A", "F"} with the control linked to "F" give row 1; a name not in this group
        // gives -1, and row 0 is selected.
        const int found = m_groups[size_t(row)].fields.indexOf(c->fieldName());
        if (found >= 0)
            current = found;
    }
    m_fields->setCurrentRow(current);
}

void CTextLinksPage::linkSelected()
{
    const int group = m_categories->currentRow();
    QListWidgetItem* field = m_fields->currentItem();
    CReportFieldCtrl* c = control();
    // Enter can arrive with an empty field list or no control; nothing is linked then.
    if (!c || group < 0 || group >= int(m_groups.size()) || !field)
        return;
    c->LinkField(m_groups[size_t(group)].id, m_groups[size_t(group)].name, field->text());
}

} // namespace ReportField

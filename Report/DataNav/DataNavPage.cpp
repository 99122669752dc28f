/*
 * Builds four check boxes from one table and moves their states between the page and the controls
 * it edits. OnSetPageSite makes the boxes; DoDataExchange then fills them or writes them back,
 * depending on the exchange's direction flag. Three rows go through property ids, while the
 * border's row calls the trees directly. Captions come from the language library if it has them,
 * else from the built-in texts.
 */
#include "Report/DataNav/DataNavPage.h"

#include "Report/DataNav/DataNavCtrl.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace DataNav {

namespace {

// The boxes in page order: control id, caption, the bound property (0: the border, set directly).
const struct {
    int id;
    UINT caption;
    DISPID property;
} kBoxes[] = {
    {IDC_CANONICAL, IDS_PAGE_CANONICAL, DISPID_NOTIFYUSINGCANONICALNAME},
    {IDC_SHORTFILENAMES, IDS_PAGE_SHORTFILENAMES, DISPID_SHORTFILENAMES},
    {IDC_SHOWSELALWAYS, IDS_PAGE_SHOWSELALWAYS, DISPID_SHOWSELALWAYS},
    {IDC_APPEARANCE, IDS_PAGE_APPEARANCE, 0},
};

} // namespace

CDataNavPpg::CDataNavPpg() : CTevOlePpg(200, 0)
{
    setObjectName(QStringLiteral("DataNavPage"));
    setWindowTitle(text(IDS_DATANAV_PPG));
}

QString CDataNavPpg::text(UINT id) const
{
    QString out;
    if (languageLibrary() && Platform::Resources::loadString(languageLibrary(), id, out))
        return out;
    dataNavBuiltInResources()->findString(id, out);
    return out;
}

QCheckBox* CDataNavPpg::box(int controlId) const
{
    // m_boxes runs parallel to kBoxes, so one index serves both; before the boxes are made even a
    // known id gives null.
    for (size_t i = 0; i < std::size(kBoxes); ++i)
        if (kBoxes[i].id == controlId)
            return m_boxes[i];
    return nullptr;
}

void CDataNavPpg::OnSetPageSite()
{
    setWindowTitle(text(IDS_DATANAV_PPG));
    auto* layout = new QVBoxLayout(this);
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        m_boxes[i] = new QCheckBox(text(kBoxes[i].caption), this);
        m_boxes[i]->setObjectName(QStringLiteral("check%1").arg(kBoxes[i].id));
        layout->addWidget(m_boxes[i]);
    }
    layout->addStretch();
}

void CDataNavPpg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // The boxes are made together, so a null first one means none exist yet and the loop below
    // would use null pointers.
    if (!m_boxes[0])
        OnSetPageSite();
    QList<CDataNavCtrl*> trees;
    for (TevOcx::CTevOleControl* c : controls())
        if (auto* tree = qobject_cast<CDataNavCtrl*>(c))
            trees.append(tree);
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        QCheckBox* check = m_boxes[i];
        if (kBoxes[i].property == 0) {
            if (!pDX->m_bSaveAndValidate) {
                // With several trees the first one's border decides the box, but saving writes to
                // all of them. With no tree the box stays as it was.
                if (!trees.isEmpty())
                    check->setChecked(trees.first()->GetAppearance() == 1);
            } else {
                for (CDataNavCtrl* tree : trees) {
                    tree->SetAppearance(check->isChecked() ? 1 : 0);
                    tree->applyAppearance();
                }
            }
            continue;
        }
        if (!pDX->m_bSaveAndValidate) {
            Platform::Com::Variant value;
            DDP_Property(pDX, kBoxes[i].property, value);
            Platform::Com::Variant b;
            // A value that cannot be turned into a boolean leaves the box unchanged.
            if (SUCCEEDED(VariantChangeType(&b, &value, 0, VT_BOOL)))
                check->setChecked(b.boolVal != 0);
        } else {
            Platform::Com::Variant value =
                Platform::Com::Variant::fromLong(check->isChecked() ? TRUE : FALSE);
            DDP_Property(pDX, kBoxes[i].property, value);
        }
    }
    if (pDX->m_bSaveAndValidate)
        DDP_PostProcessing(pDX);
}

} // namespace DataNav

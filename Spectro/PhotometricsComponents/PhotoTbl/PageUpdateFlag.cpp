/*
 * Carries one table property between a page and a hidden check box, with m_value as the
 * go-between. Create must come first, since Exchange addresses the box by its control ID.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/PageUpdateFlag.h"

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PageValues.h"

#include <QCheckBox>

namespace PhotoTbl {

using Platform::Com::Variant;

void CPageUpdateFlag::Create(QWidget* page) const
{
    auto* box = new QCheckBox(page);
    TevUtil::SetControlId(box, m_controlId);
    box->setEnabled(false);
    box->hide();
}

void CPageUpdateFlag::Exchange(TevOcx::CTevOlePpg& page, TevUtil::CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        TevUtil::DDX_Check(pDX, m_controlId, m_value);
        // Any nonzero box value is written as a true Boolean.
        Variant update = Variant::fromBool(m_value != 0);
        page.DDP_Property(pDX, m_property, update);
    } else {
        Variant update;
        page.DDP_Property(pDX, m_property, update);
        // A property with no numeric form reads as 0 and so loads as unchecked.
        m_value = VariantNumber(update) != 0;
        TevUtil::DDX_Check(pDX, m_controlId, m_value);
    }
}

} // namespace PhotoTbl

// A table page's update flag: a check box never shown that carries the table's update property
// through the page's exchange (writing the property makes the table tell its pages).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

class QWidget;

namespace TevOcx {
class CTevOlePpg;
}
namespace TevUtil {
class CDataExchange;
}

namespace PhotoTbl {

class ORVEXA_EXPORT CPageUpdateFlag {
public:
    CPageUpdateFlag(int controlId, DISPID property) : m_controlId(controlId), m_property(property) {}

    // The hidden, closed box among the page's children.
    void Create(QWidget* page) const;
    // Saving: the box's value into the property; loading: the property's value into the box.
    void Exchange(TevOcx::CTevOlePpg& page, TevUtil::CDataExchange* pDX);

private:
    int m_controlId;
    DISPID m_property;
    int m_value = 0;
};

} // namespace PhotoTbl

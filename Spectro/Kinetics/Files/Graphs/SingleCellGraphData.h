// CSingleCellGraphData: the name of a graph series that a measurement cell plots; a cell of a
// time-course run keeps one per series (CCellInfo).
#pragma once

#include "Platform/Archive/Archive.h"

#include <QString>

namespace Kinetics {

class CSingleCellGraphData : public CObject {
    DECLARE_DYNCREATE(CSingleCellGraphData)
public:
    CSingleCellGraphData() = default;
    explicit CSingleCellGraphData(const QString& name) : m_strName(name) {}
    QString m_strName;
};

} // namespace Kinetics

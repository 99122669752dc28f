/*
 * Keeps one constant table of class records and hands it out whole or searched by name, so that a
 * client can go from a name to a record and from there to a new object through CreateObject. The
 * module object carries no data of its own; both lookups read the same table.
 */
#include "Common/RegressLib/RegressLib.h"

#include <algorithm>
#include <cstring>

namespace RegressLib {

namespace {

// Entries are pointers because a record is identified by its address, which is what IsDerivedFrom
// compares. A class left out here cannot be found by name, though its record still works; the base
// CNormalPolyTrans, for one, is not listed.
const CRuntimeClass* const kClasses[] = {
    // solutions
    &C1Without0::classC1Without0,
    &C1With0::classC1With0,
    &C2Without0::classC2Without0,
    &C2With0::classC2With0,
    &C3Without0::classC3Without0,
    &C3With0::classC3With0,
    &CSplineTrans::classCSplineTrans,
    &CSplineWith0::classCSplineWith0,
    &CAverageofTangents::classCAverageofTangents,
    &COnePoint::classCOnePoint,
    &CKFactor::classCKFactor,
    &CEditPoly1::classCEditPoly1,
    &CEditPoly2::classCEditPoly2,
    &CEditPoly3::classCEditPoly3,
    // axes
    &CLinearCCXAxis::classCLinearCCXAxis,
    &CLogCCXAxis::classCLogCCXAxis,
    &CNaturalLogCCXAxis::classCNaturalLogCCXAxis,
    &CSqrtCCXAxis::classCSqrtCCXAxis,
    &CInverseCCXAxis::classCInverseCCXAxis,
    &CSqrdInverseCCXAxis::classCSqrdInverseCCXAxis,
    &CLinearCCYAxis::classCLinearCCYAxis,
    &CLogCCYAxis::classCLogCCYAxis,
    &CNaturalLogCCYAxis::classCNaturalLogCCYAxis,
    &CSqrtCCYAxis::classCSqrtCCYAxis,
    &CInverseCCYAxis::classCInverseCCYAxis,
    &CSqrdInverseCCYAxis::classCSqrdInverseCCYAxis,
    &CLogitCCYAxis::classCLogitCCYAxis,
    // statistics
    &CCCStatistics::classCCCStatistics,
    &CCPolyStatistics::classCCPolyStatistics,
    &CCCTDistribution::classCCCTDistribution,
    &CCCFDistribution::classCCCFDistribution,
    // templates
    &CNormalPolyTemplate::classCNormalPolyTemplate,
    &CRevPolyTemplate::classCRevPolyTemplate,
    &CSimpleCCTemplate::classCSimpleCCTemplate,
    &CNormalEditTemplate::classCNormalEditTemplate,
    &CRevEditTemplate::classCRevEditTemplate,
};

} // namespace

std::span<const CRuntimeClass* const> CRegressLibModule::Classes() const
{
    return kClasses;
}

const CRuntimeClass* CRegressLibModule::FindClass(std::string_view name) const
{
    // The string_view comparison matches characters, not addresses, so the name must agree in full
    // and in case.
    auto it = std::find_if(std::begin(kClasses), std::end(kClasses),
                           [name](const CRuntimeClass* c) { return name == c->m_lpszClassName; });
    return it == std::end(kClasses) ? nullptr : *it;
}

const CRegressLibModule* InitRegressLibDLL()
{
    // Built on the first call and shared by later ones; the caller must not delete it.
    static const CRegressLibModule module;
    return &module;
}

} // namespace RegressLib

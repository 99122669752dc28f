/*
 * Pairs each Begin of the meter with an End; the meter is fetched once, in the constructor, and
 * held until the destructor.
 */
#include "Spectro/ModuleFramework/ProgressScope.h"

#include "Container/Glue/TEVContainerUtl.h"

namespace Spectrum {

ProgressScope::ProgressScope(const QString& text, LONG range, Counting counting)
    : m_meter(ComPtr<ITEVProgressMeter>::attach(TEVGetProgressMeter()))
{
    if (!m_meter)
        return;
    m_meter->Begin(0, range, text);
    if (counting == Counting::Steps) {
        m_meter->SetStep(1, nullptr);
        m_meter->StepIt(nullptr);
    }
}

ProgressScope::~ProgressScope()
{
    if (m_meter)
        m_meter->End();
}

void ProgressScope::step()
{
    if (m_meter)
        m_meter->StepIt(nullptr);
}

void ProgressScope::restart(LONG range, const QString& text)
{
    if (!m_meter)
        return;
    m_meter->End();
    m_meter->Begin(0, range, text);
    // Set again here because a scope built with Counting::Free has not given the meter a step
    // size.
    m_meter->SetStep(1, nullptr);
}

} // namespace Spectrum

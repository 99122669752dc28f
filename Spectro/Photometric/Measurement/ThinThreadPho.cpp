#include "Spectro/Photometric/Measurement/ThinThreadPho.h"

namespace Photometric {

CThinThreadPho::CThinThreadPho() = default;

CThinThreadPho::~CThinThreadPho()
{
    Wait();
}

int CThinThreadPho::Start(int, int, int)
{
    // A worker object runs its steps once.
    if (m_started || !StartWorker())
        return 0;
    m_started = true;
    return 1;
}

int CThinThreadPho::Wait()
{
    JoinWorker();
    return 1;
}

void CThinThreadPho::WorkStep()
{
    m_gate.wait(0); // its outcome is not used
    Work();
}

} // namespace Photometric

#include "Spectro/Photometric/Method/ThinThreadPho.h"

#include <system_error>

namespace Photometric {

CThinThreadPho::CThinThreadPho() = default;

CThinThreadPho::~CThinThreadPho()
{
    Wait();
}

int CThinThreadPho::Start(int, int, int)
{
    if (m_started)
        return 0;
    m_done.reset();
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_done.set(); // no worker runs
        return 0;
    }
    m_started = true;
    return 1;
}

int CThinThreadPho::Wait()
{
    // A step that waits for its own worker would wait for itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    return 1;
}

void CThinThreadPho::Run()
{
    if (Init()) {
        m_gate.wait(0); // its outcome is not used
        Work();
    }
    Finish();
    m_done.set();
}

} // namespace Photometric

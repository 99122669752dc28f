// What the photometric scan tests share: a container holding the module's registry key and the
// instrument history extension, the window that receives the end of each run, and the answering
// of the module's baseline dialog by keys.
#pragma once

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IInstrumentHistory.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingInstrumentHistory.h"
#include "Testing/Wait.h"

#include <QObject>
#include <QStringList>
#include <QThread>

#include <memory>
#include <mutex>
#include <vector>

namespace PhotometricScanTesting {

using RecordingHistory = Testing::RecordingInstrumentHistory;

// The document's window: the end messages it receives, and whether each came on its own thread.
class EndWindow : public QObject {
public:
    std::vector<std::pair<quintptr, qintptr>> ends;
    bool onOwnThread = true;

    // Waits for the next end message, at most timeoutMs; false when none came.
    bool waitForEnds(size_t count, int timeoutMs = 20000)
    {
        return Testing::waitFor([&] { return ends.size() >= count; }, std::chrono::milliseconds(timeoutMs));
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != Spectrum::CInstrumentNotifyEvent::kType)
            return QObject::event(e);
        auto* end = static_cast<Spectrum::CInstrumentNotifyEvent*>(e);
        ends.emplace_back(end->wParam, end->lParam);
        onOwnThread = onOwnThread && QThread::currentThread() == thread();
        return true;
    }
};

// A container with the photometric module's key (under the user's hive) and the instrument
// history extension, registered for the test's length.
class ModuleContainer {
public:
    ModuleContainer()
    {
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Photometric"),
                                                      moduleKey);
        container->addModule(Photometric::CLSID_PhotometricModule, nullptr, moduleKey);
        container->addExtension(Spectrum::CLSID_InstrumentHistoryExtension, ComPtr<IUnknown>(history.get()));
        services = std::make_unique<Testing::ScopedContainerServices>(container);
    }

    Platform::Registry::Key moduleKey;
    ComPtr<RecordingHistory> history{new RecordingHistory};
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
};

} // namespace PhotometricScanTesting

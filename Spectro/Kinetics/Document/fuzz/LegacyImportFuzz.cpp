// Fuzz entry point of the kinetics document's import of an earlier package's time-course file: the
// file read into a data set (ReadLegacyFile), then converted into a new file the document holds
// (ImportLegacyFile). A read either fails or gives a data set whose arrays hold its points in each
// time unit; a conversion that fails leaves the document's files as they were; nothing crashes and
// no allocation outgrows what the bytes can describe.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/FuzzHost.h"

#include <QTemporaryDir>

#include <cstdint>

using namespace Kinetics;

namespace {

const char* const kEntry = "kinetics legacy import fuzz";

struct Host {
    Host()
    {
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Fuzz\\Kinetics"), moduleKey);
        container->addModule(CLSID_KineticsModule, {}, moduleKey);
        TEVRegisterContainerServices(TEVContainerServices{container, {}, {}, {}});
        // No notice boxes: the conversion is told to the user otherwise.
        CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyConverting, 0);
    }
    TevUtil::ScopedRecordingMessages messages;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    QTemporaryDir folder;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("kinetics_legacy_fuzz"));
    (void)app;
    static Host* host = new Host;
    const QString path = host->folder.filePath(QStringLiteral("input.tmc"));
    Testing::writeFuzzInput(kEntry, path, data, size);
    host->messages.clear();

    CKineticsDoc doc;
    CTmcElementData dataSet;
    CEventArray events;
    const BOOL read = Testing::boundedLoad(
        kEntry, size, 8, 1 << 20, [&] { return doc.ReadLegacyFile(path, dataSet, nullptr, events); });
    if (read) {
        const int points = dataSet.m_nPoints;
        if (points < 0 || size_t(points) > size)
            Testing::fuzzFinding(kEntry, "more points than the file's bytes", QString::number(points));
        for (const int unit : {TimeUnitSeconds, TimeUnitMinutes, TimeUnitHours})
            if (points > 0 && !dataSet.GetTimeArray(unit))
                Testing::fuzzFinding(kEntry, "a time unit without its array", QString::number(unit));
    }
    CTmcFileManager& files = *doc.GetTimeCourseManager();
    QStringList before, after;
    files.GetFileNames(before);
    const BOOL converted =
        Testing::boundedLoad(kEntry, size, 8, 1 << 20, [&] { return doc.ImportLegacyFile(path); });
    files.GetFileNames(after);
    if (!converted && after != before)
        Testing::fuzzFinding(kEntry, "a failed conversion changed the document's files", {});
    if (bool(converted) != bool(read))
        Testing::fuzzFinding(kEntry, "the conversion and the read disagree", QString::number(size));
    return 0;
}

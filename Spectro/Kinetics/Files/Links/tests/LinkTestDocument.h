// The kinetics document as the link records' tests give it, and report objects made by class id.
#pragma once

#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Data/MemManager.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Links/LinkRecords.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace LinkRecordTesting {

using namespace Kinetics;

// The document as the records see it: managers, controls and graphs the test sets.
class TestLinkDocument : public CLinkDocument {
public:
    short GetNameFormat() const override { return 3; }
    int GetTimeUnit() const override { return 1; }
    CMMMemManager* GetDataManager(bool timeCourse, int type) const override
    {
        return timeCourse ? tmc : (type == 0 ? enzyme : nullptr);
    }
    IUnknown* GetSourceControl(REFCLSID clsid) const override
    {
        if (clsid == Spectrum::CLSID_LegendControl)
            return legend;
        if (const auto it = analysis.find(clsid); it != analysis.end())
            return it->second;
        return clsid == CLSID_EventControl ? eventTable
                                           : (clsid == Spectrum::CLSID_DataListControl ? dataList : nullptr);
    }
    CMMCustomGraph* GetEnzymeGraph(int type, bool active) const override
    {
        return type == 0 ? (active ? activeGraph : overlayGraph) : nullptr;
    }
    CTmcCustomGraph* GetTimeCourseGraph(bool active) const override
    {
        return active ? activeTmcGraph : overlayTmcGraph;
    }

    CMMMemManager* tmc = nullptr;
    CMMMemManager* enzyme = nullptr;
    IUnknown* legend = nullptr;
    IUnknown* eventTable = nullptr;
    IUnknown* dataList = nullptr;
    std::map<CLSID, IUnknown*, bool (*)(const CLSID&, const CLSID&)> analysis{
        [](const CLSID& a, const CLSID& b) { return std::memcmp(&a, &b, sizeof(CLSID)) < 0; }};
    CMMCustomGraph* activeGraph = nullptr;
    CMMCustomGraph* overlayGraph = nullptr;
    CTmcCustomGraph* activeTmcGraph = nullptr;
    CTmcCustomGraph* overlayTmcGraph = nullptr;
};

inline ComPtr<IUnknown> made(REFCLSID clsid)
{
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(clsid, object), S_OK);
    return object;
}

// The names of the data sets a graph object shows.
inline QStringList graphNames(IUnknown* object)
{
    Spectrum::CSpectrumOcxWrapper graph;
    QStringList names;
    if (graph.AttachControl(object))
        graph.GetDataNames(&names);
    graph.DetachControl();
    return names;
}

// A time-course manager with data sets A, B and C in storage S and D in T of one file, three
// points each, 60 s apart, values from the name.
class LinkRecords : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        tmc.SetDataClasses(RUNTIME_CLASS(CTmcFileBase), RUNTIME_CLASS(CTmcStorageBase),
                           RUNTIME_CLASS(CTmcElementData));
        ASSERT_TRUE(tmc.CreateFile(file, 0, 0, TRUE));
        for (const char* storage : {"S", "T"})
            ASSERT_TRUE(tmc.CreateStorage(file, QString::fromLatin1(storage)));
        // A, B and C in storage S, D in T; three points each, 60 s apart, values from the name.
        for (const char* set : {"A", "B", "C", "D"}) {
            auto data = std::make_unique<CTmcElementData>();
            auto times = std::make_unique<double[]>(3), values = std::make_unique<double[]>(3);
            for (int i = 0; i < 3; ++i) {
                times[size_t(i)] = 60.0 * i;
                values[size_t(i)] = set[0] - 'A' + 0.1 * i;
            }
            data->m_nPoints = 3;
            ASSERT_TRUE(data->SetDataArray(3, std::move(values)));
            ASSERT_TRUE(data->SetTimeArray(0, 3, std::move(times)));
            data->m_nMeasuringMode = 2;
            std::unique_ptr<CKineDataBase> held = std::move(data);
            ASSERT_TRUE(tmc.AddDataSet(name(set), held));
        }
        document.tmc = &tmc;
    }
    QString name(const char* set) const
    {
        return PackName(file, QString::fromLatin1(set[0] == 'D' ? "T" : "S"), QString::fromLatin1(set));
    }
    // The storage's events: count of them, described "<storage> <n>".
    void giveEvents(const char* storage, int count)
    {
        CMMStorageBase* found = nullptr;
        ASSERT_TRUE(tmc.FindStorage(file, QString::fromLatin1(storage), &found));
        CEventArray events;
        for (int i = 1; i <= count; ++i)
            events.AddEvent(TevUtil::CIntlDateTime(), TevUtil::CIntlDateTime(),
                            QStringLiteral("%1 %2").arg(QString::fromLatin1(storage)).arg(i));
        dynamic_cast<CTmcStorageBase&>(*found).SetEventArray(events);
    }
    // The calls of a class with that member, as "<first argument>[ <last argument>]".
    static QStringList calls(const Testing::FakeControlLog& log, REFCLSID clsid, DISPID member)
    {
        QStringList out;
        for (const auto& c : log.callsOf(clsid))
            if (c.id == member)
                out << (c.args.size() > 1 ? c.args.first() + QLatin1Char(' ') + c.args.last()
                                          : c.args.value(0));
        return out;
    }

    const QString file = QStringLiteral("/data/run.kin");
    CMMMemManager tmc;
    TestLinkDocument document;
};

} // namespace LinkRecordTesting

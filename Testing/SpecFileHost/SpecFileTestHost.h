// A spectrum document as the data file reader and writer reach it: a data-set memory, the real
// spectrum graph as the overlay graph, the three analysis pane fakes (created by class id from the
// test registry, or made in the process) and hidden method text controls (the real method text
// control, created by its class id).
#pragma once

#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/Spectrum/Files/SpecFileHost.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/AnalysisPaneFakes.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Testing {

class SpecFileTestHost : public Spectrum::CSpecFileHost {
public:
    enum class Panes { ByClassId, InProcess, None };
    explicit SpecFileTestHost(Panes panes = Panes::ByClassId);
    ~SpecFileTestHost() override;

    // A data set as acquisition leaves it: in memory (file, storage) and shown in the graph and
    // panes. count points from 200 nm up, y from seed; method pages as the method text.
    void addDataSet(const QString& file, const QString& storage, const Spectrum::CSpcDataSetInfo& info, long count,
                    long mode, double seed, const Spectrum::CHistoryEventArray& history = {},
                    const QStringList& methodPages = {});

    // The method text kept in a memory storage, one "title\nvalue" text per page, and the memory
    // storage of such a text (each page with one line).
    static QStringList methodPagesOf(const Spectrum::CMemoryStorage* method);
    static std::unique_ptr<Spectrum::CMemoryStorage> methodOf(const QStringList& pages);

    IFakeAnalysisPane* fake(Spectrum::AnalysisPane kind) const;

    // CSpecFileHost
    Spectrum::CMemoryManager& GetMemoryManager() override { return memory; }
    QString GetLoadPath() const override { return loadPath; }
    QString GetSaveTarget() const override { return saveTarget; }
    QString GetSaveFile() const override { return saveFile; }
    SpectrumGraph::ISpectrumGraph* GetOverlayGraph() override { return graphRef.get(); }
    IOcxData* FindPane(Spectrum::AnalysisPane kind) override { return panes[size_t(kind)].get(); }
    ComPtr<IUnknown> CreateMethodControl() override;
    BOOL AddDataSetToPanes(const QString& fullName, double* x, double* y, long count, long mode) override;
    void SelectDataSet(const QString& fullName) override { selected << fullName; }
    BOOL CheckDataSetLimits() override;
    void ReportStorageNotRead(const QString& fullName, const QString& storage) override
    {
        notRead << fullName + QStringLiteral(": ") + storage;
    }

    Spectrum::CMemoryManager memory; // first in, last out: the graph and panes refer to its arrays
    QString loadPath, saveTarget, saveFile;
    SpectrumGraph::CSpectrumGraph* graph = nullptr;
    ComPtr<SpectrumGraph::ISpectrumGraph> graphRef;
    std::array<ComPtr<IOcxData>, 3> panes;
    QStringList selected;
    QStringList notRead; // "data set: storage" of each storage left unread for a missing pane
    int limitChecks = 0;
    int limitAllowed = -1;             // the check answers FALSE once it has run this often (-1: never)
    bool methodControlAvailable = true; // false: CreateMethodControl answers null
};

} // namespace Testing

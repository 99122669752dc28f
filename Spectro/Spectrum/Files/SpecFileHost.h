// What the spectrum data file reader and writer need of the document that holds the data: its
// memory, the file keys of a load or a save, the overlay graph and the analysis panes that keep
// per-data-set objects, a hidden method text control, and the steps that show a loaded data set.
// The spectrum document implements it; tests implement it over the real graph control and fakes.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Spectro/Spectrum/Files/MemoryManager.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QString>

namespace Spectrum {

// The analysis panes whose per-data-set objects the file keeps, in file order.
enum class AnalysisPane { PeakFinder, PointFinder, PeakArea };

class CSpecFileHost {
public:
    virtual ~CSpecFileHost() = default;

    virtual CMemoryManager& GetMemoryManager() = 0;
    // Reading: every data set, the version and the save count are registered under this key.
    virtual QString GetLoadPath() const = 0;
    // Writing: the storages and data sets of this key are written...
    virtual QString GetSaveTarget() const = 0;
    // ...and the save count of this one.
    virtual QString GetSaveFile() const = 0;

    // The overlay graph; null when there is none. The host keeps it alive.
    virtual SpectrumGraph::ISpectrumGraph* GetOverlayGraph() = 0;
    // The pane of that kind; null when the document has none. The host keeps it alive.
    virtual IOcxData* FindPane(AnalysisPane kind) = 0;
    // A new hidden method text control (its IUnknown, which answers IPersistStorage); the control
    // is destroyed when the last reference goes. Null when it cannot be made.
    virtual ComPtr<IUnknown> CreateMethodControl() = 0;

    // Shows a loaded data set in every pane and graph, the overlay graph included (by reference:
    // the memory manager owns the arrays).
    virtual BOOL AddDataSetToPanes(const QString& fullName, double* x, double* y, long count, long mode) = 0;
    // Makes the data set the active one.
    virtual void SelectDataSet(const QString& fullName) = 0;
    // The limit check that runs after each data set loaded; FALSE stops the load.
    virtual BOOL CheckDataSetLimits() = 0;
    // A storage of a data set that was not read because its analysis pane is not installed
    // (storage is the element's name, fullName the data set's). The document tells the user.
    virtual void ReportStorageNotRead(const QString& fullName, const QString& storage)
    {
        Q_UNUSED(fullName);
        Q_UNUSED(storage);
    }
};

} // namespace Spectrum

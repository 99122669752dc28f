// Computed data sets of the spectrum document: a result of the manipulation panel or the splicer
// becomes a data set of its source's file, named by the user, and its undo and redo. A part
// the document CSpectrumDoc (SpectrumDoc.h) holds, which it reaches through the document it is given.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include <QString>
#include <functional>
#include <memory>

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CComputedDataSets {
public:
    explicit CComputedDataSets(CSpectrumDoc& document) : m_doc(document) {}
    ~CComputedDataSets() = default;
    CComputedDataSets(const CComputedDataSets&) = delete;
    CComputedDataSets& operator=(const CComputedDataSets&) = delete;

    // What the naming dialog of a new data set shows and answers.
    struct DataSetNaming {
        QString file, storage, dataSet, analyst, comment;
    };
    // Shows the naming dialog over the fields; TRUE for OK. Without one installed the store-name
    // dialog is shown (tests install their own).
    using NamingDialog = std::function<BOOL(DataSetNaming&)>;
    void SetNamingDialog(NamingDialog dialog) { m_namingDialog = std::move(dialog); }
    const NamingDialog& GetNamingDialog() const { return m_namingDialog; }
    // A computed result of the manipulation panel (21005) or the splicer (21004) becomes a data
    // set of the source's file, named by the user. FALSE when the user cancelled or a limit
    // stopped the work.
    BOOL AddComputedDataSet(const QString& sourceName, std::unique_ptr<double[]> x,
                            std::unique_ptr<double[]> y, long count, long mode, const QString& history,
                            long sourceId);
    // Undo and redo of a computed data set.
    BOOL RemoveComputedDataSet(const QString& file, const QString& storage, const QString& dataSet);
    BOOL RestoreComputedDataSet(const QString& name, std::unique_ptr<double[]> x, std::unique_ptr<double[]> y,
                                long count, long mode, std::unique_ptr<CMemoryStorage> method,
                                const QString& history, const QString& analyst, const QString& comment,
                                long sourceId);
    // The controls' events (connected by the controls' window ids when the document makes them).
    BOOL OnManipCalculationPerformed(const QString& name, std::unique_ptr<double[]> x,
                                     std::unique_ptr<double[]> y, long count, long mode,
                                     const QString& history);
    BOOL OnSplicerCalculationPerformed(const QString& name, std::unique_ptr<double[]> x,
                                       std::unique_ptr<double[]> y, long count, long mode,
                                       const QString& history);

private:
    CSpectrumDoc& m_doc;
    NamingDialog m_namingDialog;
};

} // namespace Spectrum

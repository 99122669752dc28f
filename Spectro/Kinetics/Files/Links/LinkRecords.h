// The link records: a short-lived object made for one report object and one request, which
// prepares the object (name format, settings copied from the document's own control of the same
// kind) and hands it the data sets the link names. A record works either on packed names that a
// links manager resolved (names mode) or on one data set the module loaded from a file (single
// mode). It talks to the report object through an attaching wrapper made for each step, and reads
// the document only through CLinkDocument.
#pragma once

#include "Platform/Com/Automation.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Graphs/CustomGraph.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CKineDataBase;

namespace Kinetics {

class CMMMemManager;
class CMMCustomGraph;
class CTmcCustomGraph;

// What a record reads of the kinetics document.
class CLinkDocument {
public:
    virtual ~CLinkDocument();
    // The data-set name format of the view settings.
    virtual short GetNameFormat() const = 0;
    virtual int GetTimeUnit() const = 0;
    // The time-course manager, or the enzyme manager of the type (0..2); null for another type.
    virtual CMMMemManager* GetDataManager(bool timeCourse, int enzymeType) const = 0;
    // The document's own control of the class (its pane, table or legend); null when there is none.
    virtual IUnknown* GetSourceControl(REFCLSID clsid) const = 0;
    // The enzyme manager's active or overlay graph of the type; null when the view made none.
    virtual CMMCustomGraph* GetEnzymeGraph(int enzymeType, bool active) const = 0;
    // The time-course manager's active or overlay graph; null when the view made none.
    virtual CTmcCustomGraph* GetTimeCourseGraph(bool active) const = 0;
};

// Graph kinds: single mode, and the "Active", "Overlay" (and every most-recent) and "Stacked" links.
enum LinkGraphKind : short {
    GraphKindSingle = 0,
    GraphKindActive = 1,
    GraphKindOverlay = 2,
    GraphKindStacked = 3
};

class CLinkOcxData {
public:
    // Names mode.
    CLinkOcxData(const CLinkDocument& document, IUnknown* object, const QStringList& names, BOOL copyLook);
    // Single mode; the data set may be null (preparation only).
    CLinkOcxData(const CLinkDocument& document, IUnknown* object, const QString& name,
                 CKineDataBase* dataSet);
    virtual ~CLinkOcxData();
    CLinkOcxData(const CLinkOcxData&) = delete;
    CLinkOcxData& operator=(const CLinkOcxData&) = delete;

    // Prepares the object and fills it; FALSE on any failure (nothing is shown to the user).
    virtual BOOL ApplyLink() = 0;
    virtual BOOL PrepareObject() = 0;
    // The document's own control of the record's kind; null when it has none.
    virtual IUnknown* GetSourceControl() const = 0;

    // Records made during the fill that must outlive the link; the maker moves them on.
    std::vector<std::unique_ptr<CGraphDataInfo>> TakeOwned() { return std::move(m_owned); }
    bool IsNamesMode() const { return m_nNamesMode == 1; }

protected:
    virtual BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) = 0;
    // The data manager of the record's data kind.
    virtual CMMMemManager* manager() const = 0;
    // The data set of that packed name in the record's manager; null when it holds none.
    CKineDataBase* find(const QString& name) const;
    // The first name only: the single data set, or the first name found (FALSE when it is not).
    BOOL applyFirst();
    // Every name in order, names not held skipped; the first refused fill ends with FALSE.
    // beforeName runs before each name of names mode.
    BOOL applyAll(const std::function<void()>& beforeName = {});

    std::vector<std::unique_ptr<CGraphDataInfo>> m_owned;
    int m_nNamesMode = 0;
    const CLinkDocument& m_document;
    IUnknown* m_pObject = nullptr;
    BOOL m_bCopyLook = FALSE;
    QStringList m_names;
    QString m_strSingleName;
    CKineDataBase* m_pSingleDataSet = nullptr;
    short m_nNameFormat = 0;
};

// Time-course or enzyme data, the first name only, no preparation.
class CTmcEnzSingleLink : public CLinkOcxData {
public:
    CTmcEnzSingleLink(const CLinkDocument& document, IUnknown* object, const QStringList& names,
                      BOOL copyLook, bool timeCourse, int enzymeType);
    CTmcEnzSingleLink(const CLinkDocument& document, IUnknown* object, const QString& name,
                      CKineDataBase* dataSet, bool timeCourse, int enzymeType);
    BOOL ApplyLink() override { return applyFirst(); }
    BOOL PrepareObject() override { return TRUE; }
    IUnknown* GetSourceControl() const override { return nullptr; }

protected:
    CMMMemManager* manager() const override;
    int m_nTimeCourse = 1;
    int m_nEnzymeType = 0;
};

// A data set's history.
class CLinkHistoryOcxData : public CTmcEnzSingleLink {
public:
    using CTmcEnzSingleLink::CTmcEnzSingleLink;

protected:
    BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) override;
};

// A data set's software, data and instrument information as three paragraphs.
class CLinkSummaryOcxData : public CTmcEnzSingleLink {
public:
    using CTmcEnzSingleLink::CTmcEnzSingleLink;
    // The rows of the three paragraphs for a data set: title, then label and value pairs.
    struct Paragraph {
        QString title;
        QList<QPair<QString, QString>> rows;
    };
    static QList<Paragraph> Paragraphs(const CKineDataBase& dataSet);

protected:
    BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) override;
};

// Time-course data of the time-course manager.
class CLinkTmcData : public CLinkOcxData {
public:
    using CLinkOcxData::CLinkOcxData;
    // "Time ( %1 )" with the name of the document's time unit (none for an unknown unit).
    QString GetTimeLabel() const;

protected:
    CMMMemManager* manager() const override;
};

// The event list of the first data set's storage.
class CLinkEventData : public CLinkTmcData {
public:
    using CLinkTmcData::CLinkTmcData;
    BOOL ApplyLink() override { return PrepareObject() && applyFirst(); }
    BOOL PrepareObject() override;
    IUnknown* GetSourceControl() const override;

protected:
    BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) override;
};

// The method snapshot stored with the first data set.
class CLinkMethodData : public CLinkTmcData {
public:
    using CLinkTmcData::CLinkTmcData;
    BOOL ApplyLink() override { return applyFirst(); }
    BOOL PrepareObject() override { return TRUE; }
    IUnknown* GetSourceControl() const override;

protected:
    BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) override;
};

// Main-table rows: the document table's decimals and time unit, its settings with the copied look.
class CLinkMainTblData : public CLinkTmcData {
public:
    using CLinkTmcData::CLinkTmcData;
    BOOL ApplyLink() override { return applyAll(); }
    BOOL PrepareObject() override;
    IUnknown* GetSourceControl() const override;

protected:
    BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) override;
};

// Controls that take the time courses through IOcxData.
class CIOcxSupportData : public CLinkTmcData {
public:
    using CLinkTmcData::CLinkTmcData;
    // All names, under the container's progress meter when there is one.
    BOOL ApplyLink() override;
    // The object's name format; FALSE when it has no IOcxData.
    BOOL PrepareObject() override;
    // The data set's times in the document's unit and its values; TRUE when the object took them.
    BOOL AddOcxData(const QString& name, CKineDataBase* dataSet);
};

// Activity rows: the document table's decimals, with the copied look also its columns, times and
// factor; its settings for the linked sets after each one.
class CLinkActivityData : public CIOcxSupportData {
public:
    using CIOcxSupportData::CIOcxSupportData;
    BOOL PrepareObject() override;
    IUnknown* GetSourceControl() const override;

protected:
    BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) override;
};

// Adds the state each data set has in the control (results, looks).
class CIOcxSupPlusStorageData : public CIOcxSupportData {
public:
    using CIOcxSupportData::CIOcxSupportData;
    // The source control's state of the data set copied into the object's.
    virtual BOOL CopyDataSetState(const QString& name);

protected:
    BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) override;
    // The state stored with the data set for this control; null when there is none.
    virtual Spectrum::CMemoryStorage* GetSavedState(CKineDataBase* dataSet) = 0;
};

// Data points: the document data list's decimals, time column text and column order, its range
// only with the copied look.
class CLinkDataListData : public CIOcxSupPlusStorageData {
public:
    using CIOcxSupPlusStorageData::CIOcxSupPlusStorageData;
    BOOL ApplyLink() override;
    BOOL PrepareObject() override;
    IUnknown* GetSourceControl() const override;
    BOOL SetTimeColumnText();
    BOOL LimitReportLines();

protected:
    Spectrum::CMemoryStorage* GetSavedState(CKineDataBase*) override { return nullptr; }
};

// Legend items: the object is emptied, then gets one item per data set with the document
// legend's values.
class CLinkLegendData : public CLinkTmcData {
public:
    using CLinkTmcData::CLinkTmcData;
    BOOL ApplyLink() override;
    BOOL PrepareObject() override;
    IUnknown* GetSourceControl() const override;
    BOOL ClearItems();

protected:
    BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) override;
};

// Enzyme data of the type's manager.
class CLinkEnzData : public CLinkOcxData {
public:
    CLinkEnzData(const CLinkDocument& document, IUnknown* object, const QStringList& names, BOOL copyLook,
                 int enzymeType, short graphKind = GraphKindSingle);
    CLinkEnzData(const CLinkDocument& document, IUnknown* object, const QString& name, CKineDataBase* dataSet,
                 int enzymeType);

protected:
    CMMMemManager* manager() const override;
    int m_nEnzymeType = 0;
    short m_nGraphKind = GraphKindSingle;
};

// The first data set's fit results and activity rows in an enzyme table, with the document
// table's decimals, concentration unit and active table (its settings with the copied look).
class CLinkMMOcxData : public CLinkEnzData {
public:
    using CLinkEnzData::CLinkEnzData;
    BOOL ApplyLink() override { return PrepareObject() && applyFirst(); }
    BOOL PrepareObject() override;
    IUnknown* GetSourceControl() const override;

protected:
    BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) override;
};

// Enzyme plots in a graph object, drawn through a temporary enzyme graph attached to it.
class CLinkEnzGraphData : public CLinkEnzData {
public:
    using CLinkEnzData::CLinkEnzData;
    BOOL ApplyLink() override;
    // Needs the temporary graph (inside ApplyLink) and the document's graph of the type, whose
    // axes it takes: FALSE without either.
    BOOL PrepareObject() override;
    IUnknown* GetSourceControl() const override;

protected:
    BOOL FillDataSet(const QString& name, CKineDataBase* dataSet) override;

private:
    CMMCustomGraph* sourceGraph() const;
    CMMCustomGraph* m_pGraph = nullptr;
};

// The analysis panes' records: data through IOcxData, the pane's decimals and time-column text,
// and each set's results (stored with the data set when it came from a file).
class CLinkAnalysisData : public CIOcxSupPlusStorageData {
public:
    struct Pane {
        CLSID clsid;
        DISPID decimals[2];
        DISPID timeText;
        AnalysisKind results;
    };
    CLinkAnalysisData(const Pane& pane, const CLinkDocument& document, IUnknown* object,
                      const QStringList& names, BOOL copyLook);
    CLinkAnalysisData(const Pane& pane, const CLinkDocument& document, IUnknown* object, const QString& name,
                      CKineDataBase* dataSet);
    BOOL PrepareObject() override;
    IUnknown* GetSourceControl() const override;
    BOOL SetTimeColumnText();

protected:
    Spectrum::CMemoryStorage* GetSavedState(CKineDataBase* dataSet) override;

private:
    const Pane& m_pane;
};

// Peak areas, picked points and picked peaks.
class CLinkPeakAreaData : public CLinkAnalysisData {
public:
    static const Pane kPane;
    template <class... Args>
    explicit CLinkPeakAreaData(Args&&... args) : CLinkAnalysisData(kPane, std::forward<Args>(args)...)
    {
    }
};
class CLinkPointFinderData : public CLinkAnalysisData {
public:
    static const Pane kPane;
    template <class... Args>
    explicit CLinkPointFinderData(Args&&... args) : CLinkAnalysisData(kPane, std::forward<Args>(args)...)
    {
    }
};
class CLinkPeakFinderData : public CLinkAnalysisData {
public:
    static const Pane kPane;
    template <class... Args>
    explicit CLinkPeakFinderData(Args&&... args) : CLinkAnalysisData(kPane, std::forward<Args>(args)...)
    {
    }
};

// Time courses in a graph object, drawn through a temporary time-course graph attached to it. With
// the copied look the object takes the document graph's look (the active graph for an "Active"
// link, else the overlay graph), each set's state and activity region, for an "Active" link each
// set's own look and for a "Stacked" link each set's ranges and the stacked display.
class CLinkTmcGraphData : public CIOcxSupPlusStorageData {
public:
    CLinkTmcGraphData(const CLinkDocument& document, IUnknown* object, const QStringList& names,
                      BOOL copyLook, short graphKind);
    // Single mode; without a data set only the preparation (InitReportGraph) is of use.
    CLinkTmcGraphData(const CLinkDocument& document, IUnknown* object, const QString& name,
                      CKineDataBase* dataSet = nullptr);
    BOOL ApplyLink() override;
    // Needs the temporary graph (inside ApplyLink or InitReportGraph).
    BOOL PrepareObject() override;
    IUnknown* GetSourceControl() const override;
    BOOL CopyDataSetState(const QString& name) override;
    // The object made a time-course graph of the document's time unit: the preparation alone.
    BOOL InitReportGraph();

protected:
    Spectrum::CMemoryStorage* GetSavedState(CKineDataBase*) override { return nullptr; }

private:
    CTmcCustomGraph* sourceGraph() const;
    BOOL withTemporaryGraph(const std::function<BOOL()>& run);
    short m_nGraphKind = GraphKindSingle;
    CTmcCustomGraph* m_pGraph = nullptr;
};

} // namespace Kinetics

// The photometric document's report items: the summary and history fillings that the module's
// report client asks for, and the loading of a report object from a photometric file.
#include "Spectro/Photometric/Document/PhotoDocReports.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Controls/ReportItems.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/ReportObjects.h"
#include "Spectro/Photometric/Method/ReportStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QApplication>

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

using Rows = QList<QPair<QString, QString>>;

// Every instrument item gets the same model label: a count of 2 gives four rows, a count of 0
// gives three, the last one with an empty value.
Rows instrumentRows(const CFilePropData& record)
{
    Rows rows{{documentString(IDS_SUMMARY_INSTRUMENT_NAME), record.InstrumentName},
              {documentString(IDS_SUMMARY_INSTRUMENT_TYPE), record.InstrumentType}};
    const QString model = documentString(IDS_SUMMARY_MODEL);
    for (int i = 0; i < record.InstrumentInfoCount; ++i)
        rows.append({model, record.GetInstrumentInfoItem(i)});
    // The paragraph keeps its model row also without instrument items.
    if (record.InstrumentInfoCount <= 0)
        rows.append({model, QString()});
    return rows;
}

} // namespace

// Returns FALSE for a null object or one that is not a control of this kind, and then leaves clsid
// untouched, so the caller must test the result before using it.
BOOL GetControlClassId(IUnknown* object, CLSID& clsid)
{
    TevOcx::CTevOleControl* control = object ? TevOcx::CTevOleControl::FromUnknown(object) : nullptr;
    if (!control)
        return FALSE;
    clsid = control->GetControlClassID();
    return TRUE;
}

// Attaches to the report object, adds the software, data and instrument paragraphs in that order
// and detaches again. FALSE means the object could not be attached and nothing was added.
BOOL CPhotoDocReports::FillSummaryObject(IUnknown* object)
{
    CTEVManageState state(moduleResources());
    CDSummary summary;
    if (!summary.AttachReportObject(object))
        return FALSE;
    // Must come before the record is copied below, or the report would show the texts from before
    // the change.
    if (m_doc.GetChangeMarker())
        Files(m_doc).Properties().RefreshFileProperties();
    // A copy, or a default record when the document has none, so the three paragraphs are written
    // in either case.
    const CFilePropData record = m_doc.GetFileProperties() ? *m_doc.GetFileProperties() : CFilePropData();
    // A pending new name goes before the title, and it appears in the report as the whole path
    // that was stored.
    const QString fileName =
        m_doc.GetAlternateSavePath().isEmpty() ? m_doc.GetTitle() : m_doc.GetAlternateSavePath();
    summary.AddParagraph(documentString(IDS_SUMMARY_SOFTWARE),
                         {{documentString(IDS_SUMMARY_SOFTWARE_NAME), record.SoftwareName},
                          {documentString(IDS_SUMMARY_VERSION), record.SoftwareVersion},
                          {documentString(IDS_SUMMARY_MODE), record.GetModeText()}});
    summary.AddParagraph(documentString(IDS_SUMMARY_DATA),
                         {{documentString(IDS_SUMMARY_FILENAME), fileName},
                          {documentString(IDS_SUMMARY_TITLE), record.Title},
                          {documentString(IDS_SUMMARY_ANALYST), record.Analyst},
                          {documentString(IDS_SUMMARY_DATE_TIME), record.GetDateTimeText()},
                          {documentString(IDS_SUMMARY_COMMENTS), record.Comments}});
    summary.AddParagraph(documentString(IDS_SUMMARY_INSTRUMENT), instrumentRows(record));
    summary.DetachReportObject();
    return TRUE;
}

// The first link name chooses the source: the file's history when it matches the expected text,
// otherwise the history of the method. A missing source still gives TRUE, with no events handed
// over.
BOOL CPhotoDocReports::FillHistoryObject(IUnknown* object, const VARIANT& links)
{
    CTEVManageState state(moduleResources());
    CDHistory history;
    if (!history.AttachReportObject(object))
        return FALSE;
    Spectrum::CHistoryEventArray events;
    const QStringList names = Platform::Com::ReadBstrVector(&links);
    // value(0) yields an empty string for an empty list, so a call without links does not read out
    // of range.
    if (names.value(0) == reportString(IDS_REPORT_FIRST_LINK)) {
        if (m_doc.GetFileProperties())
            for (const CFilePropHistoryData& record : m_doc.GetFileProperties()->History) {
                Spectrum::CHistoryEvent event(0, 0.0, 0, record.GetUser(), record.GetDescription());
                event.m_time = record.GetTimeStamp();
                events.append(event);
            }
    } else if (m_doc.GetMethodSheet()) {
        for (const CHistoryData& record : m_doc.GetMethodSheet()->Method().GetHistory()) {
            Spectrum::CHistoryEvent event(0, 0.0, 0, record.GetUser(), record.GetDescription());
            event.m_time = record.GetTime();
            events.append(event);
        }
    }
    // With nothing collected, the object is not given an empty list; its events are left as they
    // were.
    if (!events.isEmpty())
        history.SetHistoryEvents(events);
    history.DetachReportObject();
    return TRUE;
}

// Finds the storage for the object's class and has the object load itself from it. Returns 0 when
// loaded, a failed HRESULT (negative as an int) when there is no root storage to read, and 1 for
// everything else, a cancelled graph choice included.
int CPhotoDocReports::LoadLinkedObject(const QString& path, IUnknown* object, BOOL useOwnStorage)
{
    CTEVManageState state(moduleResources());
    ComPtr<IStorage> root;
    // With the document's own storage the path is not used. That storage may be null, which the
    // test after this block turns into a read fault.
    if (useOwnStorage) {
        root = m_doc.GetRootStorage();
    } else {
        const HRESULT hr = OpenStorageFile(path, root.put());
        if (FAILED(hr))
            return int(hr);
    }
    if (!root)
        return int(STG_E_READFAULT);
    CLSID clsid{};
    if (!GetControlClassId(object, clsid))
        return 1;
    QString name;
    // The class picks the name of the sub-storage. The standard table is named only if the
    // document has a standard grid; without one the name stays empty and the load ends with 1.
    if (clsid == CReportObjectList::GetObjectClassId(StandardTableObject)) {
        if (m_doc.GetStandardGrid())
            name = QStringLiteral("Standard Table");
    } else if (clsid == CReportObjectList::GetObjectClassId(SampleTableObject)) {
        name = QStringLiteral("Sample Table");
    } else if (clsid == CReportObjectList::GetObjectClassId(SepTableObject)) {
        name = QStringLiteral("Sep Table");
    } else if (clsid == CReportObjectList::GetObjectClassId(GraphObject)) {
        // One graph class serves two stored graphs, so the user has to choose. Selection 1 is the
        // unknown graph, any other the calibration curve; leaving the dialog without OK keeps the
        // name empty.
        CSelectGraphDialog choice(QApplication::activeWindow());
        const int answer =
            m_doc.GetGraphChoiceRunner() ? m_doc.GetGraphChoiceRunner()(choice) : choice.DoModal();
        if (answer == IDOK)
            name = choice.GetSelection() == 1 ? QStringLiteral("Unknown Graph")
                                              : QStringLiteral("Calibration Curve");
    }
    ComPtr<IPersistStorage> persist;
    // The empty name stands for an unmatched class, a missing standard grid or a cancelled choice.
    // It is tested first, so the object is not queried in those cases.
    if (name.isEmpty() || FAILED(object->QueryInterface(IPersistStorage::iid, persist.putVoid())) || !persist)
        return 1;
    ComPtr<IStorage> storage;
    // Compound files require exclusive sharing for a sub-storage, even when it is opened only for
    // reading.
    if (FAILED(root->OpenStorage(olestr(name), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0,
                                 storage.put())) ||
        !storage)
        return 1;
    return SUCCEEDED(persist->Load(storage.get())) ? 0 : 1;
}

// The runner is kept in the document, where LoadLinkedObject() looks for it, so it also holds for
// another reports object on the same document.
void CPhotoDocReports::SetGraphChoiceRunner(std::function<int(CSelectGraphDialog&)> runner)
{
    m_doc.SetGraphChoiceRunner(std::move(runner));
}

} // namespace Photometric

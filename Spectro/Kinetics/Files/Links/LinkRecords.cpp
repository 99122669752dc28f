/*
 * Carries the shared flow of the link records, and the history, summary and legend records built
 * on it. A record is constructed with either packed names or one data set, and that choice steers
 * applyFirst and applyAll: names are looked up through the virtual manager(), while a single data
 * set goes straight to the virtual FillDataSet. The fills attach a wrapper to the report object,
 * write and detach again, so no attachment is kept between steps. The legend record runs its own
 * loop because it empties the object between preparing and filling it.
 */
#include "Spectro/Kinetics/Files/Links/LinkRecords.h"

#include "Platform/Locale/Locale.h"
#include "Spectro/Kinetics/Files/Data/LocaleDateTime.h"
#include "Spectro/Kinetics/Files/Data/MemManager.h"
#include "Spectro/Kinetics/Files/Links/LinkStrings.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/ReportItemWrappers.h"

namespace Kinetics {

CLinkDocument::~CLinkDocument() = default;

// The document is kept by reference and the object as a plain pointer, so both must outlive the
// record. The name format is read once here; a later change of the view settings does not reach
// this record.
CLinkOcxData::CLinkOcxData(const CLinkDocument& document, IUnknown* object, const QStringList& names,
                           BOOL copyLook)
    : m_nNamesMode(1), m_document(document), m_pObject(object), m_bCopyLook(copyLook), m_names(names),
      m_nNameFormat(document.GetNameFormat())
{
}

// Names mode stays 0 and m_bCopyLook stays FALSE through the member defaults, so single mode never
// asks for the copied look.
CLinkOcxData::CLinkOcxData(const CLinkDocument& document, IUnknown* object, const QString& name,
                           CKineDataBase* dataSet)
    : m_document(document), m_pObject(object), m_strSingleName(name), m_pSingleDataSet(dataSet),
      m_nNameFormat(document.GetNameFormat())
{
}

CLinkOcxData::~CLinkOcxData() = default;

// A missing manager and an unknown name both give null, so callers cannot tell the two apart.
CKineDataBase* CLinkOcxData::find(const QString& name) const
{
    CMMMemManager* data = manager();
    CKineDataBase* set = nullptr;
    if (!data || !data->FindDataSet(name, &set))
        return nullptr;
    return set;
}

// Does not call PrepareObject; a record that needs preparation must do it first. With names A and
// B where A is not held, the answer is FALSE and B is not tried.
BOOL CLinkOcxData::applyFirst()
{
    if (!IsNamesMode())
        return FillDataSet(m_strSingleName, m_pSingleDataSet);
    if (m_names.isEmpty())
        return FALSE;
    CKineDataBase* set = find(m_names.first());
    return set ? FillDataSet(m_names.first(), set) : FALSE;
}

BOOL CLinkOcxData::applyAll(const std::function<void()>& beforeName)
{
    if (!PrepareObject())
        return FALSE;
    // The single data set is passed on even when it is null, so a FillDataSet override has to cope
    // with null itself.
    if (!IsNamesMode())
        return FillDataSet(m_strSingleName, m_pSingleDataSet);
    for (const QString& name : m_names) {
        if (beforeName)
            beforeName();
        CKineDataBase* set = find(name);
        // A name that is not held is no failure: with A, B and C where B is missing, A and C are
        // filled and the answer is TRUE. A refused fill stops the loop, and the sets filled before
        // it stay in the object.
        if (set && !FillDataSet(name, set))
            return FALSE;
    }
    return TRUE;
}

CTmcEnzSingleLink::CTmcEnzSingleLink(const CLinkDocument& document, IUnknown* object,
                                     const QStringList& names, BOOL copyLook, bool timeCourse, int enzymeType)
    : CLinkOcxData(document, object, names, copyLook), m_nTimeCourse(timeCourse ? 1 : 0),
      m_nEnzymeType(enzymeType)
{
}

CTmcEnzSingleLink::CTmcEnzSingleLink(const CLinkDocument& document, IUnknown* object, const QString& name,
                                     CKineDataBase* dataSet, bool timeCourse, int enzymeType)
    : CLinkOcxData(document, object, name, dataSet), m_nTimeCourse(timeCourse ? 1 : 0),
      m_nEnzymeType(enzymeType)
{
}

// The flag was stored as 1 or 0 and turns back into a bool here; the enzyme type matters only when
// it is 0.
CMMMemManager* CTmcEnzSingleLink::manager() const
{
    return m_document.GetDataManager(m_nTimeCourse == 1, m_nEnzymeType);
}

BOOL CLinkHistoryOcxData::FillDataSet(const QString&, CKineDataBase* dataSet)
{
    // Leaving before the object is attached keeps its present contents when there is no history to
    // show.
    if (!dataSet || dataSet->GetHistoryCount() == 0)
        return FALSE;
    Spectrum::CHistoryEventArray events;
    for (int i = 0; i < dataSet->GetHistoryCount(); ++i) {
        Spectrum::CHistoryEvent event;
        dataSet->GetHistoryEvent(i, &event);
        events.append(event);
    }
    Spectrum::CHistoryWrapper history;
    if (!history.AttachControl(m_pObject))
        return FALSE;
    // Clear comes first so that the old events do not mix with the new ones, and a failed Clear
    // skips the setting. The result is held in a variable so that the detach runs either way.
    const BOOL answer = history.Clear() && history.SetHistoryEvents(events);
    history.DetachControl();
    return answer;
}

QList<CLinkSummaryOcxData::Paragraph> CLinkSummaryOcxData::Paragraphs(const CKineDataBase& set)
{
    TevUtil::CIntlDateTime created;
    QString analyst, comments, user;
    int glp = 0;
    set.GetUserInformation(created, analyst, comments, user, glp);
    const int security = set.m_nOwnerFlag;
    // Other combinations, such as glp 1 with an owner flag of 0, leave mode at 0, and the mode row
    // then appears with an empty value.
    UINT mode = 0;
    if (glp == 1 && security == 1)
        mode = IDS_SUMMARY_GLP_MODE;
    else if (glp == 0 && security == 1)
        mode = IDS_SUMMARY_SECURITY_MODE;
    else if (glp == 0 && security == 0)
        mode = IDS_SUMMARY_NORMAL_MODE;
    const QDateTime when = created.toQDateTime();
    const auto text = [](UINT id) { return KineticsLinkText(id); };

    QList<Paragraph> out;
    out.append(Paragraph{text(IDS_SUMMARY_SOFTWARE),
                         {{text(IDS_SUMMARY_SOFTWARE_NAME), set.m_strSoftwareName},
                          {text(IDS_SUMMARY_VERSION), set.m_strSoftwareVersion},
                          {text(IDS_SUMMARY_MODE), mode ? text(mode) : QString()}}});
    const QString date = FormatLocaleDateTime(when, LocaleDateOnly, LOCALE_USER_DEFAULT) + QLatin1Char(' ') +
                         FormatLocaleDateTime(when, LocaleTimeOnly, LOCALE_USER_DEFAULT);
    out.append(Paragraph{text(IDS_SUMMARY_DATA),
                         {{text(IDS_SUMMARY_DATA_IS),
                           text(set.GetDataState() == 1 ? IDS_SUMMARY_MODIFIED : IDS_SUMMARY_ORIGINAL)},
                          {text(IDS_SUMMARY_ANALYST), analyst},
                          {text(IDS_SUMMARY_DATE_TIME), date},
                          {text(IDS_SUMMARY_COMMENTS), comments}}});
    Paragraph instrument{text(IDS_SUMMARY_INSTRUMENT),
                         {{text(IDS_SUMMARY_INSTRUMENT_NAME), set.m_strHeaderTextA},
                          {text(IDS_SUMMARY_INSTRUMENT_TYPE), set.m_strHeaderTextB}}};
    // Models and serial numbers are parallel lists matched by index. Model "M1" with serial "12"
    // becomes "M1 (12)". With no models a single empty row is added; when the list sizes differ no
    // model row is added, since the pairs could not be matched.
    const QStringList& models = set.m_pairKeys;
    const QStringList& serials = set.m_pairValues;
    if (models.isEmpty()) {
        instrument.rows.append({text(IDS_SUMMARY_MODEL_SN), QString()});
    } else if (models.size() == serials.size()) {
        // Without a serial number only the model is shown, with the separating blank.
        for (int i = 0; i < models.size(); ++i) {
            const QString serial = serials[i].isEmpty() ? QString() : QStringLiteral("(%1)").arg(serials[i]);
            instrument.rows.append({text(IDS_SUMMARY_MODEL_SN), models[i] + QLatin1Char(' ') + serial});
        }
    }
    out.append(instrument);
    return out;
}

// A null data set or an object that cannot be attached still counts as success here, unlike in the
// history record. The link therefore fails only when applyFirst finds no data set for the first
// name.
BOOL CLinkSummaryOcxData::FillDataSet(const QString&, CKineDataBase* dataSet)
{
    if (!dataSet)
        return TRUE;
    Spectrum::CSummaryWrapper summary;
    if (!summary.AttachControl(m_pObject))
        return TRUE;
    for (const Paragraph& paragraph : Paragraphs(*dataSet))
        summary.AddParagraph(paragraph.title, paragraph.rows);
    summary.DetachControl();
    return TRUE;
}

CMMMemManager* CLinkTmcData::manager() const
{
    return m_document.GetDataManager(true, 0);
}

// Follows the order of applyAll with ClearItems put between preparation and the first fill. A
// failed preparation thus leaves the old items alone, single mode adds its item without clearing,
// and an empty name list leaves an emptied legend and TRUE.
BOOL CLinkLegendData::ApplyLink()
{
    if (!PrepareObject())
        return FALSE;
    if (!IsNamesMode())
        return FillDataSet(m_strSingleName, m_pSingleDataSet);
    if (!ClearItems())
        return FALSE;
    for (const QString& name : m_names) {
        CKineDataBase* set = find(name);
        if (set && !FillDataSet(name, set))
            return FALSE;
    }
    return TRUE;
}

BOOL CLinkLegendData::PrepareObject()
{
    Spectrum::CDTEVLegend legend;
    if (!legend.AttachControl(m_pObject))
        return FALSE;
    legend.SetnDataSetNameFormat(m_nNameFormat);
    legend.DetachControl();
    return TRUE;
}

IUnknown* CLinkLegendData::GetSourceControl() const
{
    return m_document.GetSourceControl(Spectrum::CLSID_LegendControl);
}

BOOL CLinkLegendData::ClearItems()
{
    Spectrum::CDTEVLegend legend;
    if (!legend.AttachControl(m_pObject))
        return FALSE;
    const BOOL answer = legend.RemoveAllItems();
    legend.DetachControl();
    return answer;
}

// The item is looked up by name in the document's legend and the data set itself is not used, so a
// set that the manager holds but GetItem refuses makes the whole link end with FALSE.
BOOL CLinkLegendData::FillDataSet(const QString& name, CKineDataBase*)
{
    Spectrum::CDTEVLegend source, object;
    if (!source.AttachControl(GetSourceControl()) || !object.AttachControl(m_pObject))
        return FALSE;
    long v[6] = {};
    BOOL answer = source.GetItem(name, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    // The first five values are passed on as read; the last argument is a fixed 2 instead of the
    // sixth value.
    if (answer)
        answer = object.AddItem(name, v[0], v[1], v[2], v[3], v[4], 2);
    source.DetachControl();
    object.DetachControl();
    return answer;
}

CLinkEnzData::CLinkEnzData(const CLinkDocument& document, IUnknown* object, const QStringList& names,
                           BOOL copyLook, int enzymeType, short graphKind)
    : CLinkOcxData(document, object, names, copyLook), m_nEnzymeType(enzymeType), m_nGraphKind(graphKind)
{
}

// The graph kind keeps its default, GraphKindSingle, because this constructor has no link kind to
// take it from.
CLinkEnzData::CLinkEnzData(const CLinkDocument& document, IUnknown* object, const QString& name,
                           CKineDataBase* dataSet, int enzymeType)
    : CLinkOcxData(document, object, name, dataSet), m_nEnzymeType(enzymeType)
{
}

// For a type outside 0..2 the document gives null; find then returns null for each name, which
// applyAll skips and applyFirst reports as FALSE.
CMMMemManager* CLinkEnzData::manager() const
{
    return m_document.GetDataManager(false, m_nEnzymeType);
}

} // namespace Kinetics

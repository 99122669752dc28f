// CPhotoDocEvents: how the photometric document answers its hosted controls' events. One map keyed
// by (control id, event number) binds every event of the five controls to its handler or to
// nothing; the controls' events are their windows' signals, connected by name. It keeps the
// document's four modified flags (standards, sample and SEP tables, method).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

struct IUnknown;

namespace Spectrum {
class CControlWrapper;
}

namespace Photometric {

class CPhotoDoc;
class CPhotoManipSheet;
class CPhotoMethodSht;

// What an event carries; the fields its event has no value for stay as they are.
struct ControlEventArgs {
    short row = 0;
    QString text;   // the column, sample ID, caption or history text
    QString sample; // the SEP table's sample ID of a calculated value
    double value = 0.0;
    BOOL flag = FALSE;
    IUnknown* object = nullptr;

    ControlEventArgs& setRow(short r)
    {
        row = r;
        return *this;
    }
    ControlEventArgs& setText(const QString& t)
    {
        text = t;
        return *this;
    }
    ControlEventArgs& setSample(const QString& s)
    {
        sample = s;
        return *this;
    }
    ControlEventArgs& setValue(double v)
    {
        value = v;
        return *this;
    }
    ControlEventArgs& setFlag(BOOL f)
    {
        flag = f;
        return *this;
    }
    ControlEventArgs& setObject(IUnknown* o)
    {
        object = o;
        return *this;
    }
};

class CPhotoDocEvents {
public:
    struct Entry;
    using Handler = void (CPhotoDocEvents::*)(const Entry& entry, const ControlEventArgs& args);
    struct Entry {
        UINT control;
        int number;
        const char* name; // the handler's name; empty where the map binds nothing
        Handler handler;  // null where the map binds nothing
    };
    // The map in its order: every event of the five controls.
    static std::span<const Entry> Map();
    // The entry of the control's event; null when the control has no such event.
    static const Entry* Find(UINT control, int number);

    explicit CPhotoDocEvents(CPhotoDoc& document);
    ~CPhotoDocEvents();
    CPhotoDocEvents(const CPhotoDocEvents&) = delete;
    CPhotoDocEvents& operator=(const CPhotoDocEvents&) = delete;

    // The control's events (its window's signals) reach the map from now on.
    void Connect(UINT control, Spectrum::CControlWrapper* wrapper);
    // One event of a control, as the map binds it.
    void Fire(UINT control, int number, const ControlEventArgs& args = {});

    // The work of the window and of the dialogs (printing a pane, the method, blank, statistics and
    // manipulation dialogs, the analyst check before a reading is kept), by control and event.
    void SetWindowCommands(std::function<void(UINT control, int number)> commands)
    {
        m_windowCommands = std::move(commands);
    }

    // The modified flags: table kinds 0 standards, 1 sample, 2 SEP; 3 the method.
    enum : int { MethodFlag = 3 };
    BOOL IsModified(int flag) const { return flag >= 0 && flag <= MethodFlag ? m_modified[flag] : FALSE; }
    // Only while the document can be saved: the flag, then the document's modified state and its
    // change marker become the OR of the four. Otherwise nothing changes.
    void SetModified(int flag, BOOL modified);
    // While the document can be saved: modified, with the change marker set.
    void MarkDocumentModified();
    // Counts (step +1) or uncounts (-1) the method's items that the formula refers to, among the
    // method's equations and the manipulation's calculated columns.
    static void referenceTracking(CPhotoMethodSht& method, CPhotoManipSheet& manipulation,
                                  const QString& formula, int step);

    // The sample table's statistics columns and the reference each was made from (the document
    // rebuilds them from the method).
    const QMap<QString, QString>& GetStatisticsMap() const { return m_statisticsMap; }
    void ClearStatisticsMap() { m_statisticsMap.clear(); }
    void SetStatisticsReference(const QString& column, const QString& reference)
    {
        m_statisticsMap.insert(column, reference);
    }
    void RemoveStatisticsReference(const QString& column) { m_statisticsMap.remove(column); }

private:
    void windowCommand(const Entry& entry, const ControlEventArgs& args);
    void calCurveData(const Entry& entry, const ControlEventArgs& args);
    void addedCalCurveParams(const Entry& entry, const ControlEventArgs& args);
    void showProperties(const Entry& entry, const ControlEventArgs& args);
    void modifiedTable(const Entry& entry, const ControlEventArgs& args);
    void addedInstrumentData(const Entry& entry, const ControlEventArgs& args);
    void equationData(const Entry& entry, const ControlEventArgs& args);
    void excludedSample(const Entry& entry, const ControlEventArgs& args);
    void weightFactorChanged(const Entry& entry, const ControlEventArgs& args);
    void haveMeasurement(const Entry& entry, const ControlEventArgs& args);
    void recalibrated(const Entry& entry, const ControlEventArgs& args);
    void noRowData(const Entry& entry, const ControlEventArgs& args);
    void deletedRow(const Entry& entry, const ControlEventArgs& args);
    void deletedBlank(const Entry& entry, const ControlEventArgs& args);
    void historyUpdate(const Entry& entry, const ControlEventArgs& args);
    void tableActive(const Entry& entry, const ControlEventArgs& args);
    void unDeletedBlank(const Entry& entry, const ControlEventArgs& args);
    void statisticsRun(const Entry& entry, const ControlEventArgs& args);
    void statisticsColumnDeleted(const Entry& entry, const ControlEventArgs& args);
    void statisticsColumnRestored(const Entry& entry, const ControlEventArgs& args);
    void curveSettingsChanged(const Entry& entry, const ControlEventArgs& args);
    void curveSettingsSaved(const Entry& entry, const ControlEventArgs& args);
    void graphModified(const Entry& entry, const ControlEventArgs& args);
    static int tableKindOf(UINT control);
    // Whether the sample ID is a data row or a blank of type 4 of the control's table.
    BOOL isDataOrBlank(UINT control, const QString& sampleId);

    CPhotoDoc& m_doc;
    BOOL m_modified[4] = {FALSE, FALSE, FALSE, FALSE};
    std::function<void(UINT control, int number)> m_windowCommands;
    std::vector<std::unique_ptr<QObject>> m_sinks;
    QMap<QString, QString> m_statisticsMap;
};

} // namespace Photometric

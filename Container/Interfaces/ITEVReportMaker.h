// The report generator as the container and the modules reach it.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Events/EventTypes.h"

#include <QEvent>
#include <QString>

class QWidget;

// "ReportMaker:PrintingDone": posted to the main window after every print job and preview of the
// report generator, also after a cancelled print dialog.
inline constexpr char kPrintingDoneName[] = "ReportMaker:PrintingDone";
inline const QEvent::Type TEV_PRINTING_DONE_EVENT = Platform::Events::registeredEventType(kPrintingDoneName);

struct ITEVReportMaker : IUnknown {
    static constexpr IID iid = makeGuid("{FEAC08E0-2826-11D0-BFE1-080009A418EF}");
    // fieldNames: a one-dimensional array of BSTR, taken over by the report generator.
    virtual HRESULT AddTextGroup(const GUID* client, const QString* groupName, VARIANT* fieldNames) = 0;
    virtual HRESULT AddClient(const GUID* client, const QString* groupName, const QString* menuText) = 0;
    virtual HRESULT GetNextTextGroup(GUID* client, QString* groupName, VARIANT* fieldNames) = 0;
    virtual HRESULT GetFileType(QString* extension, QString* filter) = 0;
    // 1 when the path is a report file, else 0 (the whole result, not an HRESULT).
    virtual HRESULT IsReportFile(const QString* path) = 0;
    // A file-open dialog for a report file: 1 when one was chosen (path holds it), else 0 (path
    // holds the chosen file, or nothing when the dialog was cancelled).
    virtual HRESULT BrowseReport(QWidget* parent, QString* path) = 0;
    virtual HRESULT Reserved1(LONG) = 0;
    virtual HRESULT ShowReport(const QString* path) = 0;
    virtual HRESULT Reserved2(LONG) = 0;
    virtual HRESULT PrintReport(const QString* path, LONG unused) = 0;
    virtual HRESULT AddPrintableItem(const GUID* client, const GUID* itemId, const QString* prompt,
                                     VARIANT* firstNames, VARIANT* secondNames, VARIANT* linkValue, LONG kind,
                                     const GUID* linkPaneClass, const QString* menuText) = 0;
    virtual HRESULT Reserved3(LONG) = 0;
    virtual HRESULT OpenReportFile(const QString* path) = 0;
    virtual HRESULT EnableObjectMenu(BOOL enable) = 0;
    // S_OK while silent mode is on, S_FALSE while it is off.
    virtual HRESULT IsSilentMode() = 0;
    virtual HRESULT SetSilentMode(BOOL on) = 0;
    // 1 while printing or previewing, else 0.
    virtual BOOL IsBusy() = 0;
};

// The reports a fresh install prints its modules' items with: per printable item, one object of the
// control that shows it, linked to the module as the report window's Insert Object links it.
#pragma once

#include "Platform/Com/Guid.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace DefaultReports {

// The link value a module registers an object kind with: none, or a flag. The spectrum module's
// flag is on only as 1, the kinetics module's is VARIANT_TRUE.
enum class LinkValue { None, False, One, True };

struct DefaultReport {
    QString module;    // the module's key below "Modules" ("Photometric")
    CLSID moduleId;    // the report client: the module object
    QString itemKey;   // the print presets' key of the item
    CLSID control;     // the object's control class
    CLSID linkPane;    // the link pane class the module registered the object with
    QStringList links; // the link description the module gives a new object
    DWORD linkKind;    // the link count the module registered the object kind with
    LinkValue value;   // and its link value
    bool graph;        // a graph gets the page's width and 4 in, a table or text the page's body
};

// Every module's items, in the order of their modules' print presets.
const std::vector<DefaultReport>& DefaultReportList();

// Where the item's report goes below the shipped reports folder: "<module>/<item key>.rpt".
QString DefaultReportFile(const DefaultReport& report);

// Makes and saves the report at `path`; false, with `why`, when the control cannot be made or the
// file cannot be written.
bool WriteDefaultReport(const DefaultReport& report, const QString& path, QString& why);

} // namespace DefaultReports

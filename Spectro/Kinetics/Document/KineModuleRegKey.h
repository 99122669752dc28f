// CKineModuleRegKey: the kinetics module's settings in its registry key, named by numbers from
// fixed tables of sections, values and items (module key \ section \ value, or for three-level
// settings module key \ section \ value \ item). A number outside a table names nothing: the
// section key or value is then the module key itself or the key's default value.
#pragma once

#include "Container/Glue/TEVContainerUtl.h"

namespace Kinetics {

// Sections (keys below the module key).
enum KineSection : int {
    SectionSettings = 0,
    SectionPaneLayout = 1,
    SectionTmcSingleGraph = 2,
    SectionTmcOverlayGraph = 3,
    SectionMMSingleGraph = 4,  // then the inhibitor and Hill single graphs
    SectionMMOverlayGraph = 7, // then the inhibitor and Hill overlay graphs
    SectionCustomGraph = 10,
    SectionFilePropLayout = 11,
    SectionActiveFileLayout = 12,
    SectionDataNavDlg = 14,
    SectionMMTable = 22,
};

// Values.
enum KineValue : int {
    ValueTmcGraphTabs = 0,
    ValueShowEnzCurve = 10,
    ValueLeft = 17,
    ValueTop = 18,
    ValueRight = 19,
    ValueBottom = 20,
    ValueTextDelimiter = 21,
    ValueTextQualifier = 22,
    ValueNotifyConverting = 23,
    ValueEnzymeDecimal = 24,
    ValueTmcDecimal = 25,
    ValueNotifyOverwriting = 26,
    ValueNotifyDelMemData = 27,
    ValueDataFormat = 28,
    ValueDefDir = 29,
};

class CKineModuleRegKey : public CTEVModuleRegKey {
public:
    CKineModuleRegKey();

    // The names of the tables; empty for a number outside them.
    static QString SectionName(int section);
    static QString ValueName(int value);
    static QString ItemName(int item);

    BOOL GetInt(int section, int value, int& out, int defaultValue) const;
    BOOL SetInt(int section, int value, int data) const;
    BOOL GetString(int section, int value, QString& out, const QString& defaultValue) const;
    BOOL SetString(int section, int value, const QString& data) const;
    // Section \ Value \ Item; FALSE, with the default stored in out, when it cannot be read.
    BOOL GetSubInt(int section, int value, int item, int& out, int defaultValue) const;
    // Creates Section and Value as needed; FALSE, nothing written, when that fails.
    BOOL SetSubInt(int section, int value, int item, int data) const;
    // The section key, created or opened with full access, or opened for reading.
    BOOL CreateSectionKey(int section, Platform::Registry::Key& out) const;
    BOOL OpenSectionKey(int section, Platform::Registry::Key& out) const;

    // The export delimiter or qualifier: the first character of the stored text (an empty
    // stored text gives a blank); "," and "\"" when nothing is stored.
    QString GetTextDelimiter() const;
    QString GetTextQualifier() const;

    // Settings \ DefDir when it names an existing folder, else the account's data folder.
    void GetDefaultDataDir(QString& out) const;
    // Stores path, or the folder of path when path is no folder.
    void SetDefaultDataDir(const QString& path) const;
};

} // namespace Kinetics

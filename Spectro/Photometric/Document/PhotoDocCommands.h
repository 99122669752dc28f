// CPhotoDocCommands: the photometric document's commands on its tables, method and file as a whole
// (method, clear table, table statistics, settings, file properties, manipulation, statistical
// analysis, blank subtraction, make standard) and the Graph menu's statistics switches of the
// calibration curve. Whether a command is enabled is read from one table of rules: the right it
// needs, whether the acquisition must be idle, the active tables and calibration types it allows,
// whether the document must have calibration, and a further check where the rule needs one.
//
// Runs on the user-interface thread and works on its document's members.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Photometric/Document/PhotoContextMenu.h"
#include "Spectro/Photometric/Document/PhotoMethodEditor.h"

#include <QStringList>

#include <functional>

class CCmdUI;

namespace Photometric {

class CPhotoDoc;
class CTableLink;

class CPhotoDocCommands {
public:
    enum : UINT {
        ID_METHOD = 22921,
        ID_CLEAR_STANDARD = 22939,
        ID_CLEAR_SAMPLE = 22940,
        ID_CLEAR_SEP = 22941,
        ID_STATISTICS_NONE = 22995,
        ID_STATISTICS_SD = 22993,
        ID_STATISTICS_SEM = 22994,
        ID_SETTINGS = 22974,
        ID_FILE_PROPERTIES = 22958,
        ID_MANIPULATION = 22913,
        ID_STATISTICAL_ANALYSIS = 22914,
        ID_BLANK_SUBTRACTION = 22915,
        ID_MAKE_STANDARD = 22935,
        ID_SHOW_EQUATION = 22992,
        ID_SHOW_CORRELATION = 22988,
        ID_SHOW_CHI_SQUARE = 22991,
        ID_SHOW_ESTIMATE_ERROR = 22688,
        ID_SHOW_RESIDUAL_SD = 22990,
        ID_SHOW_MULTIPLE_CORRELATION = 22989,
        ID_SHOW_SEP = 22687,
        ID_SHOW_CONFIDENCE = 22689,
        ID_CUSTOMIZE_CURVE = 22986,
        ID_CUSTOMIZE_SAMPLE_GRAPH = 22999,
    };

    explicit CPhotoDocCommands(CPhotoDoc& document);
    CPhotoDocCommands(const CPhotoDocCommands&) = delete;
    CPhotoDocCommands& operator=(const CPhotoDocCommands&) = delete;

    // A command runs only while its rule enables it; FALSE for ids that are not these.
    BOOL OnCommand(UINT id);
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui);
    BOOL IsEnabled(UINT id);
    // The tables' events that stand for a command (the blank, statistics, method and manipulation
    // requests); FALSE for other events.
    BOOL OnControlEvent(UINT control, int number);

    // The shared step of the three Clear Table commands: FALSE when the table held no rows, the
    // user cancelled or the save failed.
    BOOL ClearTable(CTableLink& link, BOOL ask, BOOL keepBlank);
    // Make Standard's transfer of the samples (by ID, in order) into the standard table.
    void MoveSamplesToStandards(const QStringList& ids);
    BOOL IsTransferringSamples() const { return m_bTransferring; }
    // The document was read from a standards file whose standard table holds readings: the
    // standard table's blank status is then fixed (a new document and every other load clear it).
    void SetStandardsReadAtLoad(BOOL read);
    BOOL AreStandardsReadAtLoad() const;
    // How Clear Table saves a modified document before it clears; by default the document's Save
    // (the alternate path, its own file within the rights, else Save As).
    void SetSaveHandler(std::function<BOOL()> save) { m_save = std::move(save); }
    // The file properties, run by that command (the document installs its own sheet).
    void SetFileProperties(std::function<void(int page)> show) { m_fileProperties = std::move(show); }

    // What the document adds to its controls' context menus.
    CPhotoContextMenu& ContextMenu() { return m_contextMenu; }
    CPhotoMethodEditor& MethodEditor() { return m_methodEditor; }

    struct Rule;

private:
    static const Rule* findRule(UINT id);
    BOOL ruleHolds(const Rule& rule);
    // Further checks of the rules.
    BOOL methodAllowed();
    BOOL standardHasRows();
    BOOL sampleHasRows();
    BOOL sepHasRows();
    BOOL tableStatisticsAllowed();
    BOOL fileRecord();
    BOOL statisticsAllowed();
    BOOL makeStandardAllowed();
    BOOL curveForEquation();
    BOOL curveForStatistics();
    // Checks shown with the items.
    int tableStatisticsCheck(UINT id);
    int curveSwitchCheck(UINT id);

    void onMethod(UINT id);
    void onClearTable(UINT id);
    void onTableStatistics(UINT id);
    void onSettings(UINT id);
    void onFileProperties(UINT id);
    void onManipulation(UINT id);
    void onStatisticalAnalysis(UINT id);
    void onBlankSubtraction(UINT id);
    void onMakeStandard(UINT id);
    void onCurveSwitch(UINT id);
    void onCustomize(UINT id);

    BOOL hasCalibration();
    CTableLink activeLink() const;
    BOOL saveBeforeClear();
    void releaseUndoContext();

    CPhotoDoc& m_doc;
    CPhotoContextMenu m_contextMenu{m_doc};
    CPhotoMethodEditor m_methodEditor{m_doc};
    BOOL m_bTransferring = FALSE;
    std::function<BOOL()> m_save;
    std::function<void(int)> m_fileProperties;
};

} // namespace Photometric

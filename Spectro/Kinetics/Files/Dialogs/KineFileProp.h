// CKineFileProp "File Properties": everything one file manager of the kinetics document holds, as
// a tree of files, storages and data sets, with the selected item's method text, history, header
// summary or its storage's events below. Delete, Rename, Show/Hide and the single-file box act on
// the manager at once; Close only ends the dialog. What belongs to the document (its managers,
// questions the user may switch off, legend pictures, the main table, the views) comes through
// CKineFilePropSite. The window's rectangle is kept in the module settings ("FilePropLayout").
#pragma once

#include "Spectro/Kinetics/Files/Dialogs/KineImageList.h"
#include "Spectro/ModuleFramework/FilePropDlgBase.h"

#include <QPixmap>
#include <QString>
#include <QTextBlockFormat>

#include <functional>

class CIndexCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Spectrum {
class CHistory;
class CMethod;
struct ITEVHistoryControl;
} // namespace Spectrum

namespace Kinetics {

class CBaseFileManager;
class CRenameDlgBase;

class CKineFilePropSite {
public:
    virtual ~CKineFilePropSite();
    // 0 the time courses, 1 Michaelis-Menten, 2 inhibitor, 3 Hill.
    virtual CBaseFileManager* GetFileManager(int index) = 0;
    virtual void ClearUndoHistory() = 0;
    // A Yes/No question the user may switch off ("NotifyDelMemData"); IDYES without asking when
    // it is switched off.
    virtual int AskDelete(const QString& text) = 0;
    // The legend picture of a shown data set on its overlay graph; null when there is none.
    virtual QPixmap LegendPicture(int managerIndex, const QString& packedName) = 0;
    // A time-course data set renamed: the main table's comment of its new name.
    virtual void SetMainTableComment(const QString& packedName, const QString& comment) = 0;
    // After any rename: time courses make the active data set active again, enzyme data update
    // every view.
    virtual void OnRenamed(int managerIndex) = 0;
};

class CKineFileProp : public Spectrum::CFilePropDlgBase {
    Q_OBJECT
public:
    enum : UINT {
        IDD = 23221,
        IDC_TREE = 1018,
        IDC_FRAME = 1019,
        IDC_SINGLE_FILE = 1020,
        IDC_DELETE = 1021,
        IDC_RENAME = 1022,
        IDC_SHOW_HIDE = 1023,
        IDC_ENZYME_TYPE = 1111,
        IDC_TIME_COURSE = 1109,
        IDC_ENZYME = 1110,
        IDC_TARGET = 1117,
        IDC_TYPE_LABEL = 1174,
        IDC_LOADED_LABEL = 1175,
        IDC_SINGLE_LABEL = 1246,
        IDC_INDEX = 200,
        IDC_SUMMARY = 500,
        IDC_EVENTS = 600,
        IDC_METHOD = 23243,
        IDC_HISTORY = 23244,
    };
    enum Tab { TabMethod = 1, TabHistory = 2, TabSummary = 3, TabEvent = 4 };
    enum Level { LevelNone = -1, LevelFile = 0, LevelStorage = 1, LevelDataSet = 2 };

    explicit CKineFileProp(QWidget* parent = nullptr);
    ~CKineFileProp() override;

    void SetDocument(CKineFilePropSite* site) { m_pSite = site; }
    BOOL m_bGLPMode = FALSE;
    // Runs a rename dialog in place of its modal run (tests); the answer is the dialog's result.
    void SetRenameRunner(std::function<int(CRenameDlgBase&)> runner) { m_renameRunner = std::move(runner); }

    static int GetItemLevel(const QTreeWidgetItem* item);

    // What the keyboard reaches, for tests.
    const CKineImageList& images() const { return m_images; }
    QTextEdit* summaryEdit() const { return m_summary; }
    QTreeWidget* eventList() const { return m_events; }
    Spectrum::CMethod* methodControl() const { return m_method; }
    Spectrum::CHistory* historyControl() const { return m_history; }
    QPushButton* button(UINT id) const;
    QCheckBox* singleFileBox() const { return m_single; }
    QLineEdit* targetEdit() const { return m_target; }
    QComboBox* enzymeCombo() const { return m_enzyme; }
    QRadioButton* typeButton(int type) const { return type ? m_enzymeRadio : m_tmcRadio; }
    CBaseFileManager* manager() const { return m_pManager; }
    int currentTab() const { return m_nCurrentTab; }
    // The summary as written (CR LF line ends, tabs between the columns).
    const QString& summaryText() const { return m_strSummary; }
    int itemImage(const QTreeWidgetItem* item) const;
    // The pane shown (one of summary, method, history, events), null when none.
    QWidget* shownPane() const;

    void SelectTab(int tab);
    void OnDelete() override;
    void OnRename();
    void OnShowHide();
    void OnSingleFile();

    void Layout(int dx, int dy) override;
    bool LoadFromRegistry(QRect& placement) const override;
    bool SaveToRegistry(const QRect& placement) const override;

protected:
    BOOL OnInitDialog() override;

private:
    struct Names {
        QString file, storage, dataSet;
        QString packed() const;
    };
    static Names namesOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* selectedItem() const;
    QRect displayRect() const;
    QRect indexRect() const;
    void buildControls();
    void Refresh();
    void FillTree();
    void rebuildTabs();
    void UpdateControls();
    void OnSelChanged();
    void ShowPane();
    void showOnly(QWidget* pane);
    void fillEvents(QTreeWidgetItem* item);
    void writeSummary(const QString& packedName);
    void appendSummary(const QString& label, const QString& value);
    void setPicture(QTreeWidgetItem* item, int image, const QPixmap& legend = {});
    bool legendFor(QTreeWidgetItem* item);
    bool timeCourse() const { return m_nFileType == 0; }
    int managerIndex() const;
    void selectFirst();
    // One removal: false when the user kept it (or there was nothing to remove).
    bool removeFile(const Names& n);
    bool removeStorage(const Names& n);
    bool removeDataSet(const Names& n);
    bool ask(const char* format, const QString& name);
    void clearPanes();

    int runRename(CRenameDlgBase& dialog);

    CKineFilePropSite* m_pSite = nullptr;
    std::function<int(CRenameDlgBase&)> m_renameRunner;
    CBaseFileManager* m_pManager = nullptr;
    int m_nFileType = 0;
    int m_nCurrentTab = TabMethod;
    int m_nLayoutCount = 0;
    BOOL m_bSingleFile = FALSE;
    bool m_bFilling = false;
    QString m_strSummary;
    QTextBlockFormat m_paragraph;

    QRadioButton* m_tmcRadio = nullptr;
    QRadioButton* m_enzymeRadio = nullptr;
    QComboBox* m_enzyme = nullptr;
    CKineImageList m_images;
    QCheckBox* m_single = nullptr;
    QLineEdit* m_target = nullptr;
    QTreeWidget* m_events = nullptr;
    Spectrum::CMethod* m_method = nullptr;
    Spectrum::CHistory* m_history = nullptr;
    Spectrum::ITEVHistoryControl* m_historyControl = nullptr;
};

} // namespace Kinetics

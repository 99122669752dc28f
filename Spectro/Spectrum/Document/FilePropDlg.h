// CFilePropDlg: the file properties dialog of the spectrum document. A tree shows every file,
// storage and data set in memory; below it the selected data set's method text, history or header
// summary. From here the user removes, renames, shows and hides data, and chooses the single file
// into which new measurements go. The dialog mirrors memory as it was when it opened and follows
// only the changes made through it. The tree with its images, the pages and the actions on memory
// are its collaborators (FilePropTree, FilePropPages, FilePropActions).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/FilePropDlgBase.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <memory>

class CIndexCtrl;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Spectrum {

class CFilePropActions;
class CFilePropPages;
class CFilePropTree;
class CHistory;
class CMethod;
class CSpectrumDoc;
class CMemoryManager;

// The 19 x 16 image of a data set in the legend: line and marker in colour on the graph's
// background, framed. Colours are the graph's (0x00BBGGRR); style, width and marker its codes.
QImage MakeLegendImage(QColor background, QColor colour, long lineStyle, long lineWidth, long marker,
                       QColor markerColour);

class ORVEXA_EXPORT CFilePropDlg : public CFilePropDlgBase {
    Q_OBJECT
public:
    enum : UINT {
        IDD = 21458,
        IDC_LOADED_LABEL = 1045,
        IDC_TREE = 1007,
        IDC_PAGE_FRAME = 1021,
        IDC_SINGLE_LABEL = 1079,
        IDC_SINGLE_FILE = 1008,
        IDC_SINGLE_NAME = 1002,
        IDC_DELETE = 1009,
        IDC_RENAME = 1010,
        IDC_SHOW_HIDE = 1011,
        IDC_CLOSE = 1012,
        IDC_INDEX = 200,
        IDC_SUMMARY = 500,
        IDC_HISTORY = 21009,
    };
    enum Tab { TabMethod = 1, TabHistory = 2, TabSummary = 3 };
    enum ItemLevel { ItemLevelNone = -1, ItemLevelFile = 0, ItemLevelStorage = 1, ItemLevelDataSet = 2 };
    // A shown data set gets its legend image from ImageFirstLegend on.
    enum : int { ImageFirstLegend = ImageLegend };
    static constexpr int ImageWidth = 19;
    static constexpr int ImageHeight = 16;

    CFilePropDlg(CSpectrumDoc* document, QWidget* parent = nullptr);
    ~CFilePropDlg() override;

    // DoModal answers IDOK when it ended with Close (the single-file setting went to the
    // document); the document then updates its views.

    BOOL m_bSingleFile = FALSE;
    QString m_strSingleFile;

    // The resizable layout: the tree and the page area share the height change.
    void Layout(int dx, int dy) override;
    bool LoadFromRegistry(QRect& placement) const override;
    bool SaveToRegistry(const QRect& placement) const override;

    // What tests and the keyboard reach.
    QTextEdit* summaryEdit() const;
    CMethod* methodControl() const;
    CHistory* historyControl() const;
    QPushButton* button(UINT id) const;
    QLineEdit* singleFileEdit() const { return m_singleName; }
    int currentTab() const;
    // The summary text as written (CR LF line ends, tabs between the columns).
    QString summaryText() const;
    // The image of an item: its index and the image itself.
    int itemImage(QTreeWidgetItem* item) const;
    QImage itemImageOf(QTreeWidgetItem* item) const;
    static int GetItemLevel(const QTreeWidgetItem* item);
    QRect GetContentRect() const;
    QRect GetIndexRect() const;

    void OnDelete() override;
    void OnRename();
    void OnShowHide();
    void OnSingleFileToggle();
    void OnClose();
    // Makes the tab current (1 to 3) as a click on it does.
    void SelectTab(int tab);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    // Escape and the caption's close button: the setting stays as it was.
    void OnCancel() override;
    bool event(QEvent* event) override;

private:
    int dialogX(int units) const;
    int dialogY(int units) const;
    QWidget* control(UINT id) const;
    void buildControls();
    void ShowItemContent(QTreeWidgetItem* item);
    void OnSelChanged();
    void releaseControls();
    void enableEditing(bool filesLeft);

    CSpectrumDoc* m_pDocument;
    CMemoryManager* m_pMemory;
    int m_nLayoutCount = 0;
    bool m_bInitialised = false;

    QLabel* m_loadedLabel = nullptr;
    QLabel* m_singleLabel = nullptr;
    QPushButton* m_singleToggle = nullptr;
    QLineEdit* m_singleName = nullptr;
    std::unique_ptr<CFilePropTree> m_items;
    std::unique_ptr<CFilePropPages> m_pages;
    std::unique_ptr<CFilePropActions> m_actions;
};

} // namespace Spectrum

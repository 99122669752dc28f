// CFilePropDlg: the file properties dialog of the spectrum document. A tree shows every file,
// storage and data set in memory; below it the selected data set's method text, history or header
// summary. From here the user removes, renames, shows and hides data, and chooses the single file
// into which new measurements go. The dialog mirrors memory as it was when it opened and follows
// only the changes made through it.
#pragma once

#include "Common/TevUI/SizeableDlg.h"
#include "Platform/Base/WinTypes.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTextBlockFormat>

class CIndexCtrl;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Spectrum {

class CHistory;
class CMethod;
class CSpectrumDoc;
class CMemoryManager;
struct ITEVHistoryControl;

// The 19 x 16 image of a data set in the legend: line and marker in colour on the graph's
// background, framed. Colours are the graph's (0x00BBGGRR); style, width and marker its codes.
QImage MakeLegendImage(QColor background, QColor colour, long lineStyle, long lineWidth, long marker,
                       QColor markerColour);

class ORVEXA_EXPORT CFilePropDlg : public CSizeableDlg {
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
    // Tree images: a shown data set gets its legend image from ImageFirstLegend on.
    enum Image {
        ImageFile = 0,
        ImageFileSelected = 1,
        ImageStorage = 2,
        ImageStorageSelected = 3,
        ImageFileModified = 4,
        ImageFileModifiedSelected = 5,
        ImageHidden = 6,
        ImageFirstLegend = 7,
    };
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
    QTreeWidget* tree() const { return m_tree; }
    CIndexCtrl* indexCtrl() const { return m_index; }
    QTextEdit* summaryEdit() const { return m_summary; }
    CMethod* methodControl() const { return m_method; }
    CHistory* historyControl() const { return m_history; }
    QPushButton* button(UINT id) const;
    QLineEdit* singleFileEdit() const { return m_singleName; }
    int currentTab() const { return m_nCurrentTab; }
    // The summary text as written (CR LF line ends, tabs between the columns).
    QString summaryText() const { return m_strSummary; }
    // The image of an item: its index and the image itself.
    int itemImage(QTreeWidgetItem* item) const;
    QImage itemImageOf(QTreeWidgetItem* item) const;
    static int GetItemLevel(const QTreeWidgetItem* item);
    QRect GetContentRect() const;
    QRect GetIndexRect() const;

    void OnDelete();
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
    void OnOK() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Names {
        QString file, storage, dataSet;
    };
    Names namesOf(const QTreeWidgetItem* item) const;
    static QTreeWidgetItem* fileItemOf(QTreeWidgetItem* item);
    QTreeWidgetItem* selectedItem() const;
    QList<QTreeWidgetItem*> selectedItems() const;
    int dialogX(int units) const;
    int dialogY(int units) const;
    QWidget* control(UINT id) const;
    void buildControls();
    void createImageList();
    BOOL FillTree();
    void setItemImage(QTreeWidgetItem* item, int normal, int selected);
    void markFileModified(QTreeWidgetItem* item);
    // The data set's legend image added to the list; its index, or -1 when the graph refuses.
    int addLegendImage(const QString& packedName);
    void refreshItemIcons();
    void ShowItemContent(QTreeWidgetItem* item);
    void ShowHistory(QTreeWidgetItem* item);
    void ShowMethod(QTreeWidgetItem* item);
    void ShowSummary(QTreeWidgetItem* item);
    void AddSummaryLine(const QString& label, const QString& value);
    void appendSummary(const QString& text);
    void showNoInformation();
    void OnSelChanged();
    QTreeWidgetItem* RemoveItem(QTreeWidgetItem* item, int level, int what, BOOL lastStorage,
                                BOOL lastDataSet);
    bool ConfirmDelete(const QString& text);
    // The document's refusal of a file used by the running measurement.
    bool usedByScan(const QString& file) const;
    void applyParagraphFormat();
    void releaseControls();
    void enableEditing(bool filesLeft);

    CSpectrumDoc* m_pDocument;
    CMemoryManager* m_pMemory;
    int m_nLayoutCount = 0;
    int m_nCurrentTab = TabMethod;
    bool m_bInitialised = false;
    QList<QImage> m_images;
    QString m_strSummary;
    QTextBlockFormat m_paragraph; // the summary's tab stops and hanging indent

    QLabel* m_loadedLabel = nullptr;
    QTreeWidget* m_tree = nullptr;
    QWidget* m_frame = nullptr;
    QLabel* m_singleLabel = nullptr;
    QPushButton* m_singleToggle = nullptr;
    QLineEdit* m_singleName = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_showHide = nullptr;
    QPushButton* m_close = nullptr;
    CIndexCtrl* m_index = nullptr;
    QTextEdit* m_summary = nullptr;
    CMethod* m_method = nullptr;                    // owned until released
    CHistory* m_history = nullptr;                  // owned until released
    ITEVHistoryControl* m_historyControl = nullptr; // the control's own, while m_history lives
};

} // namespace Spectrum

// CFilePropDlgBase: what the modules' file properties dialogs share. A resizable dialog whose tree
// shows the files, storages and data sets a module holds, each with one of the images below; Delete
// in the tree removes the selected item while the dialog's Delete button is enabled, and Enter acts
// on the focused button (Close ends the dialog).
#pragma once

#include "Common/TevUI/SizeableDlg.h"

class CIndexCtrl;
class QPushButton;
class QTextBlockFormat;
class QTextEdit;
class QTreeWidget;

namespace Spectrum {

class ORVEXA_EXPORT CFilePropDlgBase : public CSizeableDlg {
    Q_OBJECT
public:
    // The tree's images; a shown data set has its own legend picture from ImageLegend on.
    enum Image {
        ImageFile = 0,
        ImageFileSelected = 1,
        ImageStorage = 2,
        ImageStorageSelected = 3,
        ImageFileModified = 4,
        ImageFileModifiedSelected = 5,
        ImageHidden = 6,
        ImageLegend = 7,
    };

    using CSizeableDlg::CSizeableDlg;

    // Removes the selected item (after asking, where the module asks).
    virtual void OnDelete() = 0;

    // The header summary's layout: the paragraph's two tab stops and the indent of its wrapped
    // lines (the text of a row starts at the first stop), and the summary's fixed line width, all
    // in the summary's own pixels.
    static void FormatSummary(QTextEdit* summary, QTextBlockFormat& paragraph);

    // What tests and the keyboard reach.
    QTreeWidget* tree() const { return m_tree; }
    CIndexCtrl* indexCtrl() const { return m_index; }

protected:
    // Delete, Rename, Show/Hide and Close below the tree (made before), by their captions; the
    // tree's Delete key presses Delete. The module places them.
    void createButtons(const QString& deleteText, const QString& renameText, const QString& showHideText,
                       const QString& closeText);
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The module makes the tree, the frame of the pages, the index strip and the summary.
    QTreeWidget* m_tree = nullptr;
    QWidget* m_frame = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_showHide = nullptr;
    QPushButton* m_close = nullptr;
    CIndexCtrl* m_index = nullptr;
    QTextEdit* m_summary = nullptr;
};

} // namespace Spectrum

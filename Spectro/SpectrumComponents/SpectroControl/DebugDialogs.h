// The two small dialogs of the analysis controls' debug pages: "Remove Data - DEBUG" (OK removes
// the data set chosen) and "Save As ASCII - DEBUG" (OK writes the chosen data set's table as text,
// an empty delimiter being ","). Each library gives its own control ids and texts and the
// control's operations.
#pragma once

#include "Common/TevUI/Dialog.h"

#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace SpectroControl {

class ORVEXA_EXPORT CRemoveDataDlg : public CDialog {
    Q_OBJECT
public:
    struct Layout {
        UINT dialog;
        int nameList;
        QString group;
        QString ok;
    };
    CRemoveDataDlg(const Layout& layout, std::function<QStringList()> names,
                   std::function<void(const QString&)> remove, QWidget* parent = nullptr);
    // On a control that lists its data sets (dataSetNames) and removes one (RemoveData).
    template <class Control>
    CRemoveDataDlg(const Layout& layout, Control& control, QWidget* parent = nullptr)
        : CRemoveDataDlg(
              layout, [&control] { return control.dataSetNames(); },
              [&control](const QString& name) { control.RemoveData(name.toUtf8().constData()); }, parent)
    {
    }
    QComboBox* nameList() const { return m_names; }
    QString chosen() const { return m_name; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::function<QStringList()> m_list;
    std::function<void(const QString&)> m_remove;
    QComboBox* m_names;
    QString m_name;
};

class ORVEXA_EXPORT CSaveTextDlg : public CDialog {
    Q_OBJECT
public:
    struct Layout {
        UINT dialog;
        int path, browse, nameList, delimiter, qualifier;
        QString ok;
    };
    using Save = std::function<void(const QString& name, const QString& path, const QString& delimiter,
                                    const QString& qualifier)>;
    CSaveTextDlg(const Layout& layout, std::function<QStringList()> names, Save save,
                 QWidget* parent = nullptr);
    // On a control that lists its data sets (dataSetNames) and writes one as text (SaveAsAscii).
    template <class Control>
    CSaveTextDlg(const Layout& layout, Control& control, QWidget* parent = nullptr)
        : CSaveTextDlg(
              layout, [&control] { return control.dataSetNames(); },
              [&control](const QString& name, const QString& path, const QString& d, const QString& q) {
                  control.SaveAsAscii(name.toUtf8().constData(), path.toUtf8().constData(),
                                      d.toUtf8().constData(), q.toUtf8().constData());
              },
              parent)
    {
    }
    QLineEdit* pathEdit() const { return m_path; }
    QComboBox* nameList() const { return m_names; }
    QLineEdit* delimiterEdit() const { return m_delimiter; }
    QLineEdit* qualifierEdit() const { return m_qualifier; }
    QPushButton* browseButton() const { return m_browse; }
    // The save-file dialog (replaced by tests); an empty path when cancelled.
    std::function<QString(QWidget*, const QString& filter)> chooseFile;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::function<QStringList()> m_list;
    Save m_save;
    QLineEdit* m_path;
    QPushButton* m_browse;
    QComboBox* m_names;
    QLineEdit* m_delimiter;
    QLineEdit* m_qualifier;
};

// The file dialogs of the debug pages: open (spectrum files) or save (text files).
ORVEXA_EXPORT QString ChooseDebugFile(QWidget* parent, const QString& filter, bool save);

class CSpectroControl;

// "Add Data" of the debug pages: reads an earlier-package spectrum file and adds it to the control
// under "path|title" and the suffix (the title is the file's name without folder and extension);
// the data set then owns the points. A file that cannot be read shows "Error opening spectrum
// file." (after any message of the reader). False when nothing was added.
ORVEXA_EXPORT bool AddSpectrumFile(CSpectroControl& control, const QString& path, const QString& suffix,
                                   QWidget* parent);

} // namespace SpectroControl

// CDebugPage: the frame of the analysis controls' debug pages (registered, not among the pages a
// control offers): buttons that act on the control, edits exchanged with its properties, and "Add
// Data" from an earlier-package spectrum file. Each page lays out its own items with its ids and
// texts and names the fields it exchanges.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/Dialog.h"

#include <QStringList>

#include <functional>
#include <initializer_list>

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace SpectroControl {

class CSpectroControl;

class ORVEXA_EXPORT CDebugPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CDebugPage(UINT dialogId, const QString& name, const QString& title);

    QPushButton* button(int id) const;
    QLineEdit* edit(int id) const;
    // The open-file dialog and the way a dialog runs (replaced by tests).
    std::function<QString(QWidget*, const QString& filter)> chooseFile;
    std::function<int(CDialog&)> runDialog;

protected:
    // An edit and the property it shows; number: an integer property.
    struct Field {
        int id;
        DISPID property;
        bool number;
    };

    // The first control the page edits, when it is a Control.
    template <class Control> Control* firstControl() const
    {
        const QList<TevOcx::CTevOleControl*> list = controls();
        return list.isEmpty() ? nullptr : qobject_cast<Control*>(list.first());
    }
    void addButton(QGridLayout* layout, int id, const QString& label, int row, int column,
                   std::function<void()> action);
    // A labelled edit in columns 1 and 2; typing marks the page modified.
    QLineEdit* addEdit(QGridLayout* layout, int id, const QString& label, int row);
    // The fields both ways; a number field that holds no integer shows "Please enter an integer."
    // (a box of refusalStyle) and fails the exchange.
    void exchangeFields(TevUtil::CDataExchange* pDX, std::initializer_list<Field> fields, UINT refusalStyle);
    // "Add Data": a chosen spectrum file becomes a data set of the control under the suffix.
    void addSpectrumFile(CSpectroControl* control, const QString& suffix);
};

} // namespace SpectroControl

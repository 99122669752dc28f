#include "Spectro/SpectrumComponents/DataList/DataListDebugPage.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"
#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace DataList {

using Platform::Com::Variant;

// ---- dialogs ----

CRemovDlg::CRemovDlg(CDListCtrl& control, QWidget* parent)
    : CRemoveDataDlg(
          {207, 222, QStringLiteral("REMOVE DATASET"), QStringLiteral("OK")},
          [&control] { return control.dataSetNames(); },
          [&control](const QString& name) { control.RemoveData(name.toUtf8().constData()); }, parent)
{
}

CASCIIDlg::CASCIIDlg(CDListCtrl& control, QWidget* parent)
    : CSaveTextDlg(
          {208, 225, 224, 223, 227, 237, QStringLiteral("OK")}, [&control] { return control.dataSetNames(); },
          [&control](const QString& name, const QString& path, const QString& d, const QString& q) {
              control.SaveAsAscii(name.toUtf8().constData(), path.toUtf8().constData(),
                                  d.toUtf8().constData(), q.toUtf8().constData());
          },
          parent)
{
}

// ---- page ----

CDebugPPG::CDebugPPG() : CTevOlePpg(103, 0)
{
    setObjectName(QStringLiteral("DataListDebugPage"));
    setWindowTitle(DataListText(IDS_DEBUG_PAGE));
    chooseFile = [](QWidget* parent, const QString& filter) {
        return SpectroControl::ChooseDebugFile(parent, filter, false);
    };
    runDialog = [](CDialog& dialog) { return dialog.DoModal(); };
}

CDListCtrl* CDebugPPG::control() const
{
    const QList<TevOcx::CTevOleControl*> list = controls();
    return list.isEmpty() ? nullptr : qobject_cast<CDListCtrl*>(list.first());
}

QPushButton* CDebugPPG::button(int id) const
{
    return qobject_cast<QPushButton*>(TevUtil::FindControl(this, id));
}

QLineEdit* CDebugPPG::edit(int id) const
{
    return qobject_cast<QLineEdit*>(TevUtil::FindControl(this, id));
}

void CDebugPPG::OnSetPageSite()
{
    setWindowTitle(DataListText(IDS_DEBUG_PAGE));
    auto* layout = new QGridLayout(this);
    auto addButton = [&](int id, UINT label, int row, std::function<void()> action) {
        auto* b = new QPushButton(DataListText(label), this);
        TevUtil::SetControlId(b, id);
        layout->addWidget(b, row, 0);
        connect(b, &QPushButton::clicked, this, std::move(action));
    };
    addButton(IDC_ADD, IDS_DEBUG_ADD, 0, [this] { addData(); });
    addButton(IDC_REMOVE_ALL, IDS_DEBUG_REMOVE_ALL, 1, [this] {
        if (CDListCtrl* c = control())
            c->RemoveAllData();
    });
    addButton(IDC_SELECT_ALL, IDS_DEBUG_SELECT_ALL, 2, [this] {
        if (CDListCtrl* c = control())
            c->SelectAll();
    });
    addButton(IDC_REMOVE, IDS_DEBUG_REMOVE, 3, [this] {
        if (CDListCtrl* c = control()) {
            CRemovDlg dialog(*c, this);
            runDialog(dialog);
        }
    });
    addButton(IDC_SAVE_ASCII, IDS_DEBUG_SAVE_ASCII, 4, [this] {
        if (CDListCtrl* c = control()) {
            CASCIIDlg dialog(*c, this);
            runDialog(dialog);
        }
    });
    auto addEdit = [&](int id, UINT label, int row) {
        auto* e = new QLineEdit(this);
        TevUtil::SetControlId(e, id);
        auto* l = new QLabel(DataListText(label), this);
        l->setBuddy(e);
        layout->addWidget(l, row, 1);
        layout->addWidget(e, row, 2);
        connect(e, &QLineEdit::textEdited, this, [this] { SetModified(); });
    };
    addEdit(IDC_MAIN_TEXT, IDS_DEBUG_MAIN_TEXT, 0);
    addEdit(IDC_X_DECIMALS, IDS_DEBUG_X_DECIMALS, 1);
    addEdit(IDC_Y_DECIMALS, IDS_DEBUG_Y_DECIMALS, 2);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(2, 1);
    m_built = true;
}

void CDebugPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_built)
        OnSetPageSite();
    struct Field {
        int id;
        DISPID property;
        bool number;
    };
    const Field fields[] = {{IDC_MAIN_TEXT, DISPID_MAINCOLUMNTEXT, false},
                            {IDC_X_DECIMALS, DISPID_XDECIMALPOINTS, true},
                            {IDC_Y_DECIMALS, DISPID_YDECIMALPOINTS, true}};
    for (const Field& f : fields) {
        QLineEdit* e = edit(f.id);
        Variant value;
        if (pDX->m_bSaveAndValidate) {
            bool ok = true;
            const int n = e->text().toInt(&ok);
            if (f.number && !ok) {
                pDX->PrepareEditCtrl(f.id);
                TevUtil::AfxMessageBox(QStringLiteral("Please enter an integer."), MB_ICONEXCLAMATION | MB_OK,
                                       this);
                pDX->Fail();
            }
            value = f.number ? Variant::fromLong(n) : Variant::fromString(e->text());
            DDP_Property(pDX, f.property, value);
        } else {
            DDP_Property(pDX, f.property, value);
            Variant shown;
            VariantChangeType(&shown, &value, 0, VT_BSTR);
            e->setText(QStringFromBSTR(shown.bstrVal));
        }
    }
    DDP_PostProcessing(pDX);
}

void CDebugPPG::addData()
{
    CDListCtrl* c = control();
    if (!c)
        return;
    const QString path = chooseFile(this, QStringLiteral("Spectrum Files (*.spc)"));
    if (path.isEmpty())
        return;
    SpectroControl::AddSpectrumFile(*c, path, QStringLiteral("?RawData"), this);
}

} // namespace DataList

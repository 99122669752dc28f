#include "Spectro/SpectrumComponents/PeakFinder/DebugPage.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/PeakFinder/IPeakFinder.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace PeakFinder {

using Platform::Com::Variant;

namespace {

QString text(UINT id)
{
    QString s;
    if (Platform::Resources::loadString(id, s))
        return s;
    Platform::Resources::loadString(peakFinderBuiltInResources(), id, s);
    return s;
}

void showMessage(QWidget* parent, const QString& message)
{
    TevUtil::Message m;
    m.text = message;
    m.parent = parent;
    TevUtil::messageService().show(m);
}

} // namespace

// ---- the dialogs ----

CRemovDlg::CRemovDlg(CPeakFinderCtrl& control, QWidget* parent)
    : CRemoveDataDlg(
          {207, 229, QStringLiteral("Remove DataSet"), text(IDS_DEBUG_OK)},
          [&control] { return control.dataSetNames(); },
          [&control](const QString& name) { control.RemoveData(name.toUtf8().constData()); }, parent)
{
}

CASCIIDlg::CASCIIDlg(CPeakFinderCtrl& control, QWidget* parent)
    : CSaveTextDlg(
          {209, 230, 231, 232, 233, 245, text(IDS_DEBUG_OK)}, [&control] { return control.dataSetNames(); },
          [&control](const QString& name, const QString& path, const QString& d, const QString& q) {
              control.SaveAsAscii(name.toUtf8().constData(), path.toUtf8().constData(),
                                  d.toUtf8().constData(), q.toUtf8().constData());
          },
          parent)
{
}

// ---- CDebugPPG ----

CDebugPPG::CDebugPPG() : CTevOlePpg(101, 0)
{
    setObjectName(QStringLiteral("PeakFinderDebugPage"));
    setWindowTitle(text(IDS_DEBUG_PAGE));
    chooseFile = [](QWidget* parent, const QString& filter) {
        return SpectroControl::ChooseDebugFile(parent, filter, false);
    };
    runDialog = [](CDialog& dialog) { return dialog.DoModal(); };
}

CPeakFinderCtrl* CDebugPPG::control() const
{
    const QList<TevOcx::CTevOleControl*> list = controls();
    return list.isEmpty() ? nullptr : qobject_cast<CPeakFinderCtrl*>(list.first());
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
    auto* layout = new QGridLayout(this);
    auto addButton = [&](int id, UINT label, int row, int col, std::function<void()> action) {
        auto* b = new QPushButton(text(label), this);
        TevUtil::SetControlId(b, id);
        layout->addWidget(b, row, col);
        connect(b, &QPushButton::clicked, this, std::move(action));
    };
    addButton(IDC_ADD, IDS_DEBUG_ADD, 0, 0, [this] { addData(); });
    addButton(IDC_REMOVE, IDS_DEBUG_REMOVE, 1, 0, [this] {
        if (CPeakFinderCtrl* c = control()) {
            CRemovDlg dialog(*c, this);
            runDialog(dialog);
        }
    });
    addButton(IDC_REMOVE_ALL, IDS_DEBUG_REMOVE_ALL, 2, 0, [this] {
        if (CPeakFinderCtrl* c = control())
            c->RemoveAllData();
    });
    addButton(IDC_SAVE_ASCII, IDS_DEBUG_SAVE_ASCII, 3, 0, [this] {
        if (CPeakFinderCtrl* c = control()) {
            CASCIIDlg dialog(*c, this);
            runDialog(dialog);
        }
    });
    addButton(IDC_SELECT_ALL, IDS_DEBUG_SELECT_ALL, 4, 0, [this] {
        if (CPeakFinderCtrl* c = control())
            c->SelectAll();
    });
    m_security = new QCheckBox(text(IDS_DEBUG_SECURITY), this);
    TevUtil::SetControlId(m_security, IDC_SECURITY);
    layout->addWidget(m_security, 0, 1, 1, 2);
    auto addEdit = [&](int id, UINT label, int row) {
        auto* e = new QLineEdit(this);
        TevUtil::SetControlId(e, id);
        auto* l = new QLabel(text(label), this);
        l->setBuddy(e);
        layout->addWidget(l, row, 1);
        layout->addWidget(e, row, 2);
        connect(e, &QLineEdit::textEdited, this, [this] { SetModified(); });
    };
    addEdit(IDC_X_TEXT, IDS_DEBUG_X_TEXT, 1);
    addEdit(IDC_X_DECIMALS, IDS_DEBUG_X_DECIMALS, 2);
    addEdit(IDC_Y_DECIMALS, IDS_DEBUG_Y_DECIMALS, 3);
    layout->setRowStretch(5, 1);
}

void CDebugPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_security)
        OnSetPageSite();
    struct Field {
        int id;
        DISPID property;
        bool number;
    };
    // The security box names a property the peak finder does not have: it changes nothing.
    const Field fields[] = {{IDC_X_TEXT, DISPID_XCOLUMNTEXT, false},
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
                showMessage(this, QStringLiteral("Please enter an integer."));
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
    CPeakFinderCtrl* c = control();
    if (!c)
        return;
    const QString path = chooseFile(this, QStringLiteral("Spectrum Files (*.spc)"));
    if (path.isEmpty())
        return;
    SpectroControl::AddSpectrumFile(*c, path, QString(), this);
}

} // namespace PeakFinder

// What the method sheet's tests share: the real standard, sample and SEP tables behind the
// document's wrappers, a document that records what the sheet asks of it, a driver that offers an
// instrument page and an accessory page, a recording message service, and a sample table whose
// calls are recorded on their way to the real one.
#pragma once

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/FileNodes.h"
#include "Spectro/Photometric/Method/FormulaPropPage.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Spectro/Photometric/Method/PhotoMethodHost.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/TimingEvents.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlRegistration.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace SheetTests {

using namespace Photometric;

// A window's picture into $ORVEXA_SCREENSHOT_DIR, when it is set.
inline void saveShot(QWidget* window, const char* name)
{
    if (const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(
            QDir(dir).filePath(QStringLiteral("photometric-%1.png").arg(QLatin1String(name))));
}

// The columns of the sample table that the file tests write.
inline const QString kWavelength = QStringLiteral("WL500");
inline const QString kEquation = QStringLiteral("EQ1");
inline const QString kPassFail = QStringLiteral("PF_1");
inline const QString kFactor = QStringLiteral("F1");
inline constexpr DWORD kCreateFile = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

inline ComPtr<IStorage> createChildStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> child;
    EXPECT_EQ(parent->CreateStorage(olestr(name), kCreateFile, 0, 0, child.put()), S_OK) << qPrintable(name);
    return child;
}

// Alt with the key, as a user presses it: the window handles the shortcut among its events, so the
// test waits until what the key does has happened.
template <class Condition> bool pressAlt(QWidget* widget, Qt::Key key, Condition&& done)
{
    QTest::keyClick(widget, key, Qt::AltModifier);
    return Testing::waitFor(std::forward<Condition>(done));
}

// Shown and active, so that its keys reach it.
inline void showAndWait(QWidget* window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// The document's frame as the repeat settings reach it: it records each timing request (the
// requester, start or stop); the test answers.
class FakeTimingFrame : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != CTimingRequestEvent::kType)
            return QObject::event(event);
        auto* request = static_cast<CTimingRequestEvent*>(event);
        requests.append({request->requester.data(), request->start});
        return true;
    }
    QList<QPair<QWidget*, bool>> requests;
};

// The document as the sheet sees it.
class FakeMethodHost : public CPhotoMethodHost {
public:
    int GetActiveSide() override { return side; }
    void GoToWavelength(double nm) override { moves.append(nm); }
    bool CanOverwriteFiles() override { return overwrite; }
    void SetActiveTable(int table) override { activeTables.append(table); }
    QObject* TimingFrame() override { return &frame; }
    int GetDecimalPoints(int table) override { return decimals[table == SamplesSide ? 1 : 0]; }
    void SetDecimalPoints(int table, int value, int& initial) override
    {
        decimalCalls.append({table, value, initial});
        decimals[table == SamplesSide ? 1 : 0] = value;
        initial = value;
    }
    BOOL GetRestoreLayoutFromFile() override { return restoreLayout; }
    void SetRestoreLayoutFromFile(BOOL restore) override
    {
        restoreLayout = restore;
        restoreLayoutCalls.append(restore);
    }

    // One SetDecimalPoints call: the side, the value and the initial value it was handed.
    struct DecimalCall {
        int side, value, initial;
        bool operator==(const DecimalCall&) const = default;
    };

    int side = StandardsSide;
    int decimals[2] = {3, 3};
    BOOL restoreLayout = TRUE;
    QList<DecimalCall> decimalCalls;
    QList<BOOL> restoreLayoutCalls;
    bool overwrite = true;
    QList<double> moves;
    QList<int> activeTables;
    FakeTimingFrame frame;
};

// A driver's page object: owns its page and keeps the editable state it is given.
class FakeDriverPage : public Platform::Com::ComObject<ISpectroInstrumentPageWidget, ISpectroInstrumentPage> {
public:
    explicit FakeDriverPage(const QString& title) { page.setWindowTitle(title); }
    QWidget* PageWidget() override { return &page; }
    HRESULT GetEditable(BOOL* out) override
    {
        *out = editable;
        return S_OK;
    }
    HRESULT SetEditable(BOOL value) override
    {
        editable = value;
        ++sets;
        return S_OK;
    }
    CPropertyPage page;
    BOOL editable = -1; // never told
    int sets = 0;
};

// Walks the tree by keys: Home, then Down until each name of the path is current, Right to open
// each level on the way.
inline bool selectByKeys(QTreeWidget* tree, const QStringList& path)
{
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Home);
    for (qsizetype level = 0; level < path.size(); ++level) {
        int guard = 0;
        while (tree->currentItem() && tree->currentItem()->text(0) != path[level]) {
            QTest::keyClick(tree, Qt::Key_Down);
            if (++guard > 500)
                return false;
        }
        if (!tree->currentItem())
            return false;
        if (level + 1 < path.size()) {
            if (!tree->currentItem()->isExpanded())
                QTest::keyClick(tree, Qt::Key_Right);
            QTest::keyClick(tree, Qt::Key_Down);
        }
    }
    return true;
}

// The fake driver offering a page for some of the groups (0 instrument, 1 accessory).
class PagedDriver : public Testing::FakeDriver {
public:
    static ComPtr<PagedDriver> create() { return ComPtr<PagedDriver>(new PagedDriver); }
    std::map<long, ComPtr<FakeDriverPage>> pages;

    HRESULT HasPropertyPage(long page, BOOL* has) override
    {
        *has = pages.count(page) ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT GetPropertyPage(long page, IUnknown** out) override
    {
        *out = nullptr;
        const auto found = pages.find(page);
        if (found == pages.end())
            return E_NOTIMPL;
        *out = static_cast<ISpectroInstrumentPageWidget*>(ComPtr<FakeDriverPage>(found->second).detach());
        return S_OK;
    }
};

// The sample table's dispatch as the page reaches it: every call is recorded with its arguments as
// texts (by-reference ones as "&") and passed on, unless a result is scripted for its member.
class RecordingTable : public Platform::Com::ComObject<IDispatch> {
public:
    explicit RecordingTable(IUnknown* control) { control->QueryInterface(IDispatch::iid, m_inner.putVoid()); }
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override
    {
        QStringList args;
        for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
            const VARIANT& v = params->rgvarg[i];
            Platform::Com::Variant text;
            args << ((v.vt & VT_BYREF) || FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))
                         ? QStringLiteral("&")
                         : QStringFromBSTR(text.bstrVal));
        }
        calls.append({member, args});
        if (const auto scripted = answers.find(member); scripted != answers.end()) {
            if (result) {
                VariantClear(result);
                result->vt = VT_I4;
                result->lVal = scripted->second;
            }
            return S_OK;
        }
        return m_inner->Invoke(member, flags, params, result);
    }
    // The arguments of every call of the member, in call order.
    QList<QStringList> callsOf(DISPID member) const
    {
        QList<QStringList> out;
        for (const auto& [m, args] : calls)
            if (m == member)
                out << args;
        return out;
    }

    QList<std::pair<DISPID, QStringList>> calls;
    std::map<DISPID, LONG> answers;

private:
    ComPtr<IDispatch> m_inner;
};

// Runs act on the first visible modal window of type W: the dialog under test runs it with its own
// event loop, so the test answers it from inside that loop. Deleting the watcher ends the watch.
template <class W> QTimer* whenModal(QObject* owner, std::function<void(W*)> act)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
    return timer;
}

// A page's method text, "label|value" a row.
inline QStringList textRows(CMethodPropPage& page)
{
    ComPtr<ITEVMethodText> text;
    EXPECT_EQ(ComPtr<IUnknown>(page.GetControllingUnknown()).queryInterface(text), S_OK);
    Platform::Com::Variant table;
    EXPECT_EQ(text->GetText(&table), S_OK);
    QStringList rows;
    LONG high = -1;
    SafeArrayGetUBound(table.parray, 1, &high);
    for (LONG row = 0; row <= high; ++row) {
        QString cells[2];
        for (LONG column = 0; column < 2; ++column) {
            const LONG at[2] = {row, column};
            BSTR cell = nullptr;
            SafeArrayGetElement(table.parray, at, &cell);
            cells[column] = QStringFromBSTR(cell);
            SysFreeString(cell);
        }
        if (cells[0].isEmpty() && cells[1].isEmpty())
            break;
        rows << cells[0] + u'|' + cells[1];
    }
    return rows;
}

// The three table libraries registered in the test's registry, the tables made on a shown window,
// and a sheet with the document, the tables and the message recorder in place.
class SheetTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        startLibrary();
        for (const char* library : {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY})
            ASSERT_TRUE(Testing::loadAndRegister(library));
        host->resize(900, 700);
        host->show(); // the tables make their grids when they first show
        standard = make<CStandardGrid>(IDC_STANDARD_TABLE);
        sample = make<CUnknownGrid>(IDC_SAMPLE_TABLE);
        sep = make<CSepGrid>(IDC_SEP_TABLE);
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetDocument(&document);
        sheet->SetTableControls(standard, sample, sep);
    }
    void TearDown() override
    {
        sheet.reset();
        instrument.reset();
        host.reset();
        TempEnvTest::TearDown();
    }

    template <class W> W* make(UINT id)
    {
        auto* wrapper = new W(host.get());
        EXPECT_TRUE(
            wrapper->Create(QString(), Spectrum::kStyleVisible, QRect(0, 0, 300, 200), host.get(), id))
            << std::hex << wrapper->CreateResult();
        ComPtr<IPersistStorage> persist;
        if (IUnknown* control = wrapper->GetControlUnknown();
            control && SUCCEEDED(control->QueryInterface(IPersistStorage::iid, persist.putVoid()))) {
            EXPECT_EQ(persist->InitNew(storages.emplace_back(Testing::memoryStorage()).get()), S_OK);
        }
        return wrapper;
    }

    // The instrument wrapper over a driver offering the groups' pages.
    Spectrum::CInstrument* connect(std::initializer_list<long> groups)
    {
        driver = PagedDriver::create();
        for (long group : groups)
            driver->pages[group] = ComPtr<FakeDriverPage>(
                new FakeDriverPage(group == 0 ? QStringLiteral("Instrument") : QStringLiteral("Accessory")));
        instrument =
            std::make_unique<Spectrum::CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr);
        return instrument.get();
    }

    // A reading in the table: a wavelength column with one value.
    template <class W> void measure(W* table)
    {
        const QString column = QStringLiteral("WLM");
        ASSERT_EQ(table->AddWavelengthColumn(column, TRUE, QString()), S_OK);
        ASSERT_EQ(table->AddRow(QStringLiteral("S1")), S_OK);
        Platform::Com::Variant x = Platform::Com::Variant::fromDouble(500.0);
        Platform::Com::Variant y = Platform::Com::Variant::fromDouble(0.5);
        table->AddInstrumentData(column, QStringLiteral("S1"), QString(), x, y, QString(), QString());
        ASSERT_TRUE(table->HaveMeasuredData());
    }

    // A file with the sample table (a wavelength, an equation, a pass/fail and a factor column,
    // three samples read) and a method naming the three computed columns; extra changes the root
    // before it is committed. Written at name in the test's folder.
    QString writeColumnsFile(const QString& name, bool withMethod = true,
                             const std::function<void(IStorage*)>& extra = {})
    {
        // The table is filled once; later files write the same rows.
        if (!std::exchange(m_columnsWritten, true)) {
            expectOk(sample->AddWavelengthColumn(kWavelength, TRUE, QString()));
            expectOk(sample->AddWavelengthColParams(kWavelength, FALSE, 0, 500.0, 500.0));
            expectOk(
                sample->AddEquationColumn(kEquation, TRUE, QStringLiteral("Twice"), QString(), QString()));
            expectOk(sample->AddEquationsColParams(kEquation, 0, QStringLiteral("(WL500*2)"),
                                                   QStringLiteral("(WL500*2)"), kWavelength, QString(),
                                                   QString(), QString()));
            expectOk(sample->AddPassFailColumn(kPassFail, TRUE, QString(), QString(), QString()));
            expectOk(sample->AddPassFailColParams(kPassFail, 1, QStringLiteral("(WL500>0.3)"),
                                                  QStringLiteral("WL500>0.3"), QStringLiteral("Pass"),
                                                  QStringLiteral("Fail")));
            expectOk(sample->AddFactorColumn(kFactor, TRUE));
            for (const auto& [id, value] :
                 {std::pair{"S1", 0.5}, std::pair{"S2", 0.25}, std::pair{"S3", 1.75}}) {
                expectOk(sample->AddRow(QLatin1String(id)));
                sample->AddInstrumentData(kWavelength, QLatin1String(id), QStringLiteral("U"),
                                          Platform::Com::Variant::fromDouble(500.0),
                                          Platform::Com::Variant::fromDouble(value),
                                          QStringLiteral("10:00:00"), QStringLiteral("12/15/2026"));
            }
        }

        const QString path = QDir(env().root()).filePath(name);
        ComPtr<IStorage> root;
        EXPECT_EQ(StgCreateDocfile(path, kCreateFile, root.put()), S_OK);
        if (!root)
            return {};
        ComPtr<IPersistStorage> persist;
        EXPECT_EQ(sample->GetControlUnknown()->QueryInterface(IPersistStorage::iid, persist.putVoid()), S_OK);
        const ComPtr<IStorage> table = createChildStorage(root.get(), kSampleTableStorage);
        EXPECT_EQ(persist->Save(table.get(), FALSE), S_OK);
        persist->SaveCompleted(nullptr);
        EXPECT_EQ(table->Commit(0), S_OK);
        if (withMethod) {
            CMethodsData method(1);
            auto wavelength = std::make_unique<CWLIndividualData>();
            wavelength->Name = kWavelength;
            wavelength->Kind = 0;
            wavelength->Wavelength = wavelength->WavelengthEnd = 500.0;
            method.Wavelengths().Entries.push_back(std::move(wavelength));
            auto equation = std::make_unique<CEquIndividualData>();
            equation->Name = kEquation;
            equation->Formula = QStringLiteral("(WL500*2)");
            method.Equations().Entries.push_back(std::move(equation));
            auto passFail = std::make_unique<CPFIndividualData>();
            passFail->Name = kPassFail;
            passFail->Formula = QStringLiteral("(WL500>0.3)");
            method.PassFail().Entries.push_back(std::move(passFail));
            const ComPtr<IStorage> storage = createChildStorage(root.get(), kMethodStorage);
            EXPECT_EQ(method.WriteToStorage(storage.get()), S_OK) << qPrintable(method.LastProblem().element);
            EXPECT_EQ(storage->Commit(0), S_OK);
        }
        if (extra)
            extra(root.get());
        EXPECT_EQ(root->Commit(0), S_OK);
        return path;
    }

    static void expectOk(SCODE code) { EXPECT_EQ(code, S_OK); }

    static QStringList names(const Platform::Com::Variant& list)
    {
        QStringList out;
        TevUtil::CVariant::CreateCStringArray(list, out);
        return out;
    }

    TevUtil::ScopedRecordingMessages messages;
    std::vector<ComPtr<IStorage>> storages;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    CStandardGrid* standard = nullptr;
    CUnknownGrid* sample = nullptr;
    CSepGrid* sep = nullptr;
    FakeMethodHost document;
    ComPtr<PagedDriver> driver;
    std::unique_ptr<Spectrum::CInstrument> instrument;
    std::unique_ptr<CPhotoMethodSht> sheet;

private:
    bool m_columnsWritten = false;
};

// A sheet whose sample table is the real one reached through a RecordingTable.
class RecordedSheetTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        recording = ComPtr<RecordingTable>(new RecordingTable(sample->GetControlUnknown()));
        recordedSample = new CUnknownGrid(host.get());
        ASSERT_TRUE(recordedSample->AttachControl(static_cast<IDispatch*>(recording.get())));
        sheet->SetTableControls(standard, recordedSample, sep);
    }
    // A wavelength entry of the method; with inTable, a column of the sample table too.
    void addWavelength(const QString& name, bool inTable = true)
    {
        auto entry = std::make_unique<CWLIndividualData>();
        entry->Name = name;
        entry->Wavelength = entry->WavelengthEnd = 500.0;
        sheet->Method().Wavelengths().Entries.push_back(std::move(entry));
        sheet->Method().GetColumnNames().Add(name);
        if (!inTable)
            return;
        ASSERT_EQ(sample->AddWavelengthColumn(name, TRUE, QString()), S_OK);
        ASSERT_EQ(sample->AddWavelengthColParams(name, FALSE, 0, 500.0, 500.0), S_OK);
    }
    const TableDispIds& ids() const { return recordedSample->dispIds(); }

    ComPtr<RecordingTable> recording;
    CUnknownGrid* recordedSample = nullptr;
};

// A page that builds calculated columns from formulas, used by keys over the recorded sample table.
class FormulaPageTest : public RecordedSheetTest {
protected:
    // Where keys go: the focused widget, else the control's window.
    static QWidget* keyTarget(QWidget* control)
    {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused : control->window();
    }
    // Alt and the label's key to the control.
    static void focus(QWidget* control, Qt::Key mnemonic)
    {
        ASSERT_TRUE(
            pressAlt(keyTarget(control), mnemonic, [&] { return QApplication::focusWidget() == control; }));
    }
    static void type(QLineEdit* edit, Qt::Key mnemonic, const QString& text)
    {
        focus(edit, mnemonic);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // The list's item by arrow keys from the top, then Enter.
    static void enterItem(QListWidget* list, Qt::Key mnemonic, const QString& text)
    {
        focus(list, mnemonic);
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::keyClick(list, Qt::Key_Home);
        for (int row = list->row(found.first()); row > 0; --row)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentItem(), found.first());
        QTest::keyClick(list, Qt::Key_Return);
    }
    // Alt+A; true once the table, the messages or the history heard of it.
    bool add()
    {
        const qsizetype told = messages.messages().size(), calls = recording->calls.size();
        const qsizetype history = sheet->Method().GetHistory().size();
        return pressAlt(keyTarget(sheet.get()), Qt::Key_A, [&] {
            return messages.messages().size() > told || recording->calls.size() > calls ||
                   qsizetype(sheet->Method().GetHistory().size()) > history;
        });
    }
    // Alt+S to the entries, the row selected by Home, Down and Space.
    static void selectRow(CFormulaPropPage& page, int row)
    {
        focus(page.entriesList(), Qt::Key_S);
        QTest::keyClick(page.entriesList(), Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(page.entriesList(), Qt::Key_Down);
        if (!page.entriesList()->topLevelItem(row)->isSelected())
            QTest::keyClick(page.entriesList(), Qt::Key_Space);
        ASSERT_TRUE(page.entriesList()->topLevelItem(row)->isSelected());
    }
    static QStringList items(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    static QStringList listed(const CFormulaPropPage& page)
    {
        QStringList rows;
        for (int i = 0; i < page.entriesList()->topLevelItemCount(); ++i)
            rows << page.entriesList()->topLevelItem(i)->text(0);
        return rows;
    }
    QString lastHistory() const { return sheet->Method().GetHistory().back().GetDescription(); }
};

} // namespace SheetTests

/*
 * Implements a small control that draws numbered rows, prints a range of them and records what its
 * base calls. Property access comes in through Invoke, which converts the argument and hands it to
 * the setters; these mark the control modified and ask for a repaint. The two print helpers keep
 * no range of their own: they write the first and last row into the control, and OnDraw reads them
 * back when printing. The start row must be set before the range, because the range is counted
 * from it. Paste and drop both load a control from embedded-object bytes through loadFrom.
 */
#include "Testing/TestControl/TestControl.h"

#include "Common/TevOcx/UndoProp.h"
#include "Common/TevUtil/ObjectStorage.h"
#include "Platform/Com/Activation.h"
#include "Platform/Resources/Resources.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

namespace Testing {

using Platform::Com::Variant;
using TevOcx::CDC;

TevOcx::CTevControlModule TestControl::s_module;

// Prints the rows from a start row: as many as fit the print rectangle.
class RowPrintHelper final : public TevOcx::CPrintHelper {
public:
    explicit RowPrintHelper(TestControl* control) : m_c(control) {}
    LONG SetStartRow(CDC&, LONG row) override
    {
        // The range shrinks to this one row until SetCtrlPrintRange widens it.
        if (row < 0 || row >= m_c->m_rows)
            return E_INVALIDARG;
        m_c->m_first = row;
        m_c->m_last = row;
        return S_OK;
    }
    LONG GetCtrlRemainingLength(CDC&, QRect&, LONG* remaining) override
    {
        // Counted from the start row, which is included: 10 rows with start row 4 leave 6 * 20 =
        // 120.
        if (!remaining)
            return E_POINTER;
        *remaining = (m_c->m_rows - m_c->m_first) * TestControl::kRowHeight;
        return S_OK;
    }
    LONG SetCtrlPrintRange(CDC&, QRect& rect) override
    {
        m_c->lastPrintRangeRect = rect;
        // A rectangle lower than one row still yields a row. With start row 3 of 10 and height 50,
        // 50 / 20 gives 2 rows, so the range is 3 to 4.
        const LONG fit = std::max<LONG>(1, rect.height() / TestControl::kRowHeight);
        m_c->m_last = std::min<LONG>(m_c->m_first + fit - 1, m_c->m_rows - 1);
        return S_OK;
    }
    LONG GetCtrlPrintRange(LONG& first, LONG& last) override
    {
        first = m_c->m_first;
        last = m_c->m_last;
        return S_OK;
    }

private:
    TestControl* m_c;
};

// Prints page by page as the grid controls do: rows count from 1, a control not yet ranged
// answers (1, 1), a range is the rows from the start row that fit, and what remains is the rows
// after it.
class PagePrintHelper final : public TevOcx::CPrintHelper {
public:
    explicit PagePrintHelper(TestControl* control) : m_c(control) {}
    LONG SetStartRow(CDC&, LONG row) override
    {
        // Answers success but leaves the range alone, so a caller that goes by the answer stays on
        // the old rows.
        if (TestControl::s_ignoreStartRow)
            return S_OK;
        if (row < 1 || row > m_c->m_rows)
            return E_INVALIDARG;
        m_c->m_first = row;
        m_c->m_last = row;
        return S_OK;
    }
    LONG GetCtrlRemainingLength(CDC&, QRect&, LONG* remaining) override
    {
        // Only rows after the range count: 10 rows with the range ending at 4 leave 6 * 20 = 120.
        if (!remaining)
            return E_POINTER;
        *remaining = std::max<LONG>(0, m_c->m_rows - m_c->m_last) * TestControl::kRowHeight;
        return S_OK;
    }
    LONG SetCtrlPrintRange(CDC&, QRect& rect) override
    {
        m_c->lastPrintRangeRect = rect;
        // When no row fits, the last row is put before the first, so the start row still counts as
        // remaining. Start row 5 of 10 with height 50 gives 5 to 6 and 80 remaining; height 15
        // gives 5 to 4 and 120 remaining.
        const LONG fit = rect.height() / TestControl::kRowHeight;
        m_c->m_last = fit < 1 ? m_c->m_first - 1 : std::min<LONG>(m_c->m_first + fit - 1, m_c->m_rows);
        return fit < 1 ? S_FALSE : S_OK;
    }
    LONG GetCtrlPrintRange(LONG& first, LONG& last) override
    {
        first = m_c->m_first;
        last = m_c->m_last;
        return S_OK;
    }

private:
    TestControl* m_c;
};

bool TestControl::s_pagePrinting = false;
bool TestControl::s_ignoreStartRow = false;

TestControl::TestControl()
{
    setObjectName(QStringLiteral("TestControl"));
    // Read only here, so a change of the flag does not reach controls that exist already.
    if (s_pagePrinting) {
        m_first = 1;
        m_last = 1;
        SetPrintHelper(std::make_unique<PagePrintHelper>(this));
    }
}

void TestControl::registerClass()
{
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<TestControl>(CLSID_TestControl, &cookie);
    done = true;
}

void TestControl::installPrintHelper()
{
    SetPrintHelper(std::make_unique<RowPrintHelper>(this));
}

void TestControl::setValue(LONG value)
{
    // Setting the same value must not add an undo step or mark the control modified.
    if (value == m_value)
        return;
    // The task needs the old value, so it is made before m_value is overwritten.
    if (CanUndoRedo())
        AddUndoTask(new TevOcx::UndoProp<LONG>(*this, DISPID_VALUE, VT_I4, m_value, value, "Change Value"));
    m_value = value;
    SetModifiedFlag();
    update();
}

void TestControl::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    SetModifiedFlag();
    update();
}

void TestControl::setRowCount(LONG rows)
{
    // Negative counts become 0 here, while Invoke turns them down with E_INVALIDARG.
    m_rows = std::max<LONG>(0, rows);
    SetModifiedFlag();
    update();
}

HRESULT TestControl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (member != DISPID_VALUE && member != DISPID_LABEL && member != DISPID_ROWCOUNT)
        return CTevOleControl::Invoke(member, flags, params, result);
    if (flags & DISPATCH_PROPERTYGET) {
        if (!result)
            return E_POINTER;
        // The result must arrive initialised, since VariantClear frees what it holds.
        VariantClear(result);
        Variant v = member == DISPID_LABEL ? Variant::fromString(m_label)
                                           : Variant::fromLong(member == DISPID_VALUE ? m_value : m_rows);
        return VariantCopy(result, &v);
    }
    if (!(flags & DISPATCH_PROPERTYPUT))
        return DISP_E_MEMBERNOTFOUND;
    if (!params || params->cArgs != 1)
        return DISP_E_BADPARAMCOUNT;
    // Converting into a variant of its own leaves the caller's argument unchanged and lets a
    // number come as text, such as "12".
    Variant v;
    if (member == DISPID_LABEL) {
        if (FAILED(VariantChangeType(&v, &params->rgvarg[0], 0, VT_BSTR)))
            return DISP_E_TYPEMISMATCH;
        setLabel(QStringFromBSTR(v.bstrVal));
        return S_OK;
    }
    if (FAILED(VariantChangeType(&v, &params->rgvarg[0], 0, VT_I4)))
        return DISP_E_TYPEMISMATCH;
    if (member == DISPID_ROWCOUNT) {
        if (v.lVal < 0)
            return E_INVALIDARG;
        setRowCount(v.lVal);
    } else {
        setValue(v.lVal);
    }
    return S_OK;
}

void TestControl::DoPropExchange(TevOcx::CPropExchange* px)
{
    CTevOleControl::DoPropExchange(px);
    DWORD version = 2;
    px->ExchangeVersion(version, 2);
    // These defaults equal the member initialisers (0, "Sample", 10); keep both in step so that a
    // new control and a defaulted one agree.
    TevOcx::PX_Long(px, QStringLiteral("Value"), m_value, 0);
    TevOcx::PX_String(px, QStringLiteral("Label"), m_label, QStringLiteral("Sample"));
    TevOcx::PX_Long(px, QStringLiteral("RowCount"), m_rows, 10);
}

void TestControl::OnFontChanged()
{
    ++fontChanges;
    journal.push_back(QStringLiteral("font"));
    CTevOleControl::OnFontChanged();
}

BOOL TestControl::InitRights()
{
    ++initRightsCalls;
    m_tokenMap.AddToken("Clipboard Operations", TevOcx::kClipboardRight, TRUE);
    m_tokenMap.AddToken("Change Value", RIGHT_CHANGE_VALUE, TRUE);
    return TRUE;
}

HRESULT TestControl::PreLoad(IStorage*)
{
    // Journalled before the result chosen by the test is returned, so a refused load shows up too.
    journal.push_back(QStringLiteral("PreLoad"));
    return preLoadResult;
}

HRESULT TestControl::Load(IStorage* storage)
{
    journal.push_back(QStringLiteral("Load"));
    return ReadWholeStream(storage, QStringLiteral("Extra"), 1u << 20, &extraData);
}

HRESULT TestControl::PreSave(IStorage*, BOOL)
{
    journal.push_back(QStringLiteral("PreSave"));
    return preSaveResult;
}

HRESULT TestControl::Save(IStorage* storage, BOOL)
{
    journal.push_back(QStringLiteral("Save"));
    return WriteWholeStream(storage, QStringLiteral("Extra"), extraData);
}

void TestControl::PropPageHook(int begin, int saveAndValidate)
{
    journal.push_back(QStringLiteral("hook %1 %2").arg(begin).arg(saveAndValidate));
}

const GUID* const* TestControl::GetRawPropPageIDs() const
{
    if (pages.empty())
        return nullptr;
    // The caller gets a pointer into this member, so the table outlives the call; the next call
    // rebuilds it and may invalidate that pointer.
    m_pageTable = pages;
    m_pageTable.push_back(nullptr);
    return m_pageTable.data();
}

bool TestControl::SetPictureProperty(DISPID id, const QImage& image)
{
    if (id != DISPID_PICTURE)
        return false;
    picture = image;
    SetModifiedFlag();
    return true;
}

void TestControl::OnDraw(CDC& dc, const QRect& rc, const QRect&)
{
    QPainter& p = *dc.painter;
    p.fillRect(rc, TevOcx::TranslateColor(GetBackColor()));
    p.setPen(TevOcx::TranslateColor(GetForeColor()));
    p.setFont(GetControlFont());
    // Rows are limited only when printing with a helper and a range that is not empty. The initial
    // range 0 to -1 therefore draws all rows, 0 to m_rows - 1.
    const bool ranged = dc.IsPrinting() && printHelper() && m_last >= m_first;
    const LONG first = ranged ? m_first : 0;
    const LONG last = ranged ? m_last : m_rows - 1;
    for (LONG row = first; row <= last; ++row) {
        // The first row drawn sits at the top whatever its number: in a range 5 to 7, row 6 starts
        // 20 below rc.top().
        const QRectF r(rc.left(), rc.top() + (row - first) * kRowHeight, rc.width(), kRowHeight);
        p.fillRect(r, row % 2 ? QColor(200, 220, 255) : QColor(255, 255, 255));
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("%1 %2").arg(m_label).arg(row));
        // Appended on each paint and not cleared here, so a test that counts rows must clear the
        // list between paints.
        drawn.push_back({row, r, p.worldTransform().mapRect(r), dc.IsPrinting()});
    }
}

BOOL TestControl::DoPaste()
{
    return loadFrom(QGuiApplication::clipboard()->mimeData());
}

Qt::DropAction TestControl::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers, const QPoint&)
{
    return IsImplemented(TevOcx::OcxPaste) && data && data->hasFormat(TevOcx::EmbeddedObjectMimeType())
               ? Qt::CopyAction
               : Qt::IgnoreAction;
}

BOOL TestControl::OnDrop(const QMimeData* data, Qt::DropAction, const QPoint&)
{
    return loadFrom(data);
}

BOOL TestControl::loadFrom(const QMimeData* data)
{
    // Data in another format is turned down before the control is touched.
    if (!data || !data->hasFormat(TevOcx::EmbeddedObjectMimeType()))
        return FALSE;
    const QByteArray bytes = data->data(TevOcx::EmbeddedObjectMimeType());
    ComPtr<ILockBytes> lockBytes;
    if (FAILED(CreateILockBytesOnHGlobal(&bytes, TRUE, lockBytes.put())))
        return FALSE;
    return SUCCEEDED(TevUtil::LoadFromLockBytes(static_cast<IDispatch*>(this), lockBytes.get()));
}

bool TestControl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != menuId)
        return false;
    // The texts of the control's language library when the host's language has one.
    QString reset;
    if (!Platform::Resources::loadString(100, reset))
        reset = QStringLiteral("Reset");
    TevUtil::InsertContextMenuCommand(&menu, 0, 100, reset);
    TevUtil::InsertContextMenuCommand(&menu, 1, 101, QStringLiteral("Properties"));
    return true;
}

} // namespace Testing

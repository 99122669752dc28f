// A method text control in the shared test host window, test sheets and tables.
#pragma once

#include "Platform/Com/Unknown.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Testing/ControlHost/ControlHost.h"

#include <gtest/gtest.h>

namespace MethodViewTests {

// A control whose security the test switches.
class SecureMethodView : public MethodView::CMethodViewCtrl {
public:
    bool secure = false;
    BOOL HasSecurity() const override { return secure ? TRUE : FALSE; }
};

using ViewHost = Testing::ControlHost<SecureMethodView>;

// A rows x 2 table; each row "label|value".
inline Platform::Com::Variant table(const QList<QPair<QString, QString>>& rows)
{
    Platform::Com::Variant v;
    EXPECT_EQ(MethodText::makeTable(rows, &v), S_OK);
    return v;
}

inline BOOL add(MethodView::CMethodTextCtrl* c, const char* title, const QList<QPair<QString, QString>>& rows)
{
    return c->AddParagraph(title, table(rows));
}

// One page of a test sheet.
class TestPage : public Platform::Com::ComObject<ITEVMethodText> {
public:
    TestPage(QString t, MethodText::Rows r) : title(std::move(t)), rows(std::move(r)) {}
    HRESULT GetTitle(char* buffer, int size) override { return MethodText::copyTitle(title, buffer, size); }
    HRESULT GetText(VARIANT* out) override { return MethodText::makeTable(rows, out); }
    QString title;
    MethodText::Rows rows;
};

// An object that is no method page.
class NotAPage : public Platform::Com::ComObject<IUnknown> {};

class TestSheet : public Platform::Com::ComObject<ITEVMethodPropertySheet> {
public:
    std::vector<ComPtr<IUnknown>> pages;
    int GetPageCount() override { return int(pages.size()); }
    IUnknown* GetPage(int i) override
    {
        return i >= 0 && i < int(pages.size()) ? pages[size_t(i)].get() : nullptr;
    }
};

inline QStringList titles(const MethodView::CMethodTextCtrl* c)
{
    QStringList out;
    for (const auto& p : c->pages())
        out << p->title;
    return out;
}

using Testing::memoryStorage;
using Testing::queryAs;
using Testing::saveShot;
using Testing::streamBytes;

} // namespace MethodViewTests

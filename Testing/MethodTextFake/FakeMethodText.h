// A stand-in for the suite's method text control (CLSID_MethodTextControl): it records every call
// of its dispatch members with the arguments as text, collects the pages of the registered method
// sheet through ITEVMethodText when asked to update its text, and keeps that text as one stream per
// page ("PageTexts0", "PageTexts1", ...) through its IPersistStorage. FakeMethodTextRegistration
// makes it the class behind the control's class id for its lifetime.
#pragma once

#include "Common/TevOcx/TevOleControl.h"
#include "Container/Interfaces/ITEVMethodText.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Testing {

struct FakeMethodTextCall {
    DISPID id = 0;
    QStringList args; // BSTRs as they are, a table as "label=value" rows, an interface as "sheet"/"null"
};

// What every control made under one registration shares with the test.
struct FakeMethodTextLog {
    std::vector<FakeMethodTextCall> calls;
    int liveControls = 0;
    // The last control made (for reading its text; null once it is gone).
    class FakeMethodText* last = nullptr;
};

class FakeMethodText final : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    struct Paragraph {
        QString title;
        MethodText::Rows rows;
        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };

    explicit FakeMethodText(std::shared_ptr<FakeMethodTextLog> log = {});
    ~FakeMethodText() override;

    // The control behind a control's interface; null for anything else.
    static FakeMethodText* fromUnknown(IUnknown* object);

    QList<Paragraph> paragraphs;
    bool menuEnabled = true;
    // The whole text: each paragraph's title, then its rows as "label: value".
    QString text() const;

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    CLSID GetControlClassID() const override { return CLSID_MethodTextControl; }
    void GetSecureObjectName(QString& name) const override { name = QStringLiteral("Method Text"); }
    HRESULT InitNew(IStorage*) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;

protected:
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;

private:
    BOOL updateText();

    std::shared_ptr<FakeMethodTextLog> m_log;
    ComPtr<ITEVMethodPropertySheet> m_sheet;
};

class FakeMethodTextRegistration {
public:
    FakeMethodTextRegistration();
    ~FakeMethodTextRegistration();
    FakeMethodTextRegistration(const FakeMethodTextRegistration&) = delete;
    FakeMethodTextRegistration& operator=(const FakeMethodTextRegistration&) = delete;

    std::shared_ptr<FakeMethodTextLog> log;

private:
    DWORD m_cookie = 0;
};

} // namespace Testing

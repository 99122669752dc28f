#include "Common/TevUI/CSHelp.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/Validation.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace TevUITest;

namespace {

// A page with one number field that must be positive; it records what the sheet asks of it.
class NumberPage : public CCSHelpPPG {
public:
    NumberPage(UINT id, const QString& title, int value) : CCSHelpPPG(id, 0), value(value)
    {
        setWindowTitle(title);
        edit = new QLineEdit(this);
        TevUtil::SetControlId(edit, 1000);
    }
    BOOL OnInitDialog() override
    {
        events << "init";
        return CCSHelpPPG::OnInitDialog();
    }
    void DoDataExchange(TevUtil::CDataExchange* pDX) override
    {
        if (pDX->m_bSaveAndValidate) {
            bool ok = false;
            const long v = edit->text().toLong(&ok);
            TevUtil::DDV_bool(pDX, ok, 0);
            TevUtil::DDV_Positive(pDX, v, 0);
            value = int(v);
        } else {
            edit->setText(QString::number(value));
        }
    }
    BOOL OnSetActive() override
    {
        events << "active";
        return TRUE;
    }
    BOOL OnApply() override
    {
        events << "apply";
        return CCSHelpPPG::OnApply();
    }
    void OnCancel() override { events << "cancel"; }
    int OnWizardNext() override { return nextTo; }
    BOOL OnWizardFinish() override
    {
        events << "finish";
        return TRUE;
    }
    QLineEdit* edit;
    int value;
    int nextTo = 0;
    QStringList events;
};

struct Sheet {
    Sheet() : sheet(QStringLiteral("Method")), a(101, "Scan", 5), b(102, "Cells", 7), c(103, "Report", 9)
    {
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.AddPage(&c);
    }
    ~Sheet()
    {
        sheet.RemovePage(&c);
        sheet.RemovePage(&b);
        sheet.RemovePage(&a);
    }
    CCSHelpPSheet sheet;
    NumberPage a, b, c;
};

TEST(PropertySheet, PagesOpenWhenFirstShownAndCheckTheirValuesWhenLeft)
{
    TevUtil::ScopedRecordingMessages messages;
    Sheet s;
    s.sheet.show();
    EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
    EXPECT_TRUE(s.a.isInitialized());
    EXPECT_FALSE(s.b.isInitialized());
    EXPECT_EQ(s.a.edit->text(), QStringLiteral("5"));

    s.a.edit->setText(QStringLiteral("-3")); // refused: the page stays
    EXPECT_FALSE(s.sheet.SetActivePage(1));
    EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
    EXPECT_EQ(messages.messages().size(), 1);

    s.a.edit->setText(QStringLiteral("12"));
    EXPECT_TRUE(s.sheet.SetActivePage(&s.b));
    EXPECT_EQ(s.a.value, 12);
    EXPECT_EQ(s.b.events, (QStringList{"init", "active"}));

    // OK applies every opened page and ends the sheet; the page never opened is left alone.
    EXPECT_TRUE(s.sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(s.sheet.result(), IDOK);
    EXPECT_TRUE(s.a.events.contains("apply"));
    EXPECT_TRUE(s.b.events.contains("apply"));
    EXPECT_TRUE(s.c.events.isEmpty());
}

TEST(PropertySheet, CancelTellsTheOpenedPages)
{
    Sheet s;
    s.sheet.show();
    s.sheet.PressButton(PSBTN_CANCEL);
    EXPECT_EQ(s.sheet.result(), IDCANCEL);
    EXPECT_TRUE(s.a.events.contains("cancel"));
    EXPECT_FALSE(s.b.events.contains("cancel"));
}

TEST(PropertySheet, OpensOnTheSelectedPage)
{
    CCSHelpPSheet sheet(QStringLiteral("Method"), nullptr, 1);
    NumberPage a(101, "Scan", 1), b(102, "Cells", 2);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.show();
    EXPECT_EQ(sheet.GetActivePage(), &b);
    EXPECT_FALSE(a.isInitialized());
    sheet.RemovePage(&b);
    sheet.RemovePage(&a);
}

TEST(PropertySheet, WizardGoesPageByPageAndFinishes)
{
    TevUtil::ScopedRecordingMessages messages;
    Sheet s;
    s.sheet.SetWizardMode();
    s.sheet.show();
    EXPECT_FALSE(s.sheet.button(PSBTN_OK)->isVisible());
    EXPECT_TRUE(s.sheet.button(PSBTN_NEXT)->isVisible());

    EXPECT_TRUE(s.sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(s.sheet.GetActivePage(), &s.b);
    EXPECT_TRUE(s.sheet.PressButton(PSBTN_BACK));
    EXPECT_EQ(s.sheet.GetActivePage(), &s.a);

    s.a.nextTo = 103; // a page may jump by template id
    EXPECT_TRUE(s.sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(s.sheet.GetActivePage(), &s.c);
    s.c.nextTo = -1; // or stay
    s.sheet.PressButton(PSBTN_NEXT);
    EXPECT_EQ(s.sheet.GetActivePage(), &s.c);

    s.sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    EXPECT_TRUE(s.sheet.button(PSBTN_FINISH)->isVisible());
    EXPECT_FALSE(s.sheet.button(PSBTN_NEXT)->isVisible());
    saveShot(&s.sheet, QStringLiteral("wizard"));
    EXPECT_TRUE(s.sheet.PressButton(PSBTN_FINISH));
    EXPECT_EQ(s.sheet.result(), ID_WIZFINISH);
    EXPECT_TRUE(s.c.events.contains("finish"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(PropertySheet, ApplyNowSavesModifiedPages)
{
    Sheet s;
    s.sheet.show();
    QPushButton* apply = s.sheet.button(PSBTN_APPLYNOW);
    EXPECT_FALSE(apply->isEnabled());
    s.a.SetModified();
    EXPECT_TRUE(apply->isEnabled());
    s.a.edit->setText(QStringLiteral("44"));
    EXPECT_TRUE(s.sheet.PressButton(PSBTN_APPLYNOW));
    EXPECT_EQ(s.a.value, 44);
    EXPECT_TRUE(s.a.events.contains("apply"));
    EXPECT_FALSE(s.a.isModified());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(s.sheet.isVisible());
}

} // namespace

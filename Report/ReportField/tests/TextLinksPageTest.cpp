/*
 * Drives the report field's two property pages through their widgets, by key and mouse events or
 * by setting list rows, and checks the lists, the check box and the field behind them. A test
 * first makes a field host and, where text links are needed, gives the field a recording report
 * maker with a fixed set of groups. Only then does it host the page on that field, so the first
 * expectations cover what the page shows on opening. Later ones read the field itself, to prove
 * that an action on the page has reached it.
 */
#include "ReportFieldHost.h"

#include "Report/ReportField/ReportFieldPages.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>

using namespace ReportField;
using namespace ReportFieldTests;

namespace {

const GUID kSpectrum = makeGuid("{11111111-2222-3333-4444-555555555555}");
const GUID kPhoto = makeGuid("{66666666-7777-8888-9999-AAAAAAAAAAAA}");

// Three groups, one for each case: a plain one, one that holds the link the tests look for, and
// one whose names cannot be had. The last two share an id, so the id alone does not tell them
// apart. "Broken" does hold a field "x"; it is its entry in groupsWithoutNames that stands for the
// missing names, and the page must then list nothing.
ComPtr<Testing::RecordingReportMaker> makerWithGroups()
{
    auto maker = Testing::RecordingReportMaker::create();
    maker->textGroups = {
        {kSpectrum, QStringLiteral("Spectrum"), {QStringLiteral("File Name"), QStringLiteral("Operator")}},
        {kPhoto,
         QStringLiteral("Photometric"),
         {QStringLiteral("Method"), QStringLiteral("Date"), QStringLiteral("Wavelength")}},
        {kPhoto, QStringLiteral("Broken"), {QStringLiteral("x")}},
    };
    maker->groupsWithoutNames << QStringLiteral("Broken");
    return maker;
}

QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

TEST(TextLinksPage, ListsGroupsInOrderWithTheCurrentLinkSelected)
{
    // The client and the link are both in place before the page is hosted, so rows 1 and 1 below
    // come from the field's link (Photometric, Date) and not from a default of row 0.
    FieldHost field;
    auto maker = makerWithGroups();
    field->SetFieldClient(static_cast<ITEVReportMaker*>(maker.get()));
    const QString group = QStringLiteral("Photometric"), name = QStringLiteral("Date");
    field->SetField(&kPhoto, &group, &name);
    Testing::PageHost<CTextLinksPage> host(field.ref.get(), QSize(360, 300));
    EXPECT_EQ(
        texts(host.page->categories()),
        QStringList({QStringLiteral("Spectrum"), QStringLiteral("Photometric"), QStringLiteral("Broken")}));
    EXPECT_EQ(host.page->categories()->currentRow(), 1);
    EXPECT_EQ(texts(host.page->fields()),
              QStringList({QStringLiteral("Method"), QStringLiteral("Date"), QStringLiteral("Wavelength")}));
    EXPECT_EQ(host.page->fields()->currentRow(), 1);

    host.page->categories()->setCurrentRow(2);
    EXPECT_EQ(host.page->fields()->count(), 0) << "a group without an array of strings";
    host.page->categories()->setCurrentRow(0);
    // Spectrum has File Name and Operator but no Date, so the selection falls back to row 0.
    EXPECT_EQ(host.page->fields()->currentRow(), 0) << "the first field when the current one is not there";
    const QImage shot = host.window.grab().toImage();
    saveShot(shot, "reportfield-textlinks-page");
}

TEST(TextLinksPage, DoubleClickOrEnterLinksTheControl)
{
    FieldHost field;
    auto maker = makerWithGroups();
    field->SetFieldClient(static_cast<ITEVReportMaker*>(maker.get()));
    Testing::PageHost<CTextLinksPage> host(field.ref.get(), QSize(360, 300));
    EXPECT_EQ(host.page->categories()->currentRow(), 0) << "unlinked: the first group";

    // Keyboard only: down to the second group, Tab to the fields, down, Enter.
    host.page->categories()->setFocus();
    // Down moves from row 0 to Photometric, whose fields start at Method; the single Down in the
    // fields list then reaches Date, the name expected below.
    QTest::keyClick(host.page->categories(), Qt::Key_Down);
    QTest::keyClick(host.page->categories(), Qt::Key_Tab);
    // Waits up to two seconds for the focus to move, and ends the test here if it does not, as the
    // keys that follow would prove nothing about Tab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.page->fields()->hasFocus(); }, 2000));
    QTest::keyClick(host.page->fields(), Qt::Key_Down);
    QTest::keyClick(host.page->fields(), Qt::Key_Return);
    EXPECT_EQ(field->groupName(), QStringLiteral("Photometric"));
    EXPECT_EQ(field->fieldName(), QStringLiteral("Date"));
    EXPECT_EQ(field->groupId(), kPhoto);
    EXPECT_TRUE(field->IsModified());

    QListWidget* fields = host.page->fields();
    // The item's rectangle is in viewport coordinates, so the clicks go to the viewport and not to
    // the list widget. Item 2 is Wavelength, which differs from the Date just linked, so the
    // change shows.
    const QRect r = fields->visualItemRect(fields->item(2));
    // A double click as the system delivers it: a click, then the second press as a double click.
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(field->fieldName(), QStringLiteral("Wavelength"));
}

TEST(TextLinksPage, WithoutAClientTheListsStayEmpty)
{
    FieldHost field;
    Testing::PageHost<CTextLinksPage> host(field.ref.get(), QSize(360, 300));
    EXPECT_EQ(host.page->categories()->count(), 0);
    QTest::keyClick(host.page->fields(), Qt::Key_Return); // nothing selected: nothing happens
    EXPECT_TRUE(field->fieldName().isEmpty());
}

TEST(GeneralPage, OpaqueAppliesAtOnceByKeyboard)
{
    FieldHost field;
    Testing::PageHost<CReportFieldPropPage> host(field.ref.get(), QSize(360, 300));
    QCheckBox* box = host.page->opaqueBox();
    EXPECT_TRUE(box->isChecked());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    // Space clears the box that was checked on opening; the field is read with no further step on
    // the page.
    EXPECT_FALSE(field->GetOpaque()) << "applied without Apply";
    EXPECT_TRUE(field->IsModified());
    saveShot(host.window.grab().toImage(), "reportfield-general-page");
}
